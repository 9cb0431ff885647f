#pragma once

#include "pages/interface/configpage.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <array>
#include <utility>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace rz
{

class SpinEdit;
class Labels;
struct BasicListing;

// The Basic GSM page (pBasic): dialled digits and call delays, signalling
// tones, SIM and SMS options, the voice parameters of the Siemens, Wavecom,
// Ericsson and Sierra modules, the 3G Motorola timings, the DTMF delay, the
// SMS text at no answer, the holiday list and the GSM tone detection.
class BasicPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit BasicPage(PageHost& host, QWidget* parent = nullptr);

    bool basicLoad();
    bool basicSave();
    bool basicValid();
    // The check that only "Save to gate" runs: the SMS text's room in its command.
    bool basicGateValid();
    void basicSaveFile();
    void basicLoadFile();

    bool pageLoad() override { return basicLoad(); }
    bool pageSave() override { return basicSave(); }
    bool pageValid() override { return basicValid(); }
    bool gateValid() override { return basicGateValid(); }
    void pageSaveFile() override { basicSaveFile(); }
    void pageLoadFile() override { basicLoadFile(); }
    void applyLabels(const Labels& labels) override;
    QList<QByteArray> unsendableValues() const override;

    // The holiday list.
    void sbBasicAddClick();
    void sbBasicRemoveClick();
    void sbBasicRemoveAllClick();
    // The dialog of sbBasicAddClick, kept for the life of the page.
    QDialog* holidayDialog() const { return holidayDialog_; }

    // Tone detection.
    void setBasicFrequencies(int f0, int f1, int f2, int f3);
    void showBasicFqSeq(int f0, int f1, int f2, int f3, const QByteArray& sequence);
    void cbBasicFqCheckBoxes();
    void basicFqSetMin(SpinEdit* slot, int minimum);
    void basicFqPurge();
    using FrequencyEntry = std::pair<QByteArray, QVariant>;
    QList<FrequencyEntry> basicFqCollect() const;
    void sbBasicFAddClick();
    void sbBasicFRemoveClick();
    void sbBasicFRemoveAllClick();

    void seBasicMinChange();
    void seBasicMaxChange();

    // The gateway's "AT&V0" answer while a whole-configuration load runs,
    // for the Groups assignment load; empty otherwise.
    QByteArray& answerCacheV0();

  private:
    void layOut();
    QWidget* buildVoiceBoxes();
    QWidget* buildHolidayBox();
    QWidget* buildToneBox();
    QSlider* track(const char* name, int positions, bool marksChanged, QWidget* parent);
    void showListing(const BasicListing& listing);
    void setOptionBits(int bits);
    int optionBits() const;
    QList<QByteArray> holidayTexts() const;
    QByteArray sequenceLetters() const;
    void appendSequenceEntry(int frequency, char letter);

    QGroupBox* siemensBox_;
    QGroupBox* wavecomBox_;
    QGroupBox* ericssonBox_;
    QGroupBox* sierraBox_;
    QGroupBox* dialledDigitsBox_;
    QGroupBox* callTimesBox_;
    QGroupBox* smsBox_;
    QGroupBox* motorolaBox_;
    QGroupBox* signallingToneBox_;
    QGroupBox* dtmfBox_;
    QGroupBox* holidaysBox_;
    QGroupBox* gbBasicGsmTone_;
    std::array<QLabel*, 4> lbBasicTran_;
    std::array<QLabel*, 4> lbBasicRec_;
    QLabel* lbBasicFEnable_;
    QLabel* lbBasicFFrequency_;
    QLabel* lbBasicFSequence_;

    SpinEdit* seBasicCall_;
    SpinEdit* seBasicMin_;
    SpinEdit* seBasicMax_;
    SpinEdit* seBasicWait_;
    SpinEdit* seBasicTimeoutToGsm_;
    SpinEdit* seBasicDelay_;
    SpinEdit* seBasicDuration_;
    SpinEdit* seBasicTimeout_;
    SpinEdit* seBasicDtmf_;
    QComboBox* cbBasicSim_;
    QComboBox* cbBasicRecSms_;
    QComboBox* cbBasicDial_;
    QComboBox* cbBasicRing_;
    QComboBox* cbBasicGenerate_;
    QComboBox* cbBasicVoice_;
    QComboBox* cbBasicVoiceWavecomBand_;
    QComboBox* cbBasicUse_;
    QCheckBox* cbBasicSiemens_;
    QCheckBox* cbBasicDisable_;
    QCheckBox* cbBasicInit_;
    QCheckBox* cbBasicTerminationGsm_;
    QLineEdit* edBasicSms_;

    QSlider* siemensTransmit_;
    QSlider* siemensReceive_;
    QSlider* wavecomTransmit_;
    QSlider* wavecomReceive_;
    QSlider* ericssonTransmit_;
    QSlider* ericssonReceive_;
    QSlider* sierraTransmit_;
    QSlider* sierraReceive_;

    QListWidget* lbBasicHolidays_;
    QPushButton* sbBasicAdd_;
    QPushButton* sbBasicRemove_;
    QPushButton* sbBasicRemoveAll_;
    QDialog* holidayDialog_;
    QLabel* holidayPrompt_;
    QLineEdit* holidayEdit_;

    std::array<QCheckBox*, 4> cbBasicFq_;
    std::array<SpinEdit*, 4> seBasicFq_;
    QListWidget* lbBasicFqSeq_;
    QPushButton* sbBasicFAdd_;
    QPushButton* sbBasicFRemove_;
    QPushButton* sbBasicFRemoveAll_;
};

} // namespace rz
