#pragma once

#include "pages/interface/configpage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace rz
{

class PageExchange;
class SpinEdit;
class Tlabels;

// The System page (pSystem): IP settings, CDR mode and gate ID, general
// selection of SIM, numbers for remote control, the protocol the gateway is
// configured for, automatic log-out of the GSM modules, the moves to summer
// and winter time, the PIN and the port for upgrading the firmware.
class SystemPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit SystemPage(PageHost& host, QWidget* parent = nullptr);

    bool systemLoad();
    bool systemSave();
    bool systemValid();
    void systemSaveFile();
    void systemLoadFile();

    bool pageLoad() override { return systemLoad(); }
    bool pageSave() override { return systemSave(); }
    bool pageValid() override { return systemValid(); }
    void pageSaveFile() override { systemSaveFile(); }
    void pageLoadFile() override { systemLoadFile(); }

    void sbSystemLoadClick() { loadFromGateClick(); }
    void sbSystemSaveClick() { saveToGateClick(); }
    void sbSystemDefaultClick() { defaultsClick(); }
    void sbSystemSaveFileClick() { saveToFileClick(); }

    void cbSystemLogClick();
    void cbSystemEnableClick();
    void cbSystemUpgradeClick();
    void edSystemWChange();
    void edSystemSChange();
    void edSystemPinChange();
    void checkSummerWinterDates(QLineEdit* edit, QLineEdit* other);

    // The page's texts in the language of the label table.
    void applyLabels(const Tlabels& labels);

    bool loadingGuard() const { return systemLoadingGuard_; }

  private:
    void buildControls();
    void connectHandlers();
    void readListing(const QByteArray& answer);
    void readProtocolListing(const QByteArray& answer, bool received);
    void sendSettings(PageExchange& exchange);
    bool changeProtocol(PageExchange& exchange);
    bool restartOverLan();
    void setLogChecked(bool checked);

    bool systemLoadingGuard_ = false;

    QGroupBox* gbSystem1_;
    QGroupBox* gbSystem2_;
    QLabel* lbSystemIpAddress_;
    QLabel* lbSystemSubnetMask_;
    QLabel* lbSystemIpRouter_;
    QLabel* lbSystemCDRmode_;
    QLabel* lbSystemGateId_;
    QLabel* lbSystemGeneral_;
    QLabel* lbSystemNumber1_;
    QLabel* lbSystemNumber2_;
    QLabel* lbSystemGateway_;
    QLabel* lbSystemLogOut_;
    QLabel* lbSystemLogIn_;
    QLabel* lbSystemModules_;
    QLabel* lbSystemS_;
    QLabel* lbSystemW_;
    QLabel* lbSystemHint_;
    QLabel* lbSystemPin_;
    QLabel* lbSystemPort_;
    QLineEdit* edSystemIpAddress_;
    QLineEdit* edSystemSubnetMask_;
    QLineEdit* edSystemIpRouter_;
    QComboBox* cbSystemCDRmode_;
    SpinEdit* seSystemGate_;
    QComboBox* cbSystemGeneral_;
    QLineEdit* edSystemNumber1_;
    QLineEdit* edSystemNumber2_;
    QComboBox* cbSystemGateway_;
    QCheckBox* cbSystemLog_;
    SpinEdit* seSystemLogOut_;
    SpinEdit* seSystemLogIn_;
    SpinEdit* seSystemModules_;
    QCheckBox* cbSystemEnable_;
    QLineEdit* edSystemW_;
    QLineEdit* edSystemS_;
    QLineEdit* edSystemPin_;
    QCheckBox* cbSystemUpgrade_;
    SpinEdit* seSystemPort_;
};

} // namespace rz
