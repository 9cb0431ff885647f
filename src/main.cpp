#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/radozir.h"

#include <QTimer>

int main(int argc, char** argv)
{
    rz::Application app(argc, argv);
    rz::Radozir radozir;
    rz::MainWindow& main = radozir.mainWindow();
    QObject::connect(&main, &rz::MainWindow::terminateRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    main.show();
    // The start-up runs on the first activation; a window manager that does
    // not activate the window must not keep it from running.
    QTimer::singleShot(0, &main, &rz::MainWindow::formActivate);
    app.exec();
    return 0;
}
