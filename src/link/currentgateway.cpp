#include "link/currentgateway.h"

#include "link/commsettingsfile.h"
#include "link/gatewaylistfile.h"
#include "link/gatewayname.h"
#include "link/login.h"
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
    QString voiceFileName() const override { return {}; }
    void setGatewayStatus(const QByteArray&) override {}
    void setMainCaption(const QString&) override {}
    void proposeFileNames(const ProposedFileNames&) override {}
    void selectVoiceRead() override {}
    void loadUnnamedDefaults() override {}
    void loadParameterFile(const Gateway&) override {}
    void loadAllDefaults() override {}
    bool offerToSaveChanges(const QString&) override { return true; }
    void forgetChanges() override {}
    void holdAsChanges() override {}
};

GatewayHost& hostOrNone(GatewayHost* host)
{
    static NoHost none;
    return host ? *host : none;
}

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
    : documentsFolder_(documentsFolder), appDataFolder_(appDataFolder),
      unnamedFile_(join(documentsFolder, "unnamed.ini")), secrets_(secrets), host_(host)
{
    // As the main window's creation leaves it until "unnamed" is selected.
    current_.name = unnamedGatewayName;
    current_.host = "__0.__0.__0.__0";
    gatewayFolder_ = documentsFolder_;
}

QString CurrentGateway::gatewayListPath() const
{
    return join(appDataFolder_, "gtws.ini");
}
QString CurrentGateway::settingsPath() const
{
    return join(appDataFolder_, "settings.ini");
}

bool CurrentGateway::isProgramFile(const QString& path) const
{
    return samePath(path, gatewayListPath()) || samePath(path, settingsPath()) ||
           samePath(path, secrets_.keyFilePath());
}

QByteArray CurrentGateway::statusTextOf(const QByteArray& gatewayName, const QByteArray& linkText)
{
    return gatewayName + " : " + linkText;
}

QString CurrentGateway::captionTextOf(const QByteArray& captionLabel, const QString& file)
{
    // The path stays as the file system gives it, whatever the language's code page holds.
    return toUi(captionLabel) + QLatin1Char(' ') + file;
}

QByteArray CurrentGateway::statusText() const
{
    return statusTextOf(current_.name, hostOrNone(host_).label(214));
}

QString CurrentGateway::captionText() const
{
    return captionTextOf(hostOrNone(host_).label(418), filePathOf(current_));
}

void CurrentGateway::beginAsUnnamed()
{
    current_ = saved_ = unnamedGateway();
}

Gateway CurrentGateway::unnamedGateway() const
{
    Gateway gateway;
    gateway.name = unnamedGatewayName;
    gateway.port = defaultTelnetPort;
    gateway.firmwarePort = defaultFirmwarePort;
    gateway.file = filePathBytes(unnamedFile_);
    return gateway;
}

QString CurrentGateway::voiceFileIn(const QString& folder) const
{
    // Named as the voice page names it when its message type changes, so
    // that every road proposes the same file for the same message.
    return join(folder, hostOrNone(host_).voiceFileName() + ".wav");
}

ProposedFileNames CurrentGateway::unnamedFileNames() const
{
    ProposedFileNames names;
    names.logFile = join(documentsFolder_, "LOG file.txt");
    names.callFile = join(documentsFolder_, "Call data.txt");
    names.statFile = join(documentsFolder_, "Statistics.txt");
    names.tracFile = join(documentsFolder_, "Tracing.txt");
    names.dynamicClipFile = join(documentsFolder_, "ClipRouting.txt");
    names.voiceFile = voiceFileIn(documentsFolder_);
    return names;
}

Gateway CurrentGateway::resetToUnnamedGateway()
{
    GatewayHost& host = hostOrNone(host_);
    current_ = unnamedGateway();
    // The gateway left behind is gone for good: a later Disconnect, which
    // brings the saved gateway back, must not make it current again.
    saved_ = current_;
    host.setGatewayStatus(statusText());
    host.setMainCaption(captionText());
    gatewayFolder_ = documentsFolder_;
    host.proposeFileNames(unnamedFileNames());
    host.loadUnnamedDefaults();
    CommSettingsFile(settingsPath()).writeGatewayName(unnamedGatewayName);
    return current_;
}

