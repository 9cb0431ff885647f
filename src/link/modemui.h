#pragma once

#include <QByteArray>

namespace rz
{

// What the modem links need of the windows: labels, the message box, the
// dialing list window and the connecting window. The link knows no widget;
// the shell hands in an implementation, tests a fake.
class ModemUi
{
  public:
    static constexpr int IconError = 16; // message-box flag of the error icon

    virtual ~ModemUi() = default;

    // Label n of the current language; empty when the table has none.
    virtual QByteArray label(int n) const = 0;
    virtual int msgBox(const QByteArray& text, const QByteArray& caption, int flags) = 0;

    // The dialing list window: a log of lines, shown modally during a dial.
    virtual void dialingClear() = 0;
    virtual void dialingAdd(const QByteArray& line) = 0;
    // Shows the window modally and returns once it has closed.
    virtual void dialingExec() = 0;
    virtual void dialingClose() = 0;
    // Set when the operator closed the window during a dial.
    virtual bool dialCancelled() const = 0;
    virtual void setDialCancelled(bool cancelled) = 0;

    // The connecting window with its Cancel button; the main window is
    // disabled while it shows.
    virtual void connectingShow(const QByteArray& caption, const QByteArray& line) = 0;
    virtual void connectingHide() = 0;
    virtual bool connectingCancelled() const = 0;
};

} // namespace rz
