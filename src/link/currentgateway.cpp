#include "link/currentgateway.h"

#include "link/commsettingsfile.h"
#include "link/gatewaylistfile.h"
#include "link/gatewayname.h"
#include "platform/secretstore.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFileInfo>

namespace rz
{

namespace
{
// A host interface that does nothing, for a state built without a window.
class NoHost final : public GatewayHost
{
  public:
    QByteArray label(int) const override { return {}; }
    QByteArray labelOrDefault(int, const QByteArray& fallback) const override { return fallback; }
    int voiceTypeIndex() const override { return 0; }
    void setGatewayStatus(const QByteArray&) override {}
    void setMainCaption(const QByteArray&) override {}
    void proposeFileNames(const ProposedFileNames&) override {}
    void selectVoiceRead() override {}
    void loadUnnamedDefaults() override {}
    void loadParameterFile(const Gateway&) override {}
    void loadAllDefaults() override {}
};

GatewayHost& hostOrNone(GatewayHost* host)
{
    static NoHost none;
    return host ? *host : none;
}

struct VoiceLabel {
    int label;
    const char* fallback;
};
constexpr VoiceLabel kVoiceLabels[] = {
    {185, "Disa"},        {186, "Hello"},        {187, "Mobility extension"},
    {176, "Dial number"}, {189, "Text message"}, {190, "Activated"},
    {191, "Deactivated"}, {192, "Hold"},         {193, "Back"}};

QString join(const QString& folder, const QString& file)
{
    return QDir(folder).filePath(file);
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Section names of gtws.ini match without regard to letter case.
bool sameGateway(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CurrentGateway::CurrentGateway(const QString& documentsFolder, const QString& appDataFolder,
                               SecretStore& secrets, GatewayHost* host)
    : documentsFolder_(documentsFolder), appDataFolder_(appDataFolder), secrets_(secrets), host_(host)
{
    // As the main window's creation leaves it until "unnamed" is selected.
    currentGateway.name = unnamedGatewayName;
    currentGateway.host = "__0.__0.__0.__0";
    gatewayFolder = documentsFolder_;
}

QString CurrentGateway::defaultParamFile() const
{
    return join(documentsFolder_, "unnamed.ini");
}
QString CurrentGateway::gatewayListPath() const
{
    return join(appDataFolder_, "gtws.ini");
}
QString CurrentGateway::settingsPath() const
{
    return join(appDataFolder_, "settings.ini");
}

Gateway CurrentGateway::unnamedGateway() const
{
    Gateway gateway;
    gateway.name = unnamedGatewayName;
    gateway.port = defaultTelnetPort;
    gateway.firmwarePort = defaultFirmwarePort;
    gateway.file = filePathBytes(defaultParamFile());
    return gateway;
}

QByteArray CurrentGateway::voiceName() const
{
    const GatewayHost& host = hostOrNone(host_);
    const int item = host.voiceTypeIndex();
    if (item < 0 || item >= int(std::size(kVoiceLabels)))
        return {};
    return host.labelOrDefault(kVoiceLabels[item].label, kVoiceLabels[item].fallback);
}

ProposedFileNames CurrentGateway::unnamedFileNames() const
{
    ProposedFileNames names;
    names.logFile = join(documentsFolder_, "LOG file.txt");
    names.callFile = join(documentsFolder_, "Call data.txt");
    names.statFile = join(documentsFolder_, "Statistics.txt");
    names.tracFile = join(documentsFolder_, "Tracing.txt");
    names.dynamicClipFile = join(documentsFolder_, "ClipRouting.txt");
    names.voiceFile = join(documentsFolder_, toUi(voiceName()) + ".wav");
    return names;
}

Gateway CurrentGateway::resetToUnnamedGateway()
{
    GatewayHost& host = hostOrNone(host_);
    currentGateway = unnamedGateway();
    // The gateway left behind is gone for good: a later Disconnect, which
    // brings the saved gateway back, must not make it current again.
    savedGateway = currentGateway;
    host.setGatewayStatus(statusText(currentGateway.name));
    host.setMainCaption(captionText(currentGateway.file));
    gatewayFolder = documentsFolder_;
    host.proposeFileNames(unnamedFileNames());
    host.loadUnnamedDefaults();
    CommSettingsFile(settingsPath()).writeGatewayName(unnamedGatewayName);
    return currentGateway;
}

Gateway CurrentGateway::selectGateway(const QByteArray& name, Gateway record)
{
    GatewayHost& host = hostOrNone(host_);
    GatewayListFile list(gatewayListPath(), secrets_);
    if (!list.accessible())
        return record;
    const bool unnamed = name == unnamedGatewayName;
    if (!unnamed && (name == "0" || !list.contains(name)))
        return resetToUnnamedGateway();

    if (unnamed) {
        record.username.clear();
        record.password.clear();
        record.file = filePathBytes(defaultParamFile());
    } else {
        record = listedGateway(list, name);
    }
    host.setGatewayStatus(statusText(record.name));
    host.setMainCaption(captionText(record.file));
    CommSettingsFile(settingsPath()).writeGatewayName(record.name);

    const QFileInfo file(filePathOf(record));
    QDir().mkdir(file.absolutePath());
    gatewayFolder = file.absoluteDir().exists() ? file.absolutePath() : documentsFolder_;

    host.selectVoiceRead();
    host.proposeFileNames(fileNamesIn(gatewayFolder));

    if (file.exists())
        host.loadParameterFile(record);
    else
        host.loadAllDefaults();
    savedGateway = record;
    return record;
}

ProposedFileNames CurrentGateway::fileNamesIn(const QString& folder) const
{
    ProposedFileNames names;
    names.logFile = join(folder, "Log file.txt");
    names.callFile = join(folder, "Call data.txt");
    names.statFile = join(folder, "Statistics.txt");
    names.tracFile = join(folder, "Tracing.txt");
    names.testCallFile = join(folder, "Test calls.txt");
    names.dynamicClipFile = join(folder, "ClipRouting.txt");
    names.voiceFile = join(folder, toUi(voiceName()) + ".wav");
    return names;
}

Gateway CurrentGateway::listedGateway(GatewayListFile& list, const QByteArray& name)
{
    Gateway gateway = list.readGateway(name);
    gateway.file = parameterFileOf(name, gateway.file);
    return gateway;
}

void CurrentGateway::followList(const QByteArray& oldName, const QByteArray& newName)
{
    const bool current = sameGateway(currentGateway.name, oldName);
    const bool saved = sameGateway(savedGateway.name, oldName);
    if (!current && !saved)
        return;
    GatewayListFile list(gatewayListPath(), secrets_);
    if (!list.accessible())
        return;
    // Neither the current gateway nor a later Disconnect may bring back a
    // gateway the list lost, nor write into its folder.
    if (!list.contains(newName)) {
        resetToUnnamedGateway();
        return;
    }
    const Gateway listed = listedGateway(list, newName);
    if (saved)
        savedGateway = listed;
    if (current)
        makeCurrent(listed, true);
    CommSettingsFile(settingsPath()).writeGatewayName(listed.name);
}

void CurrentGateway::moveParameterFile(const QByteArray& file)
{
    if (currentGateway.name != unnamedGatewayName)
        GatewayListFile(gatewayListPath(), secrets_).setFile(currentGateway.name, file);
    Gateway moved = currentGateway;
    moved.file = file;
    if (sameGateway(savedGateway.name, moved.name))
        savedGateway.file = file;
    makeCurrent(moved, false);
}

Gateway CurrentGateway::beginUnnamedConnection()
{
    const Gateway replaced = currentGateway;
    GatewayHost& host = hostOrNone(host_);
    currentGateway = unnamedGateway();
    host.setMainCaption(captionText(currentGateway.file));
    host.setGatewayStatus(statusText(currentGateway.name));
    gatewayFolder = documentsFolder_;
    host.proposeFileNames(unnamedFileNames());
    return replaced;
}

void CurrentGateway::makeCurrent(const Gateway& gateway, bool showStatus)
{
    GatewayHost& host = hostOrNone(host_);
    currentGateway = gateway;
    if (showStatus)
        host.setGatewayStatus(statusText(currentGateway.name));
    host.setMainCaption(captionText(currentGateway.file));
    // Names the operator may have typed stay while the folder does.
    const QFileInfo file(filePathOf(currentGateway));
    const QString folder = file.absoluteDir().exists() ? file.absolutePath() : documentsFolder_;
    if (samePath(folder, gatewayFolder))
        return;
    gatewayFolder = folder;
    host.proposeFileNames(fileNamesIn(folder));
}

QByteArray CurrentGateway::statusText(const QByteArray& name) const
{
    return name + " : " + hostOrNone(host_).label(214);
}

QByteArray CurrentGateway::captionText(const QByteArray& file) const
{
    return hostOrNone(host_).label(418) + " " + fromUi(QFile::decodeName(file));
}

QByteArray CurrentGateway::parameterFileOf(const QByteArray& name, const QByteArray& stored) const
{
    // Save writes the configuration there: it must never be one of the program's own files.
    const QString path = QFile::decodeName(stored);
    const bool usable = !stored.isEmpty() && !samePath(path, gatewayListPath()) &&
                        !samePath(path, settingsPath()) && !samePath(path, secrets_.keyFilePath());
    if (usable)
        return stored;
    if (gatewayNameProblem(name) != GatewayNameProblem::None)
        return filePathBytes(defaultParamFile());
    const QString folderName = toUi(name);
    return filePathBytes(join(join(documentsFolder_, folderName), folderName + ".ini"));
}

} // namespace rz
