#pragma once

#include "pages/interface/configpage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rz
{

class PageExchange;
class SpinEdit;
class Labels;

// The ISDN PRI page (pIsdn): port type and synchronisation of PRI 1 (PRI 2
// takes the other ones), channel selection of both ports, TEI and CRC,
// GSM-channel assignment, progress elements, the causes sent towards GSM,
// the cause-transfer list, PRI functions with the day of deleting the PRI
// statistics, signalling tones and numbering plans.
class IsdnPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit IsdnPage(PageHost& host, QWidget* parent = nullptr);

    bool isdnLoad();
    bool isdnSave();
    bool isdnValid();
    void isdnSaveFile();
    void isdnLoadFile();

    bool pageLoad() override { return isdnLoad(); }
    bool pageSave() override { return isdnSave(); }
    bool pageValid() override { return isdnValid(); }
    void pageSaveFile() override { isdnSaveFile(); }
    void pageLoadFile() override { isdnLoadFile(); }

    void sbIsdnCauseAddClick();
    void sbIsdnCauseRemoveClick();
    void sbIsdnCauseRemoveAllClick();
    void cbIsdnAllowClick();
    void cbIsdnPri1TypeChange();
    void cbIsdnPri1SynChange();
    void seIsdnDayChange();
    void button1Click();

    void applyLabels(const Labels& labels) override;

    // How long a LAN link waits for the gateway to come back after a
    // port-type change before it connects again.
    void setRestartWait(int ms) { restartWaitMs_ = ms; }

    // The most pairs the page lets the operator add.
    static constexpr int maxAddedCauses = 9;

  private:
    void buildControls();
    void connectHandlers();
    void readListing(const QByteArray& answer, bool& result);
    void readAssignment(PageExchange& exchange, bool& result);
    void readCauseTransfers(PageExchange& exchange, bool& result);
    // Appends a line to sectionErrors (once) and fails the load.
    ErrorSink failingSink(bool& result);
    bool changePortType(PageExchange& exchange);
    // Sends everything after the port type; the last command's success.
    bool sendSettings(PageExchange& exchange);
    void showPortType(int type);
    void showSync(int sync);
    void showChannel(int port, int coded);
    int channelOf(int port) const;
    void showBits(int bits);
    int optionBits() const;
    // The day of deleting the PRI statistics; 0 is never.
    void showDeleteDay(int day);
    int deleteDay() const;
    void showDayText();
    void setAllowChecked(bool checked);
    bool causeListSendable() const;

    int restartWaitMs_ = 8000;

    // Declared fields the page's own rules work on.
    QComboBox* cbIsdnPri1Type_;
    QComboBox* cbIsdnPri1Syn_;
    std::array<QComboBox*, 2> cbIsdnChanSel_;
    std::array<SpinEdit*, 2> seIsdnChanPref_;
    QCheckBox* cbIsdnCrc_;
    std::array<QLineEdit*, 4> causeEdits_; // edIsdnLack, edIsdnRestricted, edIsdnSelected, edIsdnNomodule
    QCheckBox* cbIsdnAllow_;
    SpinEdit* seIsdnDay_;
    std::array<QCheckBox*, 3> bitChecks_; // cbIsdnReceive, cbIsdnHungarian, cbIsdnConnectAck
    SpinEdit* seIsdnDigits_;
    std::array<QComboBox*, 5>
        toneCombos_; // cbIsdnDial, cbIsdnRing, cbIsdnGenPri1, cbIsdnGenPri2, cbIsdnRingToPri2

    // The page's own controls and captions.
    QLabel* lbIsdnPri2Type_;
    QLabel* lbIsdnPri2Syn_;
    QLabel* lbIsdnPri2Type1_;
    QLabel* lbIsdnPri2Syn1_;
    QListWidget* lbIsdnCauses_;
    QPushButton* sbIsdnCauseAdd_;
    QPushButton* sbIsdnCauseRemove_;
    QPushButton* sbIsdnCauseRemoveAll_;
    QLabel* lbIsdnDay_;
    QLabel* lbIsdnDayValue_;
    QPushButton* dayCodeButton_;
    QGroupBox* progressElementsBox_;
    QGroupBox* gsmCausesBox_;
    QGroupBox* causeTransferBox_;
    QGroupBox* toneBox_;
    QGroupBox* secondToneBox_;
    QGroupBox* priFunctionsBox_;
    std::array<QLabel*, 2> lbIsdnNopref_; // lbIsdnPri1Nopref, lbIsdnPri2Nopref
    std::array<QLabel*, 2> lbIsdnPri2Valid_;
    QLabel* bothPortsNote_;
};

} // namespace rz
