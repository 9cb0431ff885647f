/*
 * Builds the firmware page and runs its upgrades as chains of checks, where the first failed check
 * ends the click. The serial and the CPU board upgrade share gatewayUpgradeFile, which tests the
 * file, its name and the gateway's boot version in that order; the VoIP board upgrade wants an
 * existing .out file and an identification that supports it. Versions are read over the link, so
 * reading comes first, and a connected link is given up before a loader starts. The chosen path
 * lives in edFirmUpdate_, which the network upgrades read once more when they build the loader's
 * words.
 */
#include "pages/firmware/firmwarepage.h"

#include "firmware/serial/upgradecheck.h"
#include "firmware/ui/boardupgrade.h"
#include "firmware/ui/serialupgrade.h"
#include "link/link.h"
#include "link/login.h"
#include "pages/firmware/firmwarehost.h"
#include "pages/interface/pagehost.h"
#include "platform/textcodec.h"
#include "platform/userfolders.h"
#include "texts/labels.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{
// Except for kBusyLoading, these are indices into Labels that message() looks up when a box is
// shown, so the text follows the labels the host holds at that moment.
constexpr int kCaptionError = 47;
constexpr int kCaptionInformation = 54;
constexpr int kNoVersions = 56;
constexpr int kVersionsRead = 61;
constexpr int kNoFile = 71;
constexpr int kBadFileName = 747;
constexpr int kRefusedFile = 799;
constexpr int kVersionNotNumber = 800;
constexpr int kOldVoipFirmware = 760;
// Goes to showBusy, not to message().
constexpr int kBusyLoading = 3;

// The filter of odFirm.
QString firmwareFileFilter()
{
    // Two filters in Qt's notation, parted by the double semicolon, so the dialog offers .hex and
    // .out files separately.
    return QStringLiteral("Firmware file(*.hex) (*.hex);;Firmware file(*.out) (*.out)");
}
} // namespace

const PageDescription FirmwarePage::description{.topic = 19, .labelStep = 5};

// The page is created without a parent, and the registry's callback captures the bare pointer, so
// the page has to live as long as the registry may call it.
FirmwarePage* addFirmwarePage(PageRegistry& registry, PageHost& host, FirmwareHost& firmware)
{
    auto* page = new FirmwarePage(host, firmware);
    registry.add(page, FirmwarePage::description,
                 [page](const Labels& labels) { page->applyLabels(labels); });
    return page;
}

QString twoLineCaption(const QString& text)
{
    QString caption = text;
    // In "Upgrade firmware%cthrough COM : " the marker is found at 16, and its two characters give
    // way to one line feed. A translation without the marker passes unchanged, and a second marker
    // would stay as text.
    const qsizetype at = caption.indexOf(QStringLiteral("%c"));
    if (at >= 0)
        caption.replace(at, 2, QChar('\n'));
    return caption;
}

