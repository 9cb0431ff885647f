#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace rz
{

class Link;
class CurrentGateway;
class ConnectRoutine;
class KeepAlive;
class MainConnectUi;
class Shell;
class InsertIpDialog;
class SpeedConnectWindow;
struct LinkDialogs;

// The Connect and Disconnect commands of the main window (menu items and
// tool buttons), with the windows of the connect and the keep-alive.
class ConnectCommands : public QObject
{
    Q_OBJECT
  public:
    ConnectCommands(Shell& shell, Link& link, CurrentGateway& gateways, LinkDialogs* dialogs = nullptr);
    ~ConnectCommands() override;

    // Wires the menu items, the tool buttons, the gateway list's Connect and
    // the dialog texts into the main window.
    void install();

    ConnectRoutine& routine() { return *routine_; }
    KeepAlive& keepAlive() { return *keepAlive_; }
    MainConnectUi& ui() { return *ui_; }
    SpeedConnectWindow& fSpeedConnect() { return *speedConnect_; }
    InsertIpDialog& fInsertIp() { return *insertIp_; }
    CurrentGateway& gateways() { return gateways_; }

    void mConnectClick();
    // Connects and offers to load the whole configuration.
    void connectGateway();
    void mDisconnectClick();
    void stopActivities();
    void showDisconnected();

    // For the pages: opens the link when none is open; true when connected.
    bool connectLink(int mode);
    // Closes the link as Disconnect does but keeps the current gateway.
    void disconnectKeepingGateway();
    // While held, every Disconnect keeps the current gateway.
    void holdReturn(bool hold);
    // Releases a hold that only put the return off (the close's question,
    // cancelled): a Disconnect that came meanwhile (the far end ended the
    // link) brings back the gateway selected before now.
    void releaseReturnComingBack();
    // Opens the link again to the current gateway without asking for its
    // address or login (after a restart); true when connected.
    bool reconnectToSameGateway();

    // While held (a reset waits for the gateway to boot) the keep-alive
    // sends nothing.
    void holdKeepAlive(bool hold) { keepAliveHolds_ += hold ? 1 : -1; }

    // The whole-configuration load offered after a connect.
    void setLoadAll(std::function<void()> loadAll) { loadAll_ = std::move(loadAll); }
    // Ends the streaming activities of the pages (tracing, voice recording ...).
    void setStopActivities(std::function<void()> stop) { stopActivities_ = std::move(stop); }
    // True while a page activity uses the link: the keep-alive waits.
    void setActivityRunning(std::function<bool()> running) { activityRunning_ = std::move(running); }
    // The streaming modes of the pages, cleared when the link closes.
    void setTerminalMode(std::function<bool()> terminalMode, std::function<void()> clearTerminal);

  private:
    // The Disconnect's return to the gateway selected before, and the
    // status bar naming it.
    void comeBack();

    Shell& shell_;
    Link& link_;
    CurrentGateway& gateways_;
    LinkDialogs* dialogs_;
    std::unique_ptr<SpeedConnectWindow> speedConnect_;
    std::unique_ptr<InsertIpDialog> insertIp_;
    std::unique_ptr<MainConnectUi> ui_;
    ConnectRoutine* routine_;
    KeepAlive* keepAlive_;
    std::function<void()> loadAll_;
    std::function<void()> stopActivities_;
    std::function<bool()> activityRunning_;
    std::function<bool()> terminalMode_;
    std::function<void()> clearTerminal_;
    int keepAliveHolds_ = 0;
    int returnHolds_ = 0;     // while above 0, a Disconnect leaves the current gateway current
    bool returnOwed_ = false; // a Disconnect came while held
};

} // namespace rz
