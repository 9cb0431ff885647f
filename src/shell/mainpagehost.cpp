/*
 * Answers the pages' calls by passing them on to the shell's windows, the connect commands, the
 * parameter file and the current gateway. Nothing is cached, so an answer follows the gateway and
 * the label table in force at the call. The calls with rules of their own are showPage, which
 * refuses a switch that would break running work, and the ones that bring up a waiting window,
 * where the order of steps counts.
 */
#include "shell/mainpagehost.h"

#include "link/currentgateway.h"
#include "link/link.h"
#include "link/login.h"
#include "link/ui/mainconnectui.h"
#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "shell/topicnavigator.h"
#include "windows/busybox.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"
#include "windows/resetwait.h"

#include <QCoreApplication>

namespace rz
{

MainPageHost::MainPageHost(Shell& shell, Link& link, ParamState& params, ParamFile& paramFile,
                           CurrentGateway& gateways, ConnectCommands& connect)
    : shell_(shell), link_(link), params_(params), paramFile_(paramFile), gateways_(gateways),
      connect_(connect)
{
}

const Labels& MainPageHost::labels() const
{
    return shell_.state().labels;
}

int MainPageHost::gatewayType() const
{
    return paramFile_.identity().gatewayType;
}

FrequenciesDialog* MainPageHost::frequencies()
{
    return shell_.windows().frequenciesDialog;
}

QWidget* MainPageHost::mainWindow()
{
    return &shell_.mainWindow();
}

bool MainPageHost::connectLink(int mode)
{
    return connect_.connectLink(mode);
}

int MainPageHost::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    // The rz:: prefix picks the free function; without it this member would call itself without
    // end.
    return rz::msgBox(text, caption, flags);
}

void MainPageHost::showBusy(int kind)
{
    shell_.windows().busyBox->showBusy(kind, mainWindow());
}

QByteArray MainPageHost::gatewayName() const
{
    return gateways_.currentGateway().name.isEmpty() ? QByteArray(unnamedGatewayName)
                                                     : gateways_.currentGateway().name;
}

int MainPageHost::currentTopic() const
{
    return shell_.state().currentTopic;
}

bool MainPageHost::showPage(int topic)
{
    // Tested first, so asking for the page in front succeeds even under a busy box and does not
    // enter the page again.
    if (topic <= 0 || currentTopic() == topic)
        return true;
    // A load under its busy box, the leave step of the page in front while
    // its work runs, or a switch that runs (an entry step waiting for the
    // gateway) would stop what the operator has running or talk to the
    // gateway.
    MainWindow& main = shell_.mainWindow();
    if (shell_.state().busyShown || main.navigator().wouldEndWork(topic))
        return false;
    // The navigator can still decline here when a switch is running; the tree selection is then
    // put back.
    return main.jumpToTopicUnlessSwitching(topic);
}

void MainPageHost::hideBusy()
{
    shell_.windows().busyBox->hideBusy(mainWindow());
}

void MainPageHost::offerCancel(std::function<void()> cancel)
{
    shell_.windows().busyBox->offerCancel(std::move(cancel));
}

void MainPageHost::showProgress(const QByteArray& line)
{
    shell_.windows().loadProgress->showProgress(line);
}

bool MainPageHost::loadProgressShown() const
{
    return shell_.windows().loadProgress->isVisible();
}

void MainPageHost::focusLoadProgress()
{
    LoadProgress* load = shell_.windows().loadProgress;
    load->activateWindow();
    load->setFocus();
}

void MainPageHost::showLoadProgressAgain()
{
    LoadProgress* load = shell_.windows().loadProgress;
    load->show();
    focusLoadProgress();
    // The main window stays disabled on return, so the operator can work only in the load window
    // until something enables it again.
    mainWindow()->setEnabled(false);
}

QString MainPageHost::parameterFile() const
{
    // Taken from the current gateway, so selecting another gateway also moves the target of
    // saveToFile.
    return filePathOf(gateways_.currentGateway());
}

QString MainPageHost::defaultsFile() const
{
    return shell_.state().defaultsFile;
}

bool MainPageHost::saveToFile(int mask)
{
    return paramFile_.saveToFile(params_.parametres, parameterFile(), mask);
}

void MainPageHost::loadFromFile(const QString& path, int mask)
{
    paramFile_.loadFromFile(params_.parametres, path, mask);
}

bool MainPageHost::loginAgain(const QByteArray& answerSoFar)
{
    const auto takeAddress = [this](const AddressEntry& entry) { gateways_.takeAddressEntry(entry); };
    // Any result but LoggedIn is reported as false. The callback lets the login hand an address
    // entry to the current gateway.
    return loginTelnet(link_, link_.record(), gateways_.currentGateway(), answerSoFar, connect_.ui(),
                       takeAddress) == LoginResult::LoggedIn;
}

void MainPageHost::reconnectAfterRestart()
{
    // An ordinary Disconnect returns to the gateway selected before, and the reconnect would then
    // go to that one.
    connect_.disconnectKeepingGateway();
    connect_.reconnectToSameGateway();
}

void MainPageHost::showResetWait(bool shown)
{
    ResetWait* wait = shell_.windows().resetWait;
    if (!shown) {
        wait->hide();
        return;
    }
    wait->show();
    wait->activateWindow();
    // The caller may go on without returning to the event loop, so the window is drawn now.
    // processEvents also delivers other waiting events, so unrelated handlers can run inside this
    // call.
    wait->repaint();
    QCoreApplication::processEvents();
}

CauseDialog& MainPageHost::causeDialog()
{
    return *shell_.windows().causeDialog;
}

SipAddressDialog& MainPageHost::sipAddressDialog()
{
    return *shell_.windows().sipAddressDialog;
}

DayCodeDialog& MainPageHost::dayCodeDialog()
{
    return *shell_.windows().dayCodeDialog;
}

int MainPageHost::execDialog(QDialog& dialog)
{
    return dialog.exec();
}

} // namespace rz
