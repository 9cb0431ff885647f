#pragma once

#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/gatewayhost.h"
#include "link/link.h"
#include "link/ui/linkdialogs.h"
#include "link/ui/modemdialogs.h"
#include "monitor/recordpages.h"
#include "pages/gsm/callgrouppages.h"
#include "pages/gsm/gsmpages.h"
#include "pages/interface/interfacepages.h"
#include "pages/interface/pageregistry.h"
#include "pages/routing/routingpages.h"
#include "params/gatewayidentity.h"
#include "params/paramfile.h"
#include "params/parammessages.h"
#include "params/paramstate.h"
#include "platform/secretstore.h"
#include "shell/connectcommands.h"
#include "shell/mainfirmwarehost.h"
#include "shell/mainpagehost.h"
#include "shell/mainvoicehost.h"
#include "shell/monitorpages.h"
#include "shell/resettopics.h"
#include "shell/shell.h"
#include "shell/wholeconfig.h"

#include <QList>

namespace rz
{

class BufferPage;
class ConfigPage;
class DiagnosticsPage;
class FirmwarePage;
class VoicePage;

// The running program: the shell's windows and the link, gateway list,
// parameter record and pages they work on, created once and wired together.
// Tests build one over a temporary program folder like the program does.
class Radozir : public GatewayHost, public ParamMessages, public LinkUi
{
  public:
    // `programFolder` stands in for the folder of the program's own files;
    // empty for the real one.
    explicit Radozir(const QString& programFolder = QString());
    ~Radozir() override;
    Radozir(const Radozir&) = delete;
    Radozir& operator=(const Radozir&) = delete;

    MainWindow& mainWindow() { return shell.mainWindow(); }
    // The program's run is over: no worker runs on (each stopped within its
    // bound), and a link or port still open is closed.
    void endRun();

    // GatewayHost
    QByteArray label(int number) const override;
    QString voiceFileName() const override;
    void setGatewayStatus(const QByteArray& text) override;
    void setMainCaption(const QString& text) override;
    void proposeFileNames(const ProposedFileNames& names) override;
    void selectVoiceRead() override;
    void loadUnnamedDefaults() override;
    void loadParameterFile(const Gateway& gateway) override;
    void loadAllDefaults() override;
    bool offerToSaveChanges(const QString& file) override;
    void forgetChanges() override;
    void holdAsChanges() override;

    // ParamMessages
    QByteArray labelOrDefault(int number, const QByteArray& fallback) const override;
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override;

    // LinkUi
    void showProgress(const QByteArray& line) override;
    void showStillSending(bool sending) override;
    void showRestUnderway(RestKind kind, bool underway) override;
    void showRestWait(RestKind kind, std::function<void()> cancel) override;
    void endRestWait() override;

    Shell shell;

  private:
    const Labels* labels_;
    // What the status bar's last panel says of the link's read-off.
    bool stillSending_ = false;
    std::optional<RestKind> restUnderway_;
    void showReadOffStatus();

  public:
    Link link;
    SecretStore secrets;
    CurrentGateway gateways;
    LinkDialogs linkDialogs;
    ConnectCommands connect;
    ResetTopics resets;
    ModemDialogs modems;
    GatewayIdentity identity;
    ParamState params;
    ParamFile paramFile;
    MainPageHost pageHost;
    PageRegistry registry;
    InterfacePages pages;
    MainFirmwareHost firmwareHost;
    FirmwarePage* firmwarePage = nullptr;
    DiagnosticsPage* diagnostics = nullptr;
    MainVoiceHost voiceHost;
    VoicePage* voicePage = nullptr;
    GsmPages gsmPages;
    RoutingPages routingPages;
    CallGroupPages callGroupPages;
    BufferPage* bufferPage = nullptr;
    WholeConfig whole;
    RecordPages recordPages;
    MonitorPages monitor;

  private:
    void installHooks();
    void addBufferPage();
    // The sections of `masks` that no page of the registry fills.
    int sectionsWithoutPage(int masks) const;
};

} // namespace rz