FirmwarePage::FirmwarePage(PageHost& host, FirmwareHost& firmware, QWidget* parent)
    : QWidget(parent), host_(host), firmware_(firmware)
{
    setObjectName(QStringLiteral("pFirm"));
    gbFirmware_ = new QGroupBox(this);
    gbFirmware_->setObjectName(QStringLiteral("gbFirmware"));
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    lbFirmFirm_ = new QLabel(gbFirmware_);
    lbFirmBoot_ = new QLabel(gbFirmware_);
    lbFirmUpdate_ = new QLabel(gbFirmware_);
    named(lbFirmFirm_, "lbFirmFirm");
    named(lbFirmBoot_, "lbFirmBoot");
    named(lbFirmUpdate_, "lbFirmUpdate");
    edFirmFirm_ = new QLineEdit(gbFirmware_);
    edFirmBoot_ = new QLineEdit(gbFirmware_);
    edFirmUpdate_ = new QLineEdit(gbFirmware_);
    named(edFirmFirm_, "edFirmFirm");
    named(edFirmBoot_, "edFirmBoot");
    named(edFirmUpdate_, "edFirmUpdate");
    // The version fields are filled only by sbFirmLoadClick. The file field stays open to typing,
    // so its text is tested again on each upgrade click and not just when the dialog sets it.
    edFirmFirm_->setReadOnly(true);
    edFirmBoot_->setReadOnly(true);
    // These captions last until applyLabels runs at the end of the constructor; only the "..." of
    // sbFirmFile_ stays.
    sbFirmLoad_ = new QPushButton(QStringLiteral("Load from gateway"), gbFirmware_);
    sbFirmFile_ = new QPushButton(QStringLiteral("..."), gbFirmware_);
    sbFirmUpgrade_ = new QPushButton(QStringLiteral("Upgrade firmware"), gbFirmware_);
    sbFirmUpgradeE_ = new QPushButton(QStringLiteral("Upgrade firmware ETHERNET"), gbFirmware_);
    sbFirmUpgradeV_ = new QPushButton(QStringLiteral("Upgrade firmware VOIP"), gbFirmware_);
    named(sbFirmLoad_, "sbFirmLoad");
    named(sbFirmFile_, "sbFirmFile");
    named(sbFirmUpgrade_, "sbFirmUpgrade");
    named(sbFirmUpgradeE_, "sbFirmUpgradeE");
    named(sbFirmUpgradeV_, "sbFirmUpgradeV");

    auto* grid = new QGridLayout(gbFirmware_);
    grid->addWidget(lbFirmFirm_, 0, 0);
    grid->addWidget(edFirmFirm_, 0, 1);
    grid->addWidget(lbFirmBoot_, 1, 0);
    grid->addWidget(edFirmBoot_, 1, 1);
    // Spans rows 0 and 1, since one read fills both version fields.
    grid->addWidget(sbFirmLoad_, 0, 2, 2, 1);
    grid->addWidget(lbFirmUpdate_, 2, 0);
    grid->addWidget(edFirmUpdate_, 2, 1);
    grid->addWidget(sbFirmFile_, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbFirmUpgrade_);
    buttons->addWidget(sbFirmUpgradeE_);
    buttons->addWidget(sbFirmUpgradeV_);
    grid->addLayout(buttons, 3, 0, 1, 3);
    auto* page = new QVBoxLayout(this);
    page->addWidget(gbFirmware_);
    page->addStretch(1);

    connect(sbFirmLoad_, &QPushButton::clicked, this, &FirmwarePage::sbFirmLoadClick);
    connect(sbFirmFile_, &QPushButton::clicked, this, &FirmwarePage::sbFirmFileClick);
    connect(sbFirmUpgrade_, &QPushButton::clicked, this, &FirmwarePage::sbFirmUpgradeClick);
    connect(sbFirmUpgradeE_, &QPushButton::clicked, this, &FirmwarePage::sbFirmUpgradeEClick);
    connect(sbFirmUpgradeV_, &QPushButton::clicked, this, &FirmwarePage::sbFirmUpgradeVClick);
    // Has to come after the widgets are created, because it writes to them through the member
    // pointers.
    applyLabels(host_.labels());
}

// Runs from the constructor and again through the registry's callback, so it sets texts only and
// leaves the versions and the chosen file alone.
void FirmwarePage::applyLabels(const Labels& labels)
{
    gbFirmware_->setTitle(uiLabel(labels, 129, QStringLiteral("Firmware")));
    lbFirmFirm_->setText(uiLabel(labels, 130, QStringLiteral("Firmware version : ")));
    lbFirmBoot_->setText(uiLabel(labels, 131, QStringLiteral("Bootware version : ")));
    lbFirmUpdate_->setText(uiLabel(labels, 132, QStringLiteral("Firmware file : ")));
    sbFirmUpgrade_->setText(
        twoLineCaption(uiLabel(labels, 133, QStringLiteral("Upgrade firmware%cthrough COM : "))));
    sbFirmUpgradeE_->setText(
        twoLineCaption(uiLabel(labels, 765, QStringLiteral("Upgrade firmware%cthrough Ethernet"))));
    sbFirmUpgradeV_->setText(
        twoLineCaption(uiLabel(labels, 766, QStringLiteral("Upgrade firmware%cfor thin VoIP card"))));
    sbFirmLoad_->setText(uiLabel(labels, 128, QStringLiteral("Load from gate")));
}

void FirmwarePage::message(int textLabel, int captionLabel, int flags)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[textLabel], labels[captionLabel], flags);
}

