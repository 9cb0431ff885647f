#pragma once

#include "link/gateway.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QObject;

namespace rz
{

struct Identification;

// What the address dialog (fInsertIp) gives back when it closes with OK.
struct AddressEntry {
    QByteArray host;
    QByteArray username;
    QByteArray password;
    QByteArray firmwarePort; // texts as typed; the caller converts them
    QByteArray port;
};

// What opening a link needs of the windows: the connecting window with its
// Cancel, the dialogs, message boxes, the busy box and the status bar. The
// link never reaches a widget otherwise. Every operation has a harmless
// default so that a test implements only what it looks at.
class ConnectUi
{
  public:
    virtual ~ConnectUi() = default;

    virtual QByteArray label(int) const { return {}; }
    QByteArray labelOrDefault(int number, const QByteArray& builtIn) const
    {
        const QByteArray text = label(number);
        return text.isEmpty() ? builtIn : text;
    }
    // The one message box; returns the pressed button (1 OK, 2 Cancel, 6 Yes, 7 No).
    virtual int msgBox(const QByteArray&, const QByteArray&, int) { return 1; }

    // The connecting window fSpeedConnect: showing it clears its Cancel flag.
    virtual void showConnecting() {}
    virtual void setConnectingText(const QByteArray& /*caption*/, const QByteArray& /*line*/) {}
    virtual void hideConnecting() {}
    virtual bool connectCancelRequested() const { return false; }

    // The control that started the connect: disabled while a connect window
    // shows, enabled and focused again when it ends.
    virtual void setCallerEnabled(QObject*, bool) {}
    virtual void showBusy(int /*kind*/, QObject*) {}
    virtual void hideBusy(QObject*) {}

    // The address dialog, filled from the gateway; nullopt unless closed with OK.
    virtual std::optional<AddressEntry> askAddress(const Gateway&, bool /*firmwarePortEditable*/)
    {
        return std::nullopt;
    }
    // The new-gateway dialog for a gateway without address; the name it
    // stored, or nullopt when it stored none.
    virtual std::optional<QByteArray> askNewGateway() { return std::nullopt; }
    // Shows the communication settings (the configured port did not answer).
    virtual void showCommSettings(QObject*) {}
    // The operator accepted the serial firmware upgrade of a boot loader
    // found on this port (which is closed by then).
    virtual void startSerialFirmwareUpgrade(const QString& /*portName*/, QObject*) {}

    // Status bar panels 0 and 1.
    virtual void setStatusPanel(int, const QByteArray&) {}
    // Menus, tool buttons and topic pictures of the connected state, and the
    // rebuild of a page whose layout follows the gateway's kind.
    virtual void showConnected() {}

    // The identification: the kind of the gateway worked on, and where the
    // answers are kept.
    virtual int gatewayType() const { return 0; }
    virtual void identified(const Identification&, int /*gatewayType*/) {}

    // When the operator last gave up a Telnet connect that was still
    // running (0: no such connect runs any more); the main window refuses
    // to close for a while after it.
    virtual void setConnectCancelTime(qint64) {}
};

} // namespace rz
