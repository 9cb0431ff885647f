#pragma once

#include "pages/interface/configpage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace rz
{

class PageExchange;
class SpinEdit;

// The System page (pSystem): IP settings, CDR mode and gate ID, general
// selection of SIM, numbers for remote control, the protocol the gateway is
// configured for, automatic log-out of the GSM modules, the moves to summer
// and winter time, the PIN and the port for upgrading the firmware. Its
// fields are declared in systemfields.cpp; this class keeps the rules that
// tie them together and the order of its commands.
class SystemPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit SystemPage(PageHost& host, QWidget* parent = nullptr);

    bool systemLoad();
    bool systemSave();
    bool systemValid();
    bool systemGateValid();
    void systemSaveFile();
    void systemLoadFile();

    bool pageLoad() override { return systemLoad(); }
    bool pageSave() override { return systemSave(); }
    bool pageValid() override { return systemValid(); }
    bool gateValid() override { return systemGateValid(); }
    void pageSaveFile() override { systemSaveFile(); }
    void pageLoadFile() override { systemLoadFile(); }
    void applyLabels(const Labels& labels) override;

    void cbSystemLogClick();
    void cbSystemEnableClick();
    void cbSystemUpgradeClick();
    void checkSummerWinterDates(QLineEdit* edit, QLineEdit* other);

    bool loadingGuard() const { return systemLoadingGuard_; }

  private:
    void layOut();
    void readOwnListing(const QByteArray& answer);
    void readProtocolListing(const QByteArray& answer, bool received);
    bool changeProtocol(PageExchange& exchange);
    bool restartOverLan();
    void setLogChecked(bool checked);
    void setEnableChecked(bool checked);

    bool systemLoadingGuard_ = false;

    QLabel* lbSystemHint_;
    QLineEdit* edSystemIpAddress_;
    QLineEdit* edSystemSubnetMask_;
    QLineEdit* edSystemIpRouter_;
    QComboBox* cbSystemGateway_;
    QCheckBox* cbSystemLog_;
    SpinEdit* seSystemLogOut_;
    SpinEdit* seSystemLogIn_;
    SpinEdit* seSystemModules_;
    QCheckBox* cbSystemEnable_;
    QLineEdit* edSystemW_;
    QLineEdit* edSystemS_;
    QLineEdit* edSystemPin_;
    QLineEdit* firstNumberEdit_;
    QLineEdit* secondNumberEdit_;
    QCheckBox* cbSystemUpgrade_;
    SpinEdit* seSystemPort_;
};

// The System page's fields.
QList<Field> systemFields();

} // namespace rz