// Connects, asks for the identification and parses the versions out of it. An empty result means
// that one of these steps failed; a failed connect returns before the busy display is shown and
// adds no message here. The link is not closed on success, so a caller that needs the port must
// disconnect.
std::optional<GatewayVersions> FirmwarePage::readGatewayVersion()
{
    if (!host_.connectLink(0))
        return std::nullopt;
    host_.showBusy(kBusyLoading);
    const std::optional<QByteArray> text = firmware_.identify();
    std::optional<GatewayVersions> versions;
    if (text)
        versions = versionsFromIdentification(text->toStdString());
    // A gateway that could not be identified leaves versions empty too, so this one test covers
    // it.
    if (!versions) {
        message(kNoVersions, kCaptionError, mb::Ok | mb::IconError);
        // Every way out after showBusy has to pass a hideBusy, this early return included.
        host_.hideBusy();
        return std::nullopt;
    }
    host_.hideBusy();
    return versions;
}

// Compares the file name with the boot version, not with the firmware version. NotRead says that
// no comparison took place because the gateway gave no versions.
UpgradeFileCheck FirmwarePage::checkUpgradeFile(const std::string& fileName)
{
    const std::optional<GatewayVersions> versions = readGatewayVersion();
    if (!versions)
        return UpgradeFileCheck::NotRead;
    // Without rz:: the name would find this member function, which takes a single argument.
    return rz::checkUpgradeFile(fileName, versions->boot);
}

void FirmwarePage::sbFirmLoadClick()
{
    const std::optional<GatewayVersions> versions = readGatewayVersion();
    // A failed read leaves both fields with what they showed before.
    if (!versions)
        return;
    edFirmFirm_->setText(toUi(QByteArray::fromStdString(versions->firmware)));
    edFirmBoot_->setText(toUi(QByteArray::fromStdString(versions->boot)));
    message(kVersionsRead, kCaptionInformation, mb::Ok | mb::IconInformation);
}

void FirmwarePage::sbFirmFileClick()
{
    const QString name =
        openFileName(host_.mainWindow(), QString(), edFirmUpdate_->text(), firmwareFileFilter());
    if (name.isEmpty())
        return;
    const QFileInfo file(name);
    // Only .hex names face the name rule here; the ending of an .out file is tested on the VoIP
    // click. suffix() is the part after the last dot, so "a.b.Hex" counts as HEX. A refused name
    // leaves the earlier path in the field.
    if (file.suffix().toUpper() == QStringLiteral("HEX") &&
        !firmwareFileNameOk(QFile::encodeName(file.fileName()).toStdString())) {
        message(kBadFileName, kCaptionError, mb::Ok | mb::IconError);
        return;
    }
    edFirmUpdate_->setText(name);
}

std::optional<QString> FirmwarePage::existingUpgradeFile()
{
    const QString path = edFirmUpdate_->text();
    // isFile() also turns down a folder, which a plain existence test would let through.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        message(kNoFile, kCaptionError, mb::Ok | mb::IconError);
        return std::nullopt;
    }
    return path;
}

// Goes from local to remote tests: the gateway is contacted only for a file that exists and has a
// fitting name.
std::optional<QString> FirmwarePage::gatewayUpgradeFile()
{
    const std::optional<QString> path = existingUpgradeFile();
    if (!path)
        return std::nullopt;
    // Both the name rule and the version check get the bare file name, without its folder.
    const std::string name = QFile::encodeName(QFileInfo(*path).fileName()).toStdString();
    if (!firmwareFileNameOk(name)) {
        message(kBadFileName, kCaptionError, mb::Ok | mb::IconError);
        return std::nullopt;
    }
    switch (checkUpgradeFile(name)) {
    case UpgradeFileCheck::Refused:
        message(kRefusedFile, kCaptionError, mb::Ok | mb::IconError);
        return std::nullopt;
    case UpgradeFileCheck::NotANumber:
        // A version that cannot be read cannot be judged: the file is not sent.
        message(kVersionNotNumber, kCaptionError, mb::Ok | mb::IconError);
        return std::nullopt;
    // No box here: readGatewayVersion has already reported a failed identification.
    case UpgradeFileCheck::NotRead:
        return std::nullopt;
    case UpgradeFileCheck::Accepted:
        break;
    }
    return path;
}

void FirmwarePage::sbFirmUpgradeClick()
{
    const std::optional<QString> path = gatewayUpgradeFile();
    if (!path)
        return;
    QString device = firmware_.configuredPort();
    // The version check may have left the link connected. It is closed before the port search or
    // the serial upgrade, which need the port for themselves.
    if (host_.link().record().connected)
        firmware_.disconnect(true);
    if (device.isEmpty()) {
        device = firmware_.findGatewayPort();
        if (device.isEmpty())
            return;
    }
    firmware_.serialUpgrade().start(device, *path);
}

