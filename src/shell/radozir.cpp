#include "shell/radozir.h"

#include "firmware/ui/serialupgrade.h"
#include "link/commsettingsfile.h"
#include "link/identification.h"
#include "link/keepalive.h"
#include "link/ui/mainconnectui.h"
#include "monitor/actualcallspage.h"
#include "monitor/core/diagpoller.h"
#include "monitor/core/downloadbound.h"
#include "monitor/core/gatheredpagedlisting.h"
#include "monitor/diagnosticspage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"
#include "pages/firmware/firmwarepage.h"
#include "pages/interface/configpage.h"
#include "pages/service/bufferpage.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "shell/closeguard.h"
#include "shell/mainwindow.h"
#include "shell/pageinstall.h"
#include "shell/workerregistry.h"
#include "texts/labels.h"
#include "windows/busybox.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"

#include <QLineEdit>

namespace rz
{

Radozir::Radozir(const QString& programFolder)
    : shell(programFolder), labels_(&shell.state().labels), secrets(shell.state().appDataFolder + "gtws.key"),
      gateways(shell.state().documentsFolder, shell.state().appDataFolder, secrets, this),
      linkDialogs(link, gateways, shell.state().labels), connect(shell, link, gateways, &linkDialogs),
      resets(shell, link, connect),
      modems(link, connect.ui(), shell.state(), *shell.windows().dialingWindow, shell.state().appDataFolder),
      paramFile(identity, this), pageHost(shell, link, params, paramFile, gateways, connect),
      firmwareHost(shell, link, connect), voiceHost(shell, link, connect, firmwareHost, monitor),
      whole({shell, connect, params, paramFile, pageHost, registry, gateways, *this, *this}),
      monitor(shell, link, connect)
{
    link.setUi(this);
    linkDialogs.install(mainWindow());
    connect.install();
    resets.install();
    modems.install(mainWindow(), connect.routine(), &linkDialogs.commSettingsDialog);
    connect.ui().setIdentityStore(
        [this] { return identity.gatewayType; },
        [this](const Identification& found, int kind) { storeIdentification(identity, found, kind); });
    pages = addInterfacePages(registry, pageHost);
    firmwarePage = addFirmwarePage(registry, pageHost, firmwareHost);
    // The boot-loader road asks for its file on the firmware page.
    connect.ui().setSerialUpgradeStarter(
        [this](const QString& portName) { firmwarePage->upgradeUnitInBootLoader(portName); });
    voicePage = addVoicePage(registry, pageHost, voiceHost);
    gsmPages = addGsmPages(registry, pageHost);
    routingPages = addRoutingPages(registry, pageHost);
    callGroupPages = addCallGroupPages(registry, pageHost, shell.windows().dayCodeDialog);
    addBufferPage();
    recordPages = addRecordPages(registry, pageHost);
    diagnostics = addDiagnosticsPage(registry, pageHost, [this](QThread* poll, std::function<void()> stop) {
        shell.workers().add(poll, std::move(stop));
    });
    // The poll that found its link gone ends it as the readers do, with their words.
    QObject::connect(&diagnostics->poller(), &LinkWorker::linkLost, &mainWindow(),
                     [this](quint64 generation) {
                         if (generation == diagnostics->poller().generation())
                             monitor.linkLost();
                     });
    installPages(mainWindow(), registry);
    whole.install();
    monitor.install();
    // A listing says its own end; the diagnostics poll ends as the readers do.
    monitor.setReadersRunning([this] { return gatheredPagedListingRunning(link) || downloadRunning(link); },
                              [this] { return diagnostics->poller().isRunning(); });
    // The keep-alive stays quiet while a reader runs or a recording counts
    // down; both end before the link closes.
    connect.setActivityRunning([this] { return monitor.activityRunning() || voicePage->recording(); });
    connect.setStopActivities([this] {
        voicePage->stopRecording();
        monitor.stopActivities();
        // Also a poll that has ended by itself forgets a waiting command.
        diagnostics->stopPoll();
        // Last, the actual-calls poll: no tick may reach a closing link.
        if (recordPages.actualCalls)
            recordPages.actualCalls->leave();
    });
    gateways.beginAsUnnamed();
    installHooks();
}

void Radozir::proposeFileNames(const ProposedFileNames& names)
{
    recordPages.proposeFileNames(names);
    if (monitor.tracing)
        monitor.tracing->fileEdit()->setText(names.tracFile);
    if (monitor.testCalls && names.testCallFile)
        monitor.testCalls->fileEdit()->setText(*names.testCallFile);
    voicePage->proposeVoiceFile(names.voiceFile);
}

void Radozir::endRun()
{
    // The act a close came into ran on to its end, and may have started
    // work on the closed link meanwhile (a poll after its wake).
    shell.workers().stopAll();
    connect.stopActivities();
    connect.keepAlive().stopProbe();
    voicePage->stopWorkers();
    if (link.record().connected || link.record().handle) {
        connect.routine().closeLink();
        link.forgetClosedLink();
    }
}

Radozir::~Radozir()
{
    // The windows outlive the link: no worker of theirs may still use it.
    shell.workers().stopAll();
    voicePage->stopWorkers();
    link.setUi(nullptr);
}

void Radozir::installHooks()
{
    ShellHooks& hooks = shell.hooks();
    hooks.applyStartSettings = [this] {
        CommSettings settings = link.record();
        const StoredSettings stored = CommSettingsFile(gateways.settingsPath()).read(settings);
        link.applySettings(settings);
        link.releasePort();
        linkDialogs.commSettingsDialog.setLogOptions(stored.appendLog, stored.saveLog);
    };
    hooks.selectStartGateway = [this] { gateways.selectGateway("unnamed"); };
    hooks.afterStart = [this] { linkDialogs.commSettingsDialog.setUpLink(); };
    hooks.currentParameterFile = [this] { return filePathOf(gateways.currentGateway()); };
    hooks.anyPageChanged = [this] { return params.anyDirty(); };
    hooks.pagesReadyForFile = [this] {
        return rz::pagesReadyForFile(registry.inOrder(&PageOrders::fileSave));
    };
    hooks.savePagesToFile = [this](const QString& file) {
        for (ConfigPage* page : registry.inOrder(&PageOrders::fileSave))
            page->pageSaveFile();
        return paramFile.saveToFile(params.parametres, file, MaskAll);
    };
    hooks.clearChangedFlags = [this] {
        // Port modes keep their flag until they are saved.
        for (int i = 0; i < DirtyCount; ++i)
            if (i != DirtyPortModes)
                params.sectionDirty[i] = false;
    };
}

void Radozir::addBufferPage()
{
    BufferPage* page = bufferPage = new BufferPage(pageHost);
    registry.add(
        page, BufferPage::description, [page](const Labels& labels) { page->applyLabels(labels); },
        [page] { return page->enterPage(); });
}

int Radozir::sectionsWithoutPage(int masks) const
{
    for (const PageRegistry::Entry& entry : registry.entries())
        masks &= ~entry.description.mask;
    return masks;
}

QByteArray Radozir::label(int number) const
{
    return labels_->operator[](number);
}

QByteArray Radozir::labelOrDefault(int number, const QByteArray& fallback) const
{
    return rz::labelOrDefault(label(number), fallback);
}

QString Radozir::voiceFileName() const
{
    return voicePage->proposedFileName();
}

void Radozir::selectVoiceRead()
{
    voicePage->selectVoiceRead();
}

void Radozir::setGatewayStatus(const QByteArray& text)
{
    mainWindow().setStatusPanel(0, toUi(text));
}

void Radozir::setMainCaption(const QString& text)
{
    mainWindow().setWindowTitle(text);
}

namespace
{
// Until every page exists, the record fills the sections of the missing ones
// from defaults.ini itself, so a save never writes a section that was never
// filled.
constexpr int kGatewaySide =
    MaskSystem | MaskVoip | MaskBasic | MaskGroups | MaskOutgoing | MaskIncoming | MaskNetwork;
constexpr int kOtherSides = MaskLcr | MaskIsdn | MaskPortModes;
} // namespace

void Radozir::loadUnnamedDefaults()
{
    // The pages of the gateway side only; ISDN and port modes keep theirs.
    paramFile.loadFromFile(params.parametres, pageHost.defaultsFile(), sectionsWithoutPage(kGatewaySide));
    for (ConfigPage* page : registry.inOrder(&PageOrders::defaults))
        if ((page->description().mask & kGatewaySide) != 0)
            page->defaultsClick();
    // The routing lists are emptied on their pages, not only in the record:
    // every save copies a page back into the record.
    for (ConfigPage* page : registry.configPages())
        if ((page->description().mask & (MaskLcr | MaskExtensions | MaskAutorouting)) != 0)
            page->emptyRows();
    params.parametres.lcr.rows.clear();
    params.parametres.extensions.rows.clear();
    params.parametres.autorouting.rows.clear();
}

void Radozir::loadParameterFile(const Gateway& gateway)
{
    // The whole file, [Gate] with the gateway's kind included.
    paramFile.loadFromFile(params.parametres, filePathOf(gateway), MaskAll);
    for (ConfigPage* page : registry.inOrder(&PageOrders::fileLoad))
        page->pageLoadFile();
}

// Page by page, so that the defaults never replace the identification.
void Radozir::loadAllDefaults()
{
    paramFile.loadFromFile(params.parametres, pageHost.defaultsFile(),
                           sectionsWithoutPage(kGatewaySide | kOtherSides));
    for (ConfigPage* page : registry.inOrder(&PageOrders::defaults))
        page->defaultsClick();
    // The tables without a Defaults button are emptied on their pages; a
    // table with no page yet is emptied in the record, which stands for it.
    for (ConfigPage* page : registry.configPages())
        if (page->description().order.defaults == 0 && page->description().order.fileLoad > 0)
            page->emptyRows();
    const int withoutPage = sectionsWithoutPage(MaskExtensions | MaskAutorouting);
    if (withoutPage & MaskExtensions)
        params.parametres.extensions.rows.clear();
    if (withoutPage & MaskAutorouting)
        params.parametres.autorouting.rows.clear();
}

bool Radozir::offerToSaveChanges(const QString& file)
{
    switch (askToSaveChanges(shell.state().labels, shell.hooks(), file, mb::YesNo)) {
    case ChangesOutcome::Refused:
    case ChangesOutcome::NotSaved:
        return false;
    default:
        return true;
    }
}

void Radozir::forgetChanges()
{
    params.clearDirty();
}

void Radozir::holdAsChanges()
{
    params.sectionDirty.fill(true);
}

int Radozir::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    return rz::msgBox(text, caption, flags);
}

