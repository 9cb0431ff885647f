#pragma once

#include <QByteArray>
#include <optional>

namespace rz
{

// What the modem links need of the windows beyond the connect's own: the
// dialing list window and the number dialog. The link knows no widget; the
// shell hands in an implementation, tests a fake.
class ModemUi
{
  public:
    // What the number dialog gives back when it closes with OK.
    struct NumberEntry {
        QByteArray number;
        QByteArray username;
        QByteArray password;
    };

    virtual ~ModemUi() = default;

    // The dialing list window: a log of lines, shown modally during a dial.
    virtual void dialingClear() = 0;
    virtual void dialingAdd(const QByteArray& line) = 0;
    // Shows the window modally and returns once it has closed.
    virtual void dialingExec() = 0;
    virtual void dialingClose() = 0;
    // Set when the operator closed the window during a dial.
    virtual bool dialCancelled() const = 0;
    virtual void setDialCancelled(bool cancelled) = 0;

    // The number dialog (addNumberDialog), shown modally; nullopt unless it was
    // closed with OK.
    virtual std::optional<NumberEntry> askNumber() = 0;
};

} // namespace rz
