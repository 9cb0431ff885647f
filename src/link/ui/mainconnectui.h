#pragma once

#include "link/connectui.h"
#include "link/identification.h"

#include <functional>

namespace rz
{

class MainFrame;
class BusyBox;
class SpeedConnectWindow;
class InsertIpDialog;
class NewGatewayDialog;
class CommSettingsDialog;
struct ShellState;

// The connect's windows in the running program: the connecting window,
// the address dialog, the new-gateway and settings dialogs, the busy box,
// message boxes and the main window's status bar, menus and topic pictures.
class MainConnectUi : public ConnectUi
{
  public:
    MainConnectUi(MainFrame& main, ShellState& state, SpeedConnectWindow& speedConnect,
                  InsertIpDialog& insertIp);

    // Windows owned by other parts, handed in by whoever composes the program.
    void setBusyBox(BusyBox* busy) { busy_ = busy; }
    void setNewGatewayDialog(NewGatewayDialog* dialog) { newGateway_ = dialog; }
    void setCommSettings(CommSettingsDialog* dialog) { commSettings_ = dialog; }
    // Where the identification is kept beside the raw answers of the shell
    // (the kind and the stored answers go with the parameter file).
    // Starts the serial firmware upgrade on a port whose boot loader answered.
    void setSerialUpgradeStarter(std::function<void(const QString& portName)> start)
    {
        startUpgrade_ = std::move(start);
    }
    void setIdentityStore(std::function<int()> kind, std::function<void(const Identification&, int)> store)
    {
        kindOf_ = std::move(kind);
        store_ = std::move(store);
    }

    QByteArray label(int n) const override;
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override;
    void showConnecting() override;
    void setConnectingText(const QByteArray& caption, const QByteArray& line) override;
    void hideConnecting() override;
    bool connectCancelRequested() const override;
    void setCallerEnabled(QObject* caller, bool enabled) override;
    void showBusy(int kind, QObject* caller) override;
    void hideBusy(QObject* caller) override;
    std::optional<AddressEntry> askAddress(const Gateway& gateway, bool firmwarePortEditable) override;
    std::optional<QByteArray> askNewGateway() override;
    void showCommSettings(QObject* caller) override;
    void startSerialFirmwareUpgrade(const QString& portName, QObject* caller) override;
    void setStatusPanel(int panel, const QByteArray& text) override;
    void showConnected() override;
    int gatewayType() const override;
    void identified(const Identification& id, int gatewayType) override;
    void setConnectCancelTime(qint64 time) override;

  private:
    MainFrame& main_;
    ShellState& state_;
    SpeedConnectWindow& speedConnect_;
    InsertIpDialog& insertIp_;
    BusyBox* busy_ = nullptr;
    NewGatewayDialog* newGateway_ = nullptr;
    CommSettingsDialog* commSettings_ = nullptr;
    std::function<int()> kindOf_;
    std::function<void(const QString&)> startUpgrade_;
    std::function<void(const Identification&, int)> store_;
    int gatewayType_ = 0;
};

} // namespace rz
