#include "shell/programrun.h"

#include "shell/mainwindow.h"
#include "shell/radozir.h"

#include <QApplication>
#include <QTimer>

namespace rz
{

int runProgram(Radozir& radozir)
{
    MainWindow& main = radozir.mainWindow();
    QObject::connect(&main, &MainWindow::terminateRequested, qApp, &QApplication::quit, Qt::QueuedConnection);
    main.show();
    // The start-up runs on the first activation; a window manager that does
    // not activate the window must not keep it from running.
    QTimer::singleShot(0, &main, &MainWindow::formActivate);
    return QApplication::exec();
}

} // namespace rz