void FirmwarePage::upgradeUnitInBootLoader(const QString& device)
{
    const QString current = edFirmUpdate_->text();
    // A file already chosen is offered again; otherwise the dialog starts with the pattern *.hex.
    // The pattern is appended directly, so documentsFolder() must end with a separator.
    const QString preset = !current.isEmpty() && QFileInfo(current).isFile()
                               ? current
                               : documentsFolder() + QStringLiteral("*.hex");
    const QString name = openFileName(host_.mainWindow(), QString(), preset, firmwareFileFilter());
    if (name.isEmpty())
        return;
    edFirmUpdate_->setText(name);
    firmware_.serialUpgrade().start(device, name);
}

// Returns the raw identification instead of parsed versions, because voipUpgradeSupported judges
// the text itself; the Ethernet click only asks whether there is one.
std::optional<QByteArray> FirmwarePage::identifyForBoardUpgrade()
{
    if (!host_.connectLink(0))
        return std::nullopt;
    host_.showBusy(kBusyLoading);
    const std::optional<QByteArray> text = firmware_.identify();
    if (!text || !text->contains("SW : ")) {
        message(kNoVersions, kCaptionError, mb::Ok | mb::IconError);
        host_.hideBusy();
        return std::nullopt;
    }
    host_.hideBusy();
    return text;
}

void FirmwarePage::sbFirmUpgradeEClick()
{
    // Only the verdict is used here, as firmUpgradeIp takes the path from edFirmUpdate_.
    if (!gatewayUpgradeFile())
        return;
    // No firmware version limit applies to the CPU board.
    if (!identifyForBoardUpgrade())
        return;
    if (host_.link().record().connected) {
        firmware_.disconnectKeepingGateway();
        // The reconnect after the upgrade goes to this gateway without asking.
        firmware_.setKeepGatewayOnConnect(true);
    }
    firmUpgradeIp(QStringLiteral("/cpu"));
}

void FirmwarePage::sbFirmUpgradeVClick()
{
    const std::optional<QString> path = existingUpgradeFile();
    if (!path)
        return;
    // The four characters include the dot: "card.out" gives ".OUT" and passes, while "about" gives
    // "BOUT" and is refused.
    if (QFileInfo(*path).fileName().toUpper().right(4) != QStringLiteral(".OUT")) {
        message(kBadFileName, kCaptionError, mb::Ok | mb::IconError);
        return;
    }
    const std::optional<QByteArray> identification = identifyForBoardUpgrade();
    if (!identification)
        return;
    if (!voipUpgradeSupported(identification->toStdString())) {
        message(kOldVoipFirmware, kCaptionInformation, mb::Ok | mb::IconInformation);
        return;
    }
    if (host_.link().record().connected) {
        // The flag is read before the disconnect and written back after it, so this upgrade leaves
        // it as it was, whereas the Ethernet upgrade sets it.
        const bool keep = firmware_.keepGatewayOnConnect();
        firmware_.disconnectKeepingGateway();
        firmware_.setKeepGatewayOnConnect(keep);
    }
    firmUpgradeIp(QStringLiteral("/kelp"));
}

// Hands the loader six words in fixed order: an empty one, /write, the memory option, host:port,
// user:password and the file path. The callers have checked the file and given up the link by
// then.
void FirmwarePage::firmUpgradeIp(const QString& memoryOption)
{
    // A reference, so that the words below are built from what takeAddressEntry stored; a copy
    // would still hold the empty fields.
    const Gateway& gateway = firmware_.currentGateway();
    if (gateway.host.isEmpty() || gateway.username.isEmpty() || gateway.password.isEmpty()) {
        const std::optional<AddressEntry> entry = firmware_.askAddress(gateway);
        // Cancel and an entry lacking host, user name or password end the upgrade alike, before
        // anything is stored.
        if (!entry || entry->host.isEmpty() || entry->username.isEmpty() || entry->password.isEmpty())
            return;
        // As the connect takes it: each port falls back on its own.
        firmware_.takeAddressEntry(*entry);
    }
    // The loader takes the login bytes as they are.
    const QStringList words{QString(),
                            QStringLiteral("/write"),
                            memoryOption,
                            QString::fromLatin1(gateway.host) + QLatin1Char(':') +
                                QString::number(gateway.firmwarePort),
                            QString::fromLatin1(gateway.username + ':' + gateway.password),
                            edFirmUpdate_->text()};
    firmware_.boardUpgrade().start(words);
}

} // namespace rz
