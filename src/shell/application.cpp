/*
 * Names the application and wraps event delivery: an exception from a handler ends in an error
 * box, without text if it is no std::exception, and the event counts as not handled.
 */
#include "shell/application.h"

#include "windows/msgbox.h"

#include <exception>

namespace rz
{

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Radozir");
    setApplicationDisplayName("Radozir");
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        msgBox(QString::fromLocal8Bit(e.what()), applicationName(), mb::Ok | mb::IconError);
    } catch (...) {
        msgBox(QString(), applicationName(), mb::Ok | mb::IconError);
    }
    return false;
}

} // namespace rz
