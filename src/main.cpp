#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"

int main(int argc, char** argv)
{
    rz::Application app(argc, argv);
    rz::Shell shell;
    QObject::connect(&shell.mainWindow(), &rz::TfMain::terminateRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    shell.mainWindow().show();
    app.exec();
    return 0;
}
