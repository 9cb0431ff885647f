/*
 * Carries out the window side of a connect by turning calls of the ConnectUi interface into
 * actions on the connecting window, the dialogs, the busy box and the main frame. The busy box,
 * the new-gateway and settings dialogs and the upgrade starter are handed in after construction
 * and may be absent; the calls that need them then do nothing or return an empty answer, except
 * that hideBusy still enables the caller. Cancel requests are read from the connecting window,
 * while the answers and the cancel time go to ShellState.
 */
#include "link/ui/mainconnectui.h"

#include "link/gatewaylistfile.h"
#include "link/ui/commsettingsdialog.h"
#include "link/ui/insertipdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "link/ui/speedconnectwindow.h"
#include "platform/textcodec.h"
#include "windows/busybox.h"
#include "windows/mainframe.h"
#include "windows/msgbox.h"
#include "windows/shellstate.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace rz
{

namespace
{
// Gives null for a null caller and for one that is not a widget, such as a QAction.
QWidget* widgetOf(QObject* caller)
{
    return qobject_cast<QWidget*>(caller);
}

// The groups assignment page, whose rows follow the gateway's kind.
constexpr int kTopicGroupsAssignment = 33;
} // namespace

MainConnectUi::MainConnectUi(MainFrame& main, ShellState& state, SpeedConnectWindow& speedConnect,
                             InsertIpDialog& insertIp)
    : main_(main), state_(state), speedConnect_(speedConnect), insertIp_(insertIp)
{
}

QByteArray MainConnectUi::label(int n) const
{
    return state_.labels[n];
}

int MainConnectUi::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    return rz::msgBox(text, caption, flags);
}

void MainConnectUi::showConnecting()
{
    // Turns the frame's centre into the top-left corner that centres the window: at 200 by 100 its
    // own centre is (99, 49), so over a frame centre of (500, 400) it moves to (401, 351).
    speedConnect_.move(main_.frameWidget()->geometry().center() - speedConnect_.rect().center());
    speedConnect_.show();
    speedConnect_.raise();
    speedConnect_.activateWindow();
    // Otherwise connectCancelRequested would still report a cancel from an earlier attempt.
    speedConnect_.cancelRequested = false;
}

void MainConnectUi::setConnectingText(const QByteArray& caption, const QByteArray& line)
{
    speedConnect_.setWindowTitle(toUi(caption));
    speedConnect_.tryingLabel()->setText(toUi(line));
    // Draws at once instead of waiting for the event loop, which may not run while the connect is
    // busy.
    speedConnect_.tryingLabel()->repaint();
}

void MainConnectUi::hideConnecting()
{
    speedConnect_.hide();
}

bool MainConnectUi::connectCancelRequested() const
{
    return speedConnect_.cancelRequested;
}

void MainConnectUi::setCallerEnabled(QObject* caller, bool enabled)
{
    QWidget* widget = widgetOf(caller);
    if (!widget)
        return;
    widget->setEnabled(enabled);
    // A disabled widget loses the keyboard focus, so it is given back here.
    if (enabled) {
        widget->activateWindow();
        widget->setFocus();
    }
}

void MainConnectUi::showBusy(int kind, QObject* caller)
{
    if (busy_)
        busy_->showBusy(kind, widgetOf(caller));
}

void MainConnectUi::hideBusy(QObject* caller)
{
    if (busy_)
        busy_->hideBusy(widgetOf(caller));
    else
        setCallerEnabled(caller, true);
}

std::optional<AddressEntry> MainConnectUi::askAddress(const Gateway& gateway, bool firmwarePortEditable)
{
    return insertIp_.ask(gateway, firmwarePortEditable);
}

std::optional<QByteArray> MainConnectUi::askNewGateway()
{
    if (!newGateway_)
        return std::nullopt;
    GatewayEntry fields;
    fields.name = "Gate";
    fields.port = "23";
    fields.firmwarePort = "2222";
    newGateway_->prepareNew(fields);
    newGateway_->newGatewayOpener = main_.frameWidget();
    newGateway_->exec();
    // The dialog clears this flag when shown and sets it once the entry is written, so a cancel
    // yields no name.
    if (!newGateway_->newGatewayAccepted)
        return std::nullopt;
    return newGateway_->gatewayName();
}

void MainConnectUi::showCommSettings(QObject*)
{
    if (commSettings_)
        commSettings_->showFrom(main_.frameWidget());
}

void MainConnectUi::startSerialFirmwareUpgrade(const QString& portName, QObject*)
{
    if (startUpgrade_)
        startUpgrade_(portName);
}

void MainConnectUi::setStatusPanel(int panel, const QByteArray& text)
{
    main_.setStatusPanel(panel, toUi(text));
}

void MainConnectUi::showConnected()
{
    for (const char* name : {"mConnect", "mCommSett", "mGatewayList"})
        if (QAction* a = main_.action(name))
            a->setEnabled(false);
    for (const char* name : {"tbList", "tbConnect"})
        if (QToolButton* b = main_.toolButton(name))
            b->setEnabled(false);
    if (QAction* a = main_.action("mDisconnect"))
        a->setEnabled(true);
    for (const char* name : {"tbTerminal", "tbDisconnect"})
        if (QToolButton* b = main_.toolButton(name))
            b->setEnabled(true);
    main_.setGatewayTopicsConnected(true);
    if (state_.currentTopic == kTopicGroupsAssignment)
        main_.refreshTopic();
}

int MainConnectUi::gatewayType() const
{
    return kindOf_ ? kindOf_() : gatewayType_;
}

void MainConnectUi::identified(const Identification& id, int gatewayType)
{
    // Kept as the answer of gatewayType() for when no kind function was set.
    gatewayType_ = gatewayType;
    state_.ati4Reply = id.ati4Reply;
    if (id.ati3Reply)
        state_.ati3Reply = *id.ati3Reply;
    if (store_)
        store_(id, gatewayType);
}

void MainConnectUi::setConnectCancelTime(qint64 time)
{
    state_.connectCancelTime = time;
}

} // namespace rz
