#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"

#include <QTimer>

int main(int argc, char** argv)
{
    rz::Application app(argc, argv);
    rz::Shell shell;
    QObject::connect(&shell.mainWindow(), &rz::TfMain::terminateRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    shell.mainWindow().show();
    // The start-up runs on the first activation; a window manager that does
    // not activate the window must not keep it from running.
    QTimer::singleShot(0, &shell.mainWindow(), &rz::TfMain::formActivate);
    app.exec();
    return 0;
}
