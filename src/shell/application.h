#pragma once

#include <QApplication>

namespace rz
{

// The application object: title "Radozir", and an exception that escapes an
// event handler is shown in a message box instead of ending the program.
class Application : public QApplication
{
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace rz
