#pragma once

#include "link/errorlines.h"
#include "pages/interface/pagefields.h"
#include "pages/interface/pageregistry.h"

#include <QByteArray>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace rz
{

class PageHost;
class Labels;

// Label numbers of the messages the page buttons show.
namespace pagelabel
{
constexpr int CaptionWarning = 45;
constexpr int CaptionError = 47;
constexpr int CaptionInformation = 54;
constexpr int NotSavedToFile = 60;
constexpr int Loaded = 61;
constexpr int Saved = 66;
constexpr int SavedToFile = 75;
constexpr int CheckFailed = 204;
constexpr int LoadProblems = 218;
constexpr int SaveProblems = 219;
constexpr int InvalidAddress = 480;
constexpr int SaveToGate = 127;
constexpr int LoadFromGate = 128;
constexpr int Defaults = 154;
constexpr int SaveToFile = 156;
constexpr int FaultOnPage = 1180;
} // namespace pagelabel

// A configuration page that mirrors one section of the gateway's
// configuration: its five routines (gateway to page, page to gateway, check,
// page to record, record to page) and the four buttons under it that run
// them with the same steps, messages and changed-flag rules on every page.
// Its fields are declared once in fields() (see pagefields.h).
class ConfigPage : public QWidget
{
    Q_OBJECT
  public:
    using Section = PageDescription;

    ConfigPage(PageHost& host, PageDescription description, QWidget* parent = nullptr);

    // The five routines. The load and save routines talk over the open link
    // and append their failures to sectionErrors.
    virtual bool pageLoad() = 0;
    virtual bool pageSave() = 0;
    virtual bool pageValid() { return true; }
    // The checks that only the gateway's commands need (room in a command,
    // a separator of the command alone): "Save to gate" runs them after
    // pageValid(), "Save to file" never does, as the file holds such values.
    virtual bool gateValid() { return true; }
    virtual void pageSaveFile() = 0;
    virtual void pageLoadFile() = 0;

    // The page's texts in the language of the label table: the declared
    // fields and the buttons; pages add their own texts.
    virtual void applyLabels(const Labels& labels);
    // Empties the rows the page shows, its record part stays: "Default
    // settings" does so for a page without a Defaults button, the reset to
    // "unnamed" for the routing tables.
    virtual void emptyRows() {}
    // The error lines of the values that cannot go into a setting command
    // as they stand (values from a file have not met the page's checks).
    virtual QList<QByteArray> unsendableValues() const { return fields_.unsendable(); }
    // The topic switch enters the page.
    virtual PageEntry enterPage() { return PageEntry::Show; }

    // The page's check as "Save to file" runs it (the close-save and the
    // whole configuration's Save and Save as run it too): false, with the
    // check's message shown, when it refuses.
    bool checkForFile() { return textsFitCodePage() && checkOrRefuse(section_.checkBeforeFile, Road::File); }
    // Every road that writes or sends the page's values runs this first,
    // whatever the page checks besides: false, with its message shown, when
    // an edit holds a character the code page of the chosen language has no
    // byte for (only typed text can), which no file or gateway could take.
    // The page is shown with that edit painted red, until its text fits.
    bool textsFitCodePage();

    // The four buttons.
    void loadFromGateClick();
    void saveToGateClick();
    // Pages whose Defaults differ from the convention take their own.
    virtual void defaultsClick();
    void saveToFileClick();

    // A load or save routine run so that nothing it raises escapes: a raised
    // failure becomes the page's section line in sectionErrors.
    bool runLoad();
    bool runSave();

    void markDirty();
    const PageDescription& description() const { return section_; }
    const PageDescription& section() const { return section_; }
    PageFields& fields() { return fields_; }
    const PageFields& fields() const { return fields_; }

    QPushButton* defaultsButton() const { return defaultButton_; }

  protected:
    // The row of the four buttons, to be placed under the page's controls.
    QWidget* buttonRow() const { return buttonRow_; }
    // Lays the page out as its content in a scroll area over the button row.
    void placeScrolled(QWidget* content);
    void applyButtonLabels(const Labels& labels);
    // Appends a line to sectionErrors (once).
    ErrorSink errorSink();

    // Lines telling what a failed check found beyond the red fields (for
    // example a character that cannot be sent); shown after label 204.
    void addCheckProblem(const QByteArray& line);
    // An edit of the page's own (not a declared field) that holds the
    // gateway's or the file's 8-bit text: marked, and guarded as the
    // declared edits are.
    void holdEightBitEdit(QLineEdit* edit);
    void clearCheckProblems() { checkProblems_.clear(); }

    PageHost& host_;

  private:
    bool runGuarded(bool (ConfigPage::*routine)());
    enum class Road { File, Gate };
    bool checkOrRefuse(bool wanted, Road road);
    void message(int textLabel, int captionLabel, int flags, const QByteArray& tail = QByteArray());
    void refuseBeyondCodePage();
    // Shows the page for a refusal; when it must stay behind the page in
    // front, the line that names it, to be added to the refusal's message.
    QByteArray showOrName();
    // The field a refusal of the code page painted red goes back to the
    // window colour once its text fits.
    void unmarkFittingField();

    PageDescription section_;
    QPointer<QLineEdit> beyondField_;
    PageFields fields_;
    QWidget* buttonRow_;
    QPushButton* saveButton_;
    QPushButton* loadButton_;
    QPushButton* defaultButton_;
    QPushButton* saveFileButton_;
    QByteArray checkProblems_;
};

// Every road that writes pages into a parameter file at once checks them
// as their own Save to file does: each page's check in the road's order, up
// to the first that refuses (its message shown); true when none refuses.
bool pagesReadyForFile(const QList<ConfigPage*>& pages);

// Adds `line` to the lines of unsendable values (once) when a value does
// not fit its command.
inline void refuseUnfit(QList<QByteArray>& lines, bool fits, const QByteArray& line)
{
    if (!fits)
        appendOnce(lines, line);
}

// The colours of required fields: red after a failed check, the window
// colour again once the field holds text.
void paintRed(QWidget* field);
void paintWindowColour(QWidget* field);
bool isPaintedRed(const QWidget* field);

} // namespace rz