void Radozir::showProgress(const QByteArray& line)
{
    pageHost.showProgress(line);
}

namespace readofflabel
{
// The gateway still sends the rest of a stopped answer.
constexpr int StillSending = 1170;
// The gateway is still erasing a voice message.
constexpr int StillErasing = 1174;
} // namespace readofflabel

namespace
{
// Why a command waits for the link's reader.
int restWaitLabel(RestKind kind)
{
    return kind == RestKind::VoiceErase ? readofflabel::StillErasing : readofflabel::StillSending;
}
} // namespace

void Radozir::showStillSending(bool sending)
{
    stillSending_ = sending;
    showReadOffStatus();
}

void Radozir::showRestUnderway(RestKind kind, bool underway)
{
    if (underway)
        restUnderway_ = kind;
    else if (restUnderway_ == kind)
        restUnderway_.reset();
    showReadOffStatus();
}

void Radozir::showReadOffStatus()
{
    // The status bar's last panel, which nothing else uses; what the gateway
    // is at comes before the rest it still sends.
    QString text;
    if (restUnderway_)
        text = toUi(label(restWaitLabel(*restUnderway_)));
    else if (stillSending_)
        text = toUi(label(readofflabel::StillSending));
    mainWindow().setStatusPanel(2, text);
}

void Radozir::showRestWait(RestKind kind, std::function<void()> cancel)
{
    shell.windows().busyBox->showWaitReason(toUi(label(restWaitLabel(kind))), std::move(cancel));
}

void Radozir::endRestWait()
{
    shell.windows().busyBox->endWaitReason();
}

} // namespace rz
