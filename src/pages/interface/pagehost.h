#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace rz
{

class Link;
class CauseDialog;
class DayCodeDialog;
class SipAddressDialog;
class Labels;
class FrequenciesDialog;
struct ParamState;

// What the configuration pages need of the main window and its neighbours:
// the link, the parameter record, the label table, the message and busy
// boxes, the parameter files and the reconnect after a gateway restart. The
// main window provides the real one; tests provide their own.
class PageHost
{
  public:
    virtual ~PageHost() = default;

    virtual Link& link() = 0;
    virtual ParamState& params() = 0;
    virtual const Labels& labels() const = 0;
    // The kind of the gateway worked on (gatewayType: 0 ZQ, 1 ZX, 2 ZW).
    virtual int gatewayType() const { return 0; }
    // The tone-frequency picker shared by the pages; null where there is none.
    virtual FrequenciesDialog* frequencies() { return nullptr; }
    // The window the pages live in; its enabled state is noted and restored.
    virtual QWidget* mainWindow() = 0;

    // Opens the link when none is open (the connect routine's own dialogs
    // and messages); true when a link is connected afterwards.
    virtual bool connectLink(int mode) = 0;

    // The one message box: returns the button pressed.
    virtual int msgBox(const QByteArray& text, const QByteArray& caption, int flags) = 0;

    // The busy box of a kind (0 saving, 1 loading parameters, 3 loading from
    // the gateway); disables the main window while it shows.
    virtual void showBusy(int kind) = 0;
    virtual void hideBusy() = 0;
    // The title label of the page on show (the topic switch sets it); -1
    // when none.
    virtual int currentTopic() const { return -1; }
    // Shows the page of `topic` (a topic's label number) unless it is on
    // show: a page that refuses a road shows its fields at fault. False when
    // it stays behind: showing it would end work that runs on the page in
    // front, which a refusal must leave as it is.
    virtual bool showPage(int topic)
    {
        (void)topic;
        return true;
    }
    // The name of the current gateway, "unnamed" when none is selected.
    virtual QByteArray gatewayName() const { return "unnamed"; }
    // A long exchange lets the operator stop it: the busy box that shows
    // gets a Cancel button that runs `cancel`; an empty function takes the
    // button away again.
    virtual void offerCancel(std::function<void()> cancel) { (void)cancel; }

    // The line of the load progress window (the command under way).
    virtual void showProgress(const QByteArray& line) = 0;
    // The load progress window of a whole-configuration run.
    virtual bool loadProgressShown() const = 0;
    virtual void focusLoadProgress() = 0;
    // Shows it again with the focus, main window disabled (after a restart).
    virtual void showLoadProgressAgain() = 0;

    // The current parameter file and the defaults file beside the program.
    virtual QString parameterFile() const = 0;
    virtual QString defaultsFile() const = 0;
    // Writes the sections of `mask` of the record into the current parameter
    // file; false when the file could not be written.
    virtual bool saveToFile(int mask) = 0;
    // Reads the sections of `mask` of a parameter file into the record.
    virtual void loadFromFile(const QString& path, int mask) = 0;

    // After a gateway restart on a serial, modem or ISDN-modem link: answers
    // the login prompt again; false when the login failed.
    virtual bool loginAgain(const QByteArray& answerSoFar) = 0;
    // After a gateway restart on a LAN link: closes the link and opens a new
    // one to the same gateway with the same address and login.
    virtual void reconnectAfterRestart() = 0;
    // The gateway-reset wait window.
    virtual void showResetWait(bool shown) = 0;

    // The shell's value dialogs that pages open, and the one way a page shows
    // a dialog modally (a test answers it without a modal loop).
    virtual CauseDialog& causeDialog() = 0;
    virtual SipAddressDialog& sipAddressDialog() = 0;
    virtual DayCodeDialog& dayCodeDialog() = 0;
    virtual int execDialog(QDialog& dialog) = 0;
};

} // namespace rz