Gateway CurrentGateway::selectGateway(const QByteArray& name)
{
    GatewayHost& host = hostOrNone(host_);
    GatewayListFile list(gatewayListPath(), secrets_);
    if (!list.accessible())
        return current_;
    const bool unnamed = name == unnamedGatewayName;
    if (!unnamed && (name == "0" || !list.contains(name)))
        return resetToUnnamedGateway();

    if (unnamed) {
        current_.username.clear();
        current_.password.clear();
        current_.file = filePathBytes(unnamedFile_);
    } else {
        current_ = listedGateway(list, name);
    }
    host.setGatewayStatus(statusText());
    host.setMainCaption(captionText());
    CommSettingsFile(settingsPath()).writeGatewayName(current_.name);

    const QFileInfo file(filePathOf(current_));
    QDir().mkdir(file.absolutePath());
    gatewayFolder_ = file.absoluteDir().exists() ? file.absolutePath() : documentsFolder_;

    // The voice page proposes its file from the gateway made current.
    host.selectVoiceRead();
    host.proposeFileNames(fileNamesIn(gatewayFolder_));

    if (file.exists())
        host.loadParameterFile(current_);
    else
        host.loadAllDefaults();
    saved_ = current_;
    return current_;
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
    names.voiceFile = voiceFileIn(folder);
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
    const bool current = sameGateway(current_.name, oldName);
    const bool saved = sameGateway(saved_.name, oldName);
    if (!current && !saved)
        return;
    GatewayListFile list(gatewayListPath(), secrets_);
    if (!list.accessible())
        return;
    // Neither the current gateway nor a later Disconnect may bring back a
    // gateway the list lost, nor write into its folder.
    if (!list.contains(newName)) {
        if (current) {
            resetToUnnamedGateway();
            return;
        }
        // "unnamed" stands in for one connection: it and the pages stay.
        saved_ = unnamedGateway();
        CommSettingsFile(settingsPath()).writeGatewayName(unnamedGatewayName);
        return;
    }
    const Gateway listed = listedGateway(list, newName);
    Gateway next = listed;
    bool load = false;
    bool moved = false;
    if (current) {
        const QString file = filePathOf(listed);
        moved = !samePath(filePathOf(current_), file);
        load = moved && QFileInfo::exists(file);
        // Changes that could not be saved stay with the file they came from,
        // to be corrected and saved there.
        if (load && !hostOrNone(host_).offerToSaveChanges(filePathOf(current_))) {
            next.file = current_.file;
            load = moved = false;
        }
    }
    if (saved)
        saved_ = next;
    if (current) {
        makeCurrent(next, true);
        if (load)
            loadPagesOf(listed);
        else if (moved)
            // The new file does not hold the pages yet: what they hold is
            // for the next save, and no road may drop it unasked.
            hostOrNone(host_).holdAsChanges();
    }
    CommSettingsFile(settingsPath()).writeGatewayName(listed.name);
}

void CurrentGateway::moveParameterFile(const QByteArray& file)
{
    if (current_.name == unnamedGatewayName)
        unnamedFile_ = QFile::decodeName(file);
    else
        GatewayListFile(gatewayListPath(), secrets_).setFile(current_.name, file);
    Gateway moved = current_;
    moved.file = file;
    if (sameGateway(saved_.name, moved.name))
        saved_.file = file;
    makeCurrent(moved, false);
}

void CurrentGateway::beginUnnamedConnection()
{
    GatewayHost& host = hostOrNone(host_);
    replaced_ = current_;
    current_ = unnamedGateway();
    host.setMainCaption(captionText());
    host.setGatewayStatus(statusText());
    gatewayFolder_ = documentsFolder_;
    host.proposeFileNames(unnamedFileNames());
}

void CurrentGateway::endUnnamedConnection(bool connected)
{
    // A connect that did not come about leaves the gateway as it found it.
    if (replaced_ && !connected)
        makeCurrent(*replaced_, true);
    replaced_.reset();
}

void CurrentGateway::takeAddressEntry(const AddressEntry& entry)
{
    rz::takeAddressEntry(current_, entry);
}

void CurrentGateway::takeLogin(const QByteArray& username, const QByteArray& password)
{
    current_.username = username;
    current_.password = password;
}

void CurrentGateway::takePhoneNumber(const QByteArray& number)
{
    current_.phoneNumber = number;
}

bool CurrentGateway::returnLoadsAnotherFile() const
{
    return !sameGateway(current_.name, saved_.name) || !samePath(filePathOf(current_), filePathOf(saved_));
}

void CurrentGateway::comeBackAfterDisconnect()
{
    // The pages hold the configuration of the file the window names.
    const bool another = returnLoadsAnotherFile();
    // Changes that could not be saved keep the gateway they came from
    // current, so that the operator can correct them and save them there.
    if (another && !hostOrNone(host_).offerToSaveChanges(filePathOf(current_)))
        return;
    makeCurrent(saved_, false);
    if (another)
        loadPagesOf(current_);
}

void CurrentGateway::makeCurrent(const Gateway& gateway, bool showStatus)
{
    GatewayHost& host = hostOrNone(host_);
    current_ = gateway;
    if (showStatus)
        host.setGatewayStatus(statusText());
    host.setMainCaption(captionText());
    // Names the operator may have typed stay while the folder does.
    const QFileInfo file(filePathOf(current_));
    const QString folder = file.absoluteDir().exists() ? file.absolutePath() : documentsFolder_;
    if (samePath(folder, gatewayFolder_))
        return;
    gatewayFolder_ = folder;
    host.proposeFileNames(fileNamesIn(folder));
}

void CurrentGateway::loadPagesOf(const Gateway& gateway)
{
    GatewayHost& host = hostOrNone(host_);
    if (QFileInfo::exists(filePathOf(gateway)))
        host.loadParameterFile(gateway);
    else
        host.loadAllDefaults();
    host.forgetChanges();
}

QByteArray CurrentGateway::parameterFileOf(const QByteArray& name, const QByteArray& stored) const
{
    // Save writes the configuration there: it must never be one of the program's own files.
    if (!stored.isEmpty() && !isProgramFile(QFile::decodeName(stored)))
        return stored;
    if (gatewayNameProblem(name) != GatewayNameProblem::None)
        return filePathBytes(unnamedFile_);
    const QString folderName = toUi(name);
    return filePathBytes(join(join(documentsFolder_, folderName), folderName + ".ini"));
}

} // namespace rz
