/*
 * Ties the main window's connect and disconnect commands to the link and fills the hooks through
 * which the shell sees and steers it. An interactive connect passes through connectGateway() to
 * the connect routine and may end with a question about loading the configuration. A disconnect
 * runs mDisconnectClick(), which closes the link and then resets the window. That reset also
 * brings the earlier gateway back, unless a count of holds postpones it. install() needs the main
 * window's actions to exist already.
 */
#include "shell/connectcommands.h"

#include "link/commlog.h"
#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/identification.h"
#include "link/keepalive.h"
#include "link/link.h"
#include "link/ui/insertipdialog.h"
#include "link/ui/linkdialogs.h"
#include "link/ui/mainconnectui.h"
#include "link/ui/speedconnectwindow.h"
#include "platform/textcodec.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "shell/shellhooks.h"
#include "shell/topics.h"
#include "windows/busybox.h"
#include "windows/msgbox.h"
#include "windows/questiondialog.h"

#include <QAction>
#include <QScopeGuard>
#include <QToolButton>

namespace rz
{

namespace
{
// The question's text: label 53 with the kind's name for its "%s", at most
// 199 characters.
QByteArray loadQuestion(const QByteArray& pattern, const QByteArray& kindName)
{
    // Only the first "%s" is replaced, and by hand, so other percent signs in the label or the
    // name stay as they are. The cut comes after the insertion and counts bytes.
    const qsizetype at = pattern.indexOf("%s");
    const QByteArray text = at < 0 ? pattern : pattern.left(at) + kindName + pattern.mid(at + 2);
    return text.left(199);
}

// The label numbers do not follow the type numbers: type 1 is label 726 and type 2 is label 725.
int kindLabel(int gatewayType)
{
    switch (gatewayType) {
    case 0:
        return 724;
    case 1:
        return 726;
    case 2:
        return 725;
    default:
        return -1;
    }
}
} // namespace

// ui_ borrows the two windows and routine_ borrows ui_. C++ initialises members in the order the
// class declares them, not in the order of this list, so the declarations must keep this order.
ConnectCommands::ConnectCommands(Shell& shell, Link& link, CurrentGateway& gateways, LinkDialogs* dialogs)
    : shell_(shell), link_(link), gateways_(gateways), dialogs_(dialogs),
      speedConnect_(std::make_unique<SpeedConnectWindow>()),
      insertIp_(std::make_unique<InsertIpDialog>(shell.state().labels)),
      ui_(std::make_unique<MainConnectUi>(shell.mainWindow(), shell.state(), *speedConnect_, *insertIp_)),
      routine_(new ConnectRoutine(link, gateways, *ui_, this)), keepAlive_(new KeepAlive(link, this))
{
    ui_->setBusyBox(shell.windows().busyBox);
    if (dialogs_) {
        ui_->setNewGatewayDialog(&dialogs_->newGatewayDialog);
        ui_->setCommSettings(&dialogs_->commSettingsDialog);
    }
    // The callback members are read at each call, so they may be set after construction; an empty
    // one counts as no activity.
    keepAlive_->setActivityRunning([this] {
        return keepAliveHolds_ > 0 || shell_.state().busyShown || shell_.workers().count() > 0 ||
               (activityRunning_ && activityRunning_());
    });
    // A worker inside a link wait is woken, not waited out.
    shell_.workers().setWake([this] { link_.wakeWaiters(); });
    keepAlive_->setTerminalMode([this] { return terminalMode_ && terminalMode_(); });
    // trigger() does nothing on a disabled action, so a request that comes after
    // showDisconnected() has disabled it is ignored.
    keepAlive_->setDisconnect([this] {
        if (QAction* disconnect = shell_.mainWindow().action("mDisconnect"))
            disconnect->trigger();
    });
}

ConnectCommands::~ConnectCommands()
{
    // Deleted by hand before the members go: routine_ refers to ui_, and the callbacks of
    // keepAlive_ read members of this object.
    delete keepAlive_;
    delete routine_;
}

void ConnectCommands::setTerminalMode(std::function<bool()> terminalMode, std::function<void()> clearTerminal)
{
    terminalMode_ = std::move(terminalMode);
    clearTerminal_ = std::move(clearTerminal);
}

void ConnectCommands::install()
{
    MainWindow& main = shell_.mainWindow();
    connect(main.action("mConnect"), &QAction::triggered, this, &ConnectCommands::mConnectClick);
    connect(main.action("mDisconnect"), &QAction::triggered, this, &ConnectCommands::mDisconnectClick);
    main.addLabelStep(4, [this](const Labels& labels) { insertIp_->applyLabels(labels); });

    // What the window shows of the link, and what it asks at close.
    ShellHooks& hooks = shell_.hooks();
    // The hooks capture this object and read the live state at each call, so none may be called
    // once it is gone.
    hooks.isConnected = [this] { return link_.record().connected; };
    hooks.linkGeneration = [this] { return link_.generation(); };
    hooks.disconnectLoadsAnotherFile = [this] { return gateways_.returnLoadsAnotherFile(); };
    hooks.holdDisconnectReturn = [this](bool hold) { holdReturn(hold); };
    hooks.releaseDisconnectReturn = [this] { releaseReturnComingBack(); };
    hooks.restoreSerialTimeouts = [this] { link_.useStandardTimeouts(); };
    hooks.linkStatus = [this] {
        LinkStatus status;
        status.connected = link_.record().connected;
        status.linkType = link_.record().linkType;
        status.portName = link_.record().portName.toLocal8Bit();
        status.host = gateways_.currentGateway().host;
        status.modemName = link_.record().modemName;
        status.isdnModemName = link_.record().isdnModemName;
        status.gatewayName = gateways_.currentGateway().name;
        status.parameterFile = filePathOf(gateways_.currentGateway());
        return status;
    };
    hooks.rebuildIdentification = [this](const QByteArray& ati3, const QByteArray& ati4) {
        int gatewayType = ui_->gatewayType();
        const Labels& labels = shell_.state().labels;
        return rebuildIdentification(
            ati3, ati4, [&labels](int n) { return labels[n]; }, gatewayType);
    };
    if (dialogs_)
        dialogs_->gatewayListDialog.setConnectGateway([this] { connectGateway(); });
}

// Clears the use of a selected gateway first. The gateway list calls connectGateway() directly and
// so leaves that flag as it is.
void ConnectCommands::mConnectClick()
{
    gateways_.setUseSelectedGateway(false);
    connectGateway();
}

void ConnectCommands::connectGateway()
{
    MainWindow& main = shell_.mainWindow();
    if (!routine_->connectLink(ConnectRoutine::Interactive, &main))
        return;
    const Labels& labels = shell_.state().labels;
    const QByteArray kindName = labels[kindLabel(ui_->gatewayType())];
    // With the terminal or the diagnostics on show nothing is asked.
    for (const char* name : {"mTerminal", "pDiag"}) {
        const QWidget* widget = main.findChild<QWidget*>(name);
        if (widget && widget->isVisible())
            return;
    }
    // For gateway type 2 the kind's name is label 725: it fills the "%s" of label 53 and is also
    // passed on its own.
    const bool load =
        shell_.windows().questionDialog->askYesNo(toUi(loadQuestion(labels[53], kindName)), toUi(kindName),
                                                  uiLabel(labels, 784, "Yes"), uiLabel(labels, 785, "No"), 0);
    if (!load)
        return;
    if (loadAll_)
        loadAll_();
    else
        msgBox(
            QStringLiteral("Loading the whole configuration from the gateway is not part of this version of "
                           "the program yet; load the pages one by one with their own buttons."),
            uiLabel(labels, 54, "Information"), mb::Ok | mb::IconInformation);
}

// Connects in the given mode without the question about loading that connectGateway() adds.
bool ConnectCommands::connectLink(int mode)
{
    return routine_->connectLink(mode, &shell_.mainWindow());
}

void ConnectCommands::mDisconnectClick()
{
    // Whatever may use the link ends first, and the window is reset only after the link has
    // closed.
    stopActivities();
    // No probe may still be inside the link when it closes.
    keepAlive_->stopProbe();
    routine_->closeLink();
    showDisconnected();
}

void ConnectCommands::stopActivities()
{
    // The workers themselves are stopped by the window before this runs.
    if (stopActivities_)
        stopActivities_();
}

void ConnectCommands::showDisconnected()
{
    ShellState& state = shell_.state();
    MainWindow& main = shell_.mainWindow();
    link_.forgetClosedLink();
    main.action("mDisconnect")->setEnabled(false);
    main.toolButton("tbDisconnect")->setEnabled(false);
    for (const char* name : {"mConnect", "mCommSett", "mGatewayList"})
        main.action(name)->setEnabled(true);
    for (const char* name : {"tbConnect", "tbList", "tbLoadGate", "tbSaveGate"})
        main.toolButton(name)->setEnabled(true);
    if (QWidget* terminal = main.findChild<QWidget*>("mTerminal"))
        terminal->hide();
    if (clearTerminal_)
        clearTerminal_();
    // No reply of the gateway just left stays in the shell's state.
    state.ati3Reply = "0";
    state.ati4Reply = "0";
    // The gateway a connect as "unnamed" stood in for comes back, and the
    // window names it: a save goes to its file.
    if (returnHolds_ == 0)
        gateways_.comeBackAfterDisconnect();
    else
        returnOwed_ = true;
    // A quiet disconnect skips only the status texts and the topic image; the gateway's return
    // above happens or is owed all the same.
    if (!state.quietDisconnect) {
        main.setStatusPanel(
            0, toUi(CurrentGateway::statusTextOf(gateways_.currentGateway().name, state.labels[214])));
        main.setStatusPanel(1, toUi(state.labels[741]));
        main.setGatewayTopicsImage(ImageGatewayTopicDisconnected);
    }
    gateways_.setUseSelectedGateway(false);
}

// Holds nest, so each true needs its own false. A disconnectKeepingGateway() under an outer hold
// counts 1, 2, 1, and a return owed meanwhile stays owed until the outer hold ends.
void ConnectCommands::holdReturn(bool hold)
{
    returnHolds_ += hold ? 1 : -1;
    // A hold that keeps the gateway (a restart, an upgrade) owes nothing.
    if (returnHolds_ == 0)
        returnOwed_ = false;
}

void ConnectCommands::releaseReturnComingBack()
{
    // Worked out before holdReturn(false), which clears returnOwed_ when the count reaches zero.
    // Only the last hold brings the gateway back, and not while a link is open.
    const bool owed = returnOwed_ && returnHolds_ == 1 && !link_.record().connected;
    holdReturn(false);
    if (owed)
        comeBack();
}

// Makes up for the return that showDisconnected() left out. Only the gateway's name in the status
// panel has to be written again.
void ConnectCommands::comeBack()
{
    gateways_.comeBackAfterDisconnect();
    const ShellState& state = shell_.state();
    if (!state.quietDisconnect)
        shell_.mainWindow().setStatusPanel(
            0, toUi(CurrentGateway::statusTextOf(gateways_.currentGateway().name, state.labels[214])));
}

void ConnectCommands::disconnectKeepingGateway()
{
    // The hold makes showDisconnected() note the return as owed instead of doing it. The guard
    // lets go after the handler has run, and if no other hold is left, the owed return is dropped
    // and the current gateway stays.
    holdReturn(true);
    const auto release = qScopeGuard([this] { holdReturn(false); });
    // The command runs whatever state its menu item shows.
    emit shell_.mainWindow().action("mDisconnect")->triggered();
}

bool ConnectCommands::reconnectToSameGateway()
{
    return routine_->reconnect(&shell_.mainWindow());
}

} // namespace rz
