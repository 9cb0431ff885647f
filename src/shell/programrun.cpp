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
    // The close ends the loop itself, at once. The quit Qt posts once the
    // last window has closed is lost when the close came inside a wait for
    // the gateway: an event loop begun before that wait has returned (a
    // pause of the act, its message box) deletes it. From the close on no
    // event loop begins (a box of the act returns at once); the act's waits
    // end with its closed link, and the loop returns after them.
    QObject::connect(&main, &MainWindow::closed, qApp, [] { QCoreApplication::exit(0); });
    main.show();
    // The start-up runs on the first activation; a window manager that does
    // not activate the window must not keep it from running.
    QTimer::singleShot(0, &main, &MainWindow::formActivate);
    const int code = QApplication::exec();
    radozir.endRun();
    return code;
}

} // namespace rz
