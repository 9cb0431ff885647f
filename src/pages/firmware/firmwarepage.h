#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace rz
{

class FirmwareHost;
class PageHost;
class Labels;
struct GatewayVersions;
enum class UpgradeFileCheck;

// The firmware page (pFirm): reads the gateway's firmware and boot versions,
// chooses a firmware file and starts the serial upgrade or the network
// upgrade of the CPU (Ethernet) board or the VoIP board.
class FirmwarePage : public QWidget
{
    Q_OBJECT
  public:
    FirmwarePage(PageHost& host, FirmwareHost& firmware, QWidget* parent = nullptr);

    static const PageDescription description;

    void sbFirmLoadClick();
    void sbFirmFileClick();
    void sbFirmUpgradeClick();
    void sbFirmUpgradeEClick();
    void sbFirmUpgradeVClick();
    // The connect routine found a unit in its boot loader on `device` and the
    // operator wants it upgraded: asks for the firmware file (odFirm) and
    // starts the serial upgrade with it; Cancel ends the road. No name or
    // version check: a boot loader cannot tell its versions.
    void upgradeUnitInBootLoader(const QString& device);
    // Asks for a missing address or login and starts the board loader for
    // the memory option ("/cpu" or "/kelp").
    void firmUpgradeIp(const QString& memoryOption);
    void applyLabels(const Labels& labels);

    std::optional<GatewayVersions> readGatewayVersion();
    UpgradeFileCheck checkUpgradeFile(const std::string& fileName);

  private:
    void message(int textLabel, int captionLabel, int flags);
    // The path of edFirmUpdate when that file exists; otherwise message 71.
    std::optional<QString> existingUpgradeFile();
    // The existing file of edFirmUpdate when its name follows the firmware
    // file rule and the gateway's boot firmware takes it; otherwise the
    // message of the first check that failed.
    std::optional<QString> gatewayUpgradeFile();
    // The identification of the gateway for a board upgrade, when it holds
    // "SW : "; otherwise message 56 (or the connect routine's own).
    std::optional<QByteArray> identifyForBoardUpgrade();

    PageHost& host_;
    FirmwareHost& firmware_;
    QGroupBox* gbFirmware_;
    QLabel* lbFirmFirm_;
    QLabel* lbFirmBoot_;
    QLabel* lbFirmUpdate_;
    QLineEdit* edFirmFirm_;
    QLineEdit* edFirmBoot_;
    QLineEdit* edFirmUpdate_;
    QPushButton* sbFirmLoad_;
    QPushButton* sbFirmFile_;
    QPushButton* sbFirmUpgrade_;
    QPushButton* sbFirmUpgradeE_;
    QPushButton* sbFirmUpgradeV_;
};

// Creates the page and describes it to the registry.
FirmwarePage* addFirmwarePage(PageRegistry& registry, PageHost& host, FirmwareHost& firmware);

// A two-line button caption: the first "%c" of the text becomes a line feed.
QString twoLineCaption(const QString& text);

} // namespace rz
