#include "shell/radozir.h"

#include "link/commsettingsfile.h"
#include "link/identification.h"
#include "link/ui/connectwindows.h"
#include "pages/interface/portmodespage.h"
#include "pages/interface/systempage.h"
#include "platform/textcodec.h"
#include "shell/mainwindow.h"
#include "texts/labels.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"

namespace rz
{

Radozir::Radozir(const QString& programFolder)
    : shell(programFolder), labels_(&shell.state().labels), secrets(shell.state().appDataFolder + "gtws.key"),
      gateways(shell.state().documentsFolder, shell.state().appDataFolder, secrets, this),
      linkDialogs(link.comm, gateways, shell.state().labels),
      connect(shell, link, gateways, this, &linkDialogs), resets(shell, link, connect),
      modems(link, connect.ui(), shell.state(), *shell.windows().fDialing, shell.state().appDataFolder),
      paramFile(identity, this), pageHost(shell, link, params, paramFile, gateways, connect)
{
    link.setUi(this);
    linkDialogs.install(mainWindow());
    connect.install();
    resets.install();
    modems.install(mainWindow(), connect.routine(), &linkDialogs.fCommSettings);
    connect.ui().setIdentityStore([this] { return identity.gatewayType; },
                                  [this](const Identification& found, int kind) {
                                      identity.ati3Answer = found.ati3Answer;
                                      identity.ati4Answer = found.ati4Answer;
                                      identity.gatewayType = kind;
                                  });
    pages = installInterfacePages(mainWindow(), pageHost);
    gateways.savedGateway = gateways.currentGateway = gateways.unnamedGateway();
    installHooks();
}

Radozir::~Radozir()
{
    link.setUi(nullptr);
}

void Radozir::installHooks()
{
    ShellHooks& hooks = shell.hooks();
    hooks.applyStartSettings = [this] {
        const StoredSettings stored = CommSettingsFile(gateways.settingsPath()).read(link.comm);
        link.comm.handle.reset();
        link.comm.baudRate = 0;
        linkDialogs.fCommSettings.setLogOptions(stored.appendLog, stored.saveLog);
    };
    hooks.selectStartGateway = [this] {
        gateways.currentGateway = gateways.selectGateway("unnamed", gateways.currentGateway);
    };
    hooks.afterStart = [this] { linkDialogs.fCommSettings.FormActivate(); };
    hooks.currentParameterFile = [this] { return filePathOf(gateways.currentGateway); };
    hooks.anyPageChanged = [this] { return params.anyDirty(); };
    hooks.savePagesToFile = [this](const QString& file) {
        for (ConfigPage* page : configPages())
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

QList<ConfigPage*> Radozir::configPages() const
{
    return {pages.system, pages.portModes};
}

QByteArray Radozir::label(int number) const
{
    return labels_->operator[](number);
}

QByteArray Radozir::labelOrDefault(int number, const QByteArray& fallback) const
{
    return rz::labelOrDefault(label(number), fallback);
}

void Radozir::setGatewayStatus(const QByteArray& text)
{
    mainWindow().setStatusPanel(0, toUi(text));
}

void Radozir::setMainCaption(const QByteArray& text)
{
    mainWindow().setWindowTitle(toUi(text));
}

namespace
{
// Sections whose pages do not exist yet: their Defaults buttons would read
// them from defaults.ini into the record, so the record does it for them and
// a save never writes a section that was never filled.
constexpr int kGatewaySideWithoutPage =
    MaskVoip | MaskBasic | MaskGroups | MaskOutgoing | MaskIncoming | MaskNetwork;
constexpr int kOtherWithoutPage = MaskLcr | MaskIsdn;
} // namespace

void Radozir::loadUnnamedDefaults()
{
    // The pages of the gateway side only; ISDN and port modes keep theirs.
    paramFile.loadFromFile(params.parametres, pageHost.defaultsFile(), kGatewaySideWithoutPage);
    pages.system->defaultsClick();
    params.parametres.lcr.rows.clear();
    params.parametres.extensions.rows.clear();
    params.parametres.autorouting.rows.clear();
}

void Radozir::loadParameterFile(const TGateway& gateway)
{
    // The whole file, [Gate] with the gateway's kind included.
    paramFile.loadFromFile(params.parametres, filePathOf(gateway), MaskAll);
    for (ConfigPage* page : configPages())
        page->pageLoadFile();
}

// Page by page, so that the defaults never replace the identification.
void Radozir::loadAllDefaults()
{
    paramFile.loadFromFile(params.parametres, pageHost.defaultsFile(),
                           kGatewaySideWithoutPage | kOtherWithoutPage);
    for (ConfigPage* page : configPages())
        page->defaultsClick();
    params.parametres.extensions.rows.clear();
    params.parametres.autorouting.rows.clear();
}

int Radozir::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    return rz::msgBox(text, caption, flags);
}

void Radozir::showProgress(const QByteArray& line)
{
    pageHost.showProgress(line);
}

} // namespace rz
