#pragma once

#include "pages/interface/configpage.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;

namespace rz
{

class SpinEdit;
struct FreeMinutesRecord;
struct OutgoingRecord;
struct SimRecord;

// The Outgoing groups page (pOutgoing): the eight outgoing GSM groups, one
// shown at a time (tcOutgoing), each with four SIM tabs (tbOutSim) holding
// the SIM settings, time windows and free minutes. Every handler stores its
// control's value at once into outgoingWork; showing a group or SIM tab
// fills the controls from it and changes nothing in it but a number beyond
// its spin edit's range, which is stored as the spin edit shows it.
class OutgoingPage : public ConfigPage
{
    Q_OBJECT
  public:
    // The windows the page opens; tests replace them.
    struct Dialogs {
        // The day-of-deleting-statistics dialog: the new code, or nothing on Cancel.
        std::function<std::optional<int>(int code)> editDayCode;
        // The text of a day code (empty for a code without meaning).
        std::function<QString(int code)> dayCodeText;
    };

    explicit OutgoingPage(PageHost& host, QWidget* parent = nullptr);

    bool outgoingLoad();
    bool outgoingSave();
    bool outgoingValid();
    void outgoingSaveFile();
    void outgoingLoadFile();

    bool pageLoad() override { return outgoingLoad(); }
    bool pageSave() override { return outgoingSave(); }
    bool pageValid() override { return outgoingValid(); }
    void pageSaveFile() override { outgoingSaveFile(); }
    void pageLoadFile() override;
    void applyLabels(const Labels& labels) override;

    Dialogs& dialogs() { return dialogs_; }

    void tcOutgoingChange();
    void tbOutSimChange();
    void cbOutSettingsChange();
    void cbOutSwitchingChange();
    void outgoingFreeMinsLoad(FreeMinutesRecord minutes);
    void outgoingFreeMinsSave(FreeMinutesRecord& minutes);
    void outgoingFreeMinsDayChecks();
    void outgoingSwitchFMode();
    void outDayDeleteSetClick();
    void btOutTarifDaySetClick();

  private:
    struct WindowBox {
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        QCheckBox* weekend = nullptr;
        QRadioButton* all = nullptr;
        QRadioButton* week = nullptr;
    };
    struct TariffRow {
        QLabel* title = nullptr;
        QLineEdit* free = nullptr;
        SpinEdit* transfer = nullptr;
        QCheckBox* dontTransfer = nullptr;
        SpinEdit* interval = nullptr;
    };

    void layOut();
    QWidget* buildGroupArea();
    QWidget* buildSimSheet();
    QWidget* buildFreeMinutesSheet();
    void wireGroupHandlers();
    void wireSimHandlers();
    void wireFreeMinuteHandlers();

    OutgoingRecord& group();
    SimRecord& sim();
    FreeMinutesRecord& freeMins();
    // Runs `store` and marks the page changed, unless the page itself is
    // filling its controls.
    void stored(const std::function<void()>& store);
    // Stores the spin edit's value into `field` when it differs, marking the
    // page changed.
    void keepShown(const SpinEdit* spin, qint32& field);
    void setBit(qint32 OutgoingRecord::*word, qint32 bit, bool on);
    void showWindow(const WindowBox& box, const QByteArray& window);
    QByteArray windowOf(const WindowBox& box) const;
    void secondIntervalEnabled();
    void setSimTarifBlockBit(QCheckBox* box, int bit);
    QString dayCodeText(int code) const;

    Dialogs dialogs_;
    // Held while the page fills its controls from outgoingWork: the handlers
    // then change neither the record nor the changed flag.
    bool outgoingPageLoading_ = false;

    QTabBar* tcOutgoing_;
    QTabBar* tbOutSim_;
    QTabWidget* pOutgoingPageSim_;
    SpinEdit* seOutDelayConnect_;
    SpinEdit* seOutDelayAlerting_;
    SpinEdit* seOutDayGroup_;
    SpinEdit* seOutDelaySms_;
    QLabel* lbOutDeleteStats_;
    QComboBox* cbOutSwitching_;
    QComboBox* cbOutSearched_;
    QCheckBox* cbOutExceeded_;
    QCheckBox* cbOutAnother_;
    QCheckBox* cbOutBefore_;
    QComboBox* cbOutSettings_;
    QCheckBox* cbOutDisable_;
    QComboBox* cbOutMinute_;
    QComboBox* cbOutCallLength_;
    QCheckBox* cbOutGenerateVirtual_;
    QCheckBox* cbOutTransfer_;
    QLineEdit* edOutSepChar_;
    QGroupBox* clipBox_;
    QLabel* lbOutHelp_;
    std::array<QCheckBox*, 7> cbBlockSimTarif_{};

    QLineEdit* edOutRoaming_;
    QComboBox* cbOutClir_;
    SpinEdit* seOutFirst_;
    SpinEdit* seOutNext_;
    WindowBox firstSimWindow_;
    WindowBox fifthSimWindow_;
    QCheckBox* cbOut2Interval_;
    QLabel* firstSimLabel_;
    QLabel* fifthSimLabel_;
    QLabel* fifthFromLabel_;
    QLabel* fifthToLabel_;

    QWidget* pOutgoingFCommon_;
    QWidget* pOutgoingFreeMins_;
    QRadioButton* rbOutgoingFCommon_;
    QRadioButton* rbOutgoingFTarifs_;
    QLineEdit* edOutMaxNumber_;
    QLineEdit* edOutSmsNumber_;
    SpinEdit* seOutRestore_;
    QLabel* lbOutDeleteTarifStats_;
    QCheckBox* cbOutDayLimit_;
    SpinEdit* seOutDayLimit_;
    QLabel* zeroIsOffLabel_;
    std::array<TariffRow, 4> tariffs_;
    QButtonGroup* restoreChoice_;
    QRadioButton* rbOutgoingFDayInWeek_;
    QRadioButton* rbOutgoingFDayInMonth_;
    QRadioButton* rbOutgoingFDontRestore_;
    QRadioButton* rbOutgoingFEveryDay_;
    SpinEdit* seOutgoingFDayInWeek_;
    SpinEdit* seOutgoingFDayInMonth_;
    SpinEdit* seOutgoingFEveryWeek_;
    QCheckBox* cbOutgoingFEveryWeek_;
};

// The Outgoing groups page's declared fields.
QList<Field> outgoingFields();

} // namespace rz
