#pragma once

#include "pages/interface/configpage.h"

#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace rz
{

class SpinEdit;
struct IncomingRecord;

// The Incoming groups page (pIncoming): per incoming group the treatment
// of incoming calls, DTMF limits, the CLIP table and the called numbers, and
// the direct routing of the 32 GSM modules. The page edits incomingWork and
// the 32 direct-routing edits in place.
class IncomingPage : public ConfigPage
{
    Q_OBJECT
  public:
    // The windows the page opens; tests replace them.
    struct Dialogs {
        // The day-of-deleting-statistics dialog: the new code, or nothing on Cancel.
        std::function<std::optional<int>(int code)> editDayCode;
        // The text of a day code; a code without meaning keeps `shown`.
        std::function<QString(int code, const QString& shown)> dayCodeText;
        // The standard input box: the text, or nothing on Cancel.
        std::function<std::optional<QString>(const QString& caption, const QString& prompt)> askText;
    };

    explicit IncomingPage(PageHost& host, QWidget* parent = nullptr);

    bool incomingLoad();
    bool incomingSave();
    void incomingSaveFile();
    void incomingLoadFile();

    bool pageLoad() override { return incomingLoad(); }
    bool pageSave() override { return incomingSave(); }
    void pageSaveFile() override { incomingSaveFile(); }
    void pageLoadFile() override;
    void applyLabels(const Labels& labels) override;
    PageEntry enterPage() override;
    QList<QByteArray> unsendableValues() const override;

    Dialogs& dialogs() { return dialogs_; }

    void tcIncomingChange();
    void cbInModeChange();
    void sbInAddClick();
    void sbInRemoveClick();
    void sbInRemoveAllClick();
    void button2Click();

  private:
    void layOut();
    QWidget* buildDirectPanel();
    void wireHandlers();
    // The group the controls edit: the selected tab, or on the direct-routing
    // tab the group last shown.
    IncomingRecord& group();
    // Runs `store` on the shown group unless the page itself is filling the
    // controls, then marks the page changed.
    void edited(const std::function<void(IncomingRecord&)>& store);
    void setModeControls(int mode, bool withHint);
    QLineEdit* directEdit(int module) const;

    Dialogs dialogs_;
    bool showing_ = false;
    int shownGroup_ = 0;

    QTabBar* tcIncoming_;
    QStackedWidget* views_;
    QWidget* pIncomingDirect_;
    QComboBox* cbInMode_;
    SpinEdit* seInMin_;
    SpinEdit* seInMax_;
    SpinEdit* seInTour_;
    SpinEdit* seInDay_;
    SpinEdit* seInSeparator_;
    SpinEdit* seInTime_;
    QLineEdit* edInPrefix_;
    QLineEdit* edInClip_;
    QLineEdit* edInSep_;
    QCheckBox* cbInAdd_;
    QCheckBox* cbInDelete_;
    QLabel* lbInDay_;
    QLabel* lbInDayValue_;
    QLabel* lbInHelp_;
    QLabel* zeroIsOffNote_;
    QPushButton* dayCodeButton_;
    QListWidget* lbInCalled_;
};

// The Incoming groups page's declared fields.
QList<Field> incomingFields();

} // namespace rz
