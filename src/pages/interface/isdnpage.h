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
class Tlabels;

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
    void Button1Click();

    void applyLabels(const Tlabels& labels) override;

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
    bool changePortType(PageExchange& exchange);
    // Sends everything after the port type; the last command's success.
    bool sendSettings(PageExchange& exchange);
    void showPortType(int type);
    void showSync(int sync);
    void showChannel(int port, int coded);
    int channelOf(int port) const;
    void showDayText();
    void setAllowChecked(bool checked);
    bool causeListSendable() const;

    int restartWaitMs_ = 8000;

    QComboBox* cbIsdnPri1Type_;
    QComboBox* cbIsdnPri1Syn_;
    QLabel* lbIsdnPri2Type_;
    QLabel* lbIsdnPri2Syn_;
    std::array<QComboBox*, 2> cbIsdnChanSel_;
    std::array<SpinEdit*, 2> seIsdnChanPref_;
    SpinEdit* seIsdnTei_;
    QCheckBox* cbIsdnCrc_;
    QComboBox* cbIsdnGsm_;
    SpinEdit* seIsdnAck_;
    SpinEdit* seIsdnProc_;
    SpinEdit* seIsdnProg_;
    SpinEdit* seIsdnAlert_;
    std::array<QLineEdit*, 4> causeEdits_; // edIsdnLack, edIsdnRestricted, edIsdnSelected, edIsdnNomodule
    QListWidget* lbIsdnCauses_;
    QPushButton* sbIsdnCauseAdd_;
    QPushButton* sbIsdnCauseRemove_;
    QPushButton* sbIsdnCauseRemoveAll_;
    QCheckBox* cbIsdnAllow_;
    SpinEdit* seIsdnDay_;
    QLabel* lbIsdnDay_;
    QLabel* lbIsdnDayValue_;
    QPushButton* Button1_;
    QCheckBox* cbIsdnReceive_;
    QCheckBox* cbIsdnHungarian_;
    QCheckBox* cbIsdnConnectAck_;
    SpinEdit* seIsdnDigits_;
    std::array<QComboBox*, 5>
        toneCombos_; // cbIsdnDial, cbIsdnRing, cbIsdnGenPri1, cbIsdnGenPri2, cbIsdnRingToPri2
    SpinEdit* seIsdnCDN_;
    SpinEdit* seIsdnCGN_;

    // Captions the label table fills.
    std::array<QLabel*, 5> toneLabels_;
    std::array<QLabel*, 4> causeLabels_;
    QGroupBox* gbIsdn4_;
    QGroupBox* gbIsdn5_;
    QGroupBox* gbIsdn6_;
    QGroupBox* gbIsdn7_;
    QGroupBox* gbIsdn8_;
    QGroupBox* gbIsdn9_;
    std::array<QLabel*, 2> lbIsdnType_;     // lbIsdnPri1Type, lbIsdnPri2Type1
    std::array<QLabel*, 2> lbIsdnSyn_;      // lbIsdnPri1Syn, lbIsdnPri2Syn1
    std::array<QLabel*, 2> lbIsdnChanSel_;  // lbIsdnPri1ChanSel, lbIsdnPri2ChanSel
    std::array<QLabel*, 2> lbIsdnChanPref_; // lbIsdnPri1ChanPref, lbIsdnPri2ChanPref
    std::array<QLabel*, 2> lbIsdnNopref_;   // lbIsdnPri1Nopref, lbIsdnPri2Nopref
    std::array<QLabel*, 2> lbIsdnPri2Valid_;
    QLabel* lbIsdnTei_;
    QLabel* lbIsdnGsm_;
    QLabel* lbIsdnValid3_;
    std::array<QLabel*, 4> progressLabels_; // lbIsdnAck, lbIsdnProc, lbIsdnProg, lbIsdnAlert
    QLabel* lbIsdnDigits_;
};

} // namespace rz
