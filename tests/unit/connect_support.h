#pragma once

// Helpers of the connect tests: a window stand-in that records what the
// connect shows, and a link to a running emulator.

#include "emulator/gatewayemulator.h"
#include "link/connectui.h"
#include "link/identification.h"
#include "link/link.h"
#include "link/telnetconnector.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <deque>
#include <map>

namespace connecttest
{

// Records the windows' side of a connect; dialogs answer from queues.
class RecordingUi : public rz::ConnectUi
{
  public:
    struct Box {
        QByteArray text;
        QByteArray caption;
        int flags;
    };

    // A number without an entry gives a readable substitute: 12 becomes "L12", so a test can see
    // which label was used without filling the map.
    QByteArray label(int n) const override
    {
        const auto it = labels.find(n);
        return it != labels.end() ? it->second : "L" + QByteArray::number(n);
    }
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override
    {
        boxes.append({text, caption, flags});
        // An empty queue answers 1. With {2, 3} queued, three boxes get 2, 3 and 1.
        if (buttons.empty())
            return 1;
        const int button = buttons.front();
        buttons.pop_front();
        return button;
    }
    void showConnecting() override
    {
        connectingShown = true;
        ++connectingShows;
        // Overwrites a cancel set earlier, so a test that wants one from the start must set
        // cancelOnShow.
        cancel = cancelOnShow;
    }
    void setConnectingText(const QByteArray& caption, const QByteArray& line) override
    {
        connectingCaption = caption;
        connectingLine = line;
    }
    void hideConnecting() override { connectingShown = false; }
    bool connectCancelRequested() const override
    {
        // The timed cancel latches: once seen, it stays set until the next showConnecting. It
        // needs both a non-negative cancelAfterMs and a cancelTimer that the test has started.
        if (cancelAfterMs >= 0 && cancelTimer.isValid() && cancelTimer.hasExpired(cancelAfterMs))
            cancel = true;
        return cancel;
    }
    void setCallerEnabled(QObject*, bool enabled) override { callerEnabled = enabled; }
    void showBusy(int kind, QObject*) override { busyKind = kind; }
    void hideBusy(QObject*) override { busyKind = -1; }
    std::optional<rz::AddressEntry> askAddress(const rz::Gateway& gateway, bool firmwarePortEditable) override
    {
        addressAsked.append({gateway.host, firmwarePortEditable});
        // A queued nullopt gives the same answer as an empty queue, but can stand before a later
        // entry.
        if (addresses.empty())
            return std::nullopt;
        const std::optional<rz::AddressEntry> entry = addresses.front();
        addresses.pop_front();
        return entry;
    }
    std::optional<QByteArray> askNewGateway() override
    {
        ++newGatewayAsked;
        // Not consumed, unlike the address queue: repeated questions get the same name.
        return newGatewayName;
    }
    void showCommSettings(QObject*) override { ++commSettingsShown; }
    void startSerialFirmwareUpgrade(const QString& port, QObject*) override { upgradePorts.append(port); }
    void setStatusPanel(int panel, const QByteArray& text) override { panels[panel] = text; }
    void showConnected() override { ++connectedShown; }
    int gatewayType() const override { return type; }
    void identified(const rz::Identification& id, int gatewayType) override
    {
        identification = id;
        type = gatewayType;
    }
    void setConnectCancelTime(qint64 time) override { cancelTime = time; }

    std::map<int, QByteArray> labels;
    std::deque<int> buttons;
    QList<Box> boxes;
    bool connectingShown = false;
    int connectingShows = 0;
    QByteArray connectingCaption;
    QByteArray connectingLine;
    bool cancelOnShow = false;
    // Mutable because the const poll connectCancelRequested() stores the timed cancel here.
    mutable bool cancel = false;
    // Cancel pressed this long after cancelTimer was started.
    int cancelAfterMs = -1;
    QElapsedTimer cancelTimer;
    bool callerEnabled = true;
    int busyKind = -1;
    std::deque<std::optional<rz::AddressEntry>> addresses;
    QList<QPair<QByteArray, bool>> addressAsked;
    int newGatewayAsked = 0;
    std::optional<QByteArray> newGatewayName;
    int commSettingsShown = 0;
    QStringList upgradePorts;
    std::map<int, QByteArray> panels;
    int connectedShown = 0;
    int type = 0;
    rz::Identification identification;
    qint64 cancelTime = -1;
};

// An emulated gateway with an account.
inline void startEmulator(rz::emu::GatewayEmulator& emulator,
                          rz::emu::GatewayKind kind = rz::emu::GatewayKind::ZQ)
{
    // Kind and account are set before the start, so no client meets the emulator without them.
    emulator.setKind(kind);
    emulator.setCredentials("admin", "s3cret");
    emulator.start();
}

// A LAN link record as the settings give it.
inline void makeLan(rz::Link& link)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = rz::LinkLan;
        s.lanTimeout = 2000;
    });
}

// Opens the Telnet connection of `link` to the emulator (no login yet);
// what the gateway greets with is left in the receive buffer.
inline bool openTelnet(rz::Link& link, rz::TelnetConnector& connector, rz::ConnectUi& ui, quint16 port)
{
    makeLan(link);
    if (connector.connectClient("127.0.0.1", port, ui) != rz::TelnetConnector::Outcome::Connected)
        return false;
    // A fixed wait for the greeting; the result is true even if nothing has arrived by then.
    rz::sleepProcessing(200);
    return true;
}

// Throws away what the gateway sent so far.
inline void drain(rz::Link& link)
{
    // Waiting comes first, so that bytes still on their way are taken too and do not turn up in
    // the next answer.
    rz::sleepProcessing(100);
    link.record().telnetBuffer->take();
}

inline QList<QByteArray> received(const rz::emu::GatewayEmulator& emulator)
{
    return emulator.receivedCommands();
}

} // namespace connecttest
