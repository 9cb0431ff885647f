/*
 * Runs the load, save, check, defaults and file steps behind the four buttons that every
 * configuration page shares, while a derived page supplies the routines that move its own values.
 * A button click checks or connects first, runs the routine under a busy box, then picks its
 * message from what the routine left in the host's sectionErrors. That list is cleared before each
 * gateway run and filled through errorSink(), so it is the real result of a load or save. Edits
 * set the section's changed flag and a successful save to file clears it. Checks that refuse bring
 * the page forward, or name it in the message when it has to stay behind.
 */
#include "pages/interface/configpage.h"

#include "link/errorlines.h"
#include "link/link.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Hides the busy box however the routine ends, so that the main window is
// never left disabled. The box has no Cancel: its commands are one run of
// the link, which ends them together when the rest of a stopped answer
// outlasts one of them.
class BusyScope
{
  public:
    // The run of link commands is opened before the box appears, and the destructor body hides the
    // box before the run is closed, as members are destroyed after it. Copying is deleted because
    // a second copy would hide the box twice.
    BusyScope(PageHost& host, int kind) : host_(host), run_(host.link()) { host_.showBusy(kind); }
    ~BusyScope() { host_.hideBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    PageHost& host_;
    Link::CommandRun run_;
};

constexpr int BusySaving = 0;
constexpr int BusyLoading = 1;

} // namespace

// The callbacks given to fields_ look up the labels when they are called, so their messages follow
// a later change of language. The button row is only built here: a derived page has to place it,
// through placeScrolled() or buttonRow().
ConfigPage::ConfigPage(PageHost& host, PageDescription description, QWidget* parent)
    : QWidget(parent), host_(host), section_(std::move(description)),
      fields_([this] { markDirty(); },
              [this] {
                  const Labels& labels = host_.labels();
                  host_.msgBox(labels[pagelabel::InvalidAddress], labels[pagelabel::CaptionError],
                               mb::Ok | mb::IconError);
              },
              [this] { refuseBeyondCodePage(); })
{
    buttonRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 0, 0, 0);
    const QByteArray& prefix = section_.buttonPrefix;
    auto makeButton = [&](const QByteArray& suffix) {
        auto* button = new QPushButton(buttonRow_);
        // A section with the prefix "Abc" gets "sbAbcSave", "sbAbcLoad", "sbAbcDefault" and
        // "sbAbcSaveFile".
        button->setObjectName(QString::fromLatin1("sb" + prefix + suffix));
        button->setAutoDefault(false);
        row->addWidget(button);
        return button;
    };
    saveButton_ = makeButton("Save");
    loadButton_ = makeButton("Load");
    defaultButton_ = makeButton("Default");
    saveFileButton_ = makeButton("SaveFile");
    row->addStretch(1);
    connect(saveButton_, &QPushButton::clicked, this, &ConfigPage::saveToGateClick);
    connect(loadButton_, &QPushButton::clicked, this, &ConfigPage::loadFromGateClick);
    connect(defaultButton_, &QPushButton::clicked, this, &ConfigPage::defaultsClick);
    connect(saveFileButton_, &QPushButton::clicked, this, &ConfigPage::saveToFileClick);
    // Called instead of the virtual applyLabels(), which could not reach a derived page's override
    // from this constructor.
    applyButtonLabels(host_.labels());
}

// Installs the page's layout, so it is for one call per page and for pages that set no layout of
// their own. The scroll area takes ownership of the content.
void ConfigPage::placeScrolled(QWidget* content)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(this);
    page->addWidget(scroll, 1);
    page->addWidget(buttonRow());
}

void ConfigPage::applyButtonLabels(const Labels& labels)
{
    saveButton_->setText(uiLabel(labels, pagelabel::SaveToGate, QStringLiteral("Save to gate")));
    loadButton_->setText(uiLabel(labels, pagelabel::LoadFromGate, QStringLiteral("Load from gate")));
    defaultButton_->setText(uiLabel(labels, pagelabel::Defaults, QStringLiteral("Defaults")));
    saveFileButton_->setText(uiLabel(labels, pagelabel::SaveToFile, QStringLiteral("Save to file")));
}

void ConfigPage::applyLabels(const Labels& labels)
{
    fields_.applyLabels(labels);
    applyButtonLabels(labels);
}

// The returned function holds this page's pointer and must not outlive the page.
ErrorSink ConfigPage::errorSink()
{
    return [this](const QByteArray& line) { appendOnce(host_.params().sectionErrors, line); };
}

void ConfigPage::markDirty()
{
    host_.params().sectionDirty[section_.dirtyIndex] = true;
}

void ConfigPage::addCheckProblem(const QByteArray& line)
{
    appendOnce(checkProblems_, line);
}

void ConfigPage::message(int textLabel, int captionLabel, int flags, const QByteArray& tail)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[textLabel] + tail, labels[captionLabel], flags);
}

void ConfigPage::refuseBeyondCodePage()
{
    message(pagelabel::BeyondCodePage, pagelabel::CaptionError, mb::Ok | mb::IconError);
}

void ConfigPage::holdEightBitEdit(QLineEdit* edit)
{
    holdEightBitText(edit, [this] { refuseBeyondCodePage(); });
}

bool ConfigPage::textsFitCodePage()
{
    // A mark from an earlier refusal is taken back first if its text fits by now, so that no
    // repaired field stays red.
    unmarkFittingField();
    QLineEdit* edit = editBeyondCodePage(this, uiCodePage());
    if (!edit)
        return true;
    // The refusal shows where the fault is, also when another page was on show.
    const QByteArray behind = showOrName();
    // The page is brought forward before the message opens, so the red edit can be seen behind it.
    paintRed(edit);
    beyondField_ = edit;
    // The connection stays after the mark is gone, and the slot then returns at once because
    // beyondField_ is null. UniqueConnection keeps repeated refusals of the same edit from
    // stacking up calls.
    connect(edit, &QLineEdit::textChanged, this, &ConfigPage::unmarkFittingField, Qt::UniqueConnection);
    message(pagelabel::BeyondCodePage, pagelabel::CaptionError, mb::Ok | mb::IconError, behind);
    return false;
}

void ConfigPage::unmarkFittingField()
{
    // beyondField_ is a QPointer, so it also reads as null when the edit was destroyed in the
    // meantime.
    if (!beyondField_ || !codePageHolds(beyondField_->text(), uiCodePage()))
        return;
    paintWindowColour(beyondField_);
    beyondField_ = nullptr;
}

// Both button handlers ignore the result and look at sectionErrors alone. A routine therefore has
// to append a line for each failure, as a bare false would still end in the success message.
bool ConfigPage::runGuarded(bool (ConfigPage::*routine)())
{
    try {
        return (this->*routine)();
    } catch (...) {
        // A routine that raises still reports through the error list.
        errorSink()(section_.sectionLine);
        return false;
    }
}

bool ConfigPage::runLoad()
{
    return runGuarded(&ConfigPage::pageLoad);
}
bool ConfigPage::runSave()
{
    return runGuarded(&ConfigPage::pageSave);
}

// With `wanted` false the page's checks are skipped and the road is open. The lines gathered by
// addCheckProblem() are cleared before the checks run, so the message holds only what this run
// found.
bool ConfigPage::checkOrRefuse(bool wanted, Road road)
{
    if (!wanted)
        return true;
    checkProblems_.clear();
    // gateValid() stands on the left of the && below so that it runs even after pageValid() has
    // failed; swapped, a first failure would hide the second check's red fields.
    bool valid = pageValid();
    // Both checks run, so that every field at fault turns red at once.
    if (road == Road::Gate)
        valid = gateValid() && valid;
    if (valid)
        return true;
    // The fields painted red are on show, whichever page the road began on.
    QByteArray tail;
    if (!checkProblems_.isEmpty())
        tail = "\n" + checkProblems_;
    tail += showOrName();
    message(pagelabel::CheckFailed, pagelabel::CaptionError, mb::Ok | mb::IconError, tail);
    return false;
}

QByteArray ConfigPage::showOrName()
{
    // An empty result means the page is on show and the message needs no addition. Otherwise the
    // topic number serves as the label number of the page's name, which replaces "%s".
    if (host_.showPage(section_.topic))
        return {};
    // The page stays behind the work running in front: the message says where to look.
    const Labels& labels = host_.labels();
    return "\n" + QByteArray(labels[pagelabel::FaultOnPage]).replace("%s", labels[section_.topic]);
}

// The inner block ends the busy box before the result message opens. The section is marked changed
// even when lines failed, since the fields may already hold values from the gateway that the
// parameter file lacks.
void ConfigPage::loadFromGateClick()
{
    if (!host_.connectLink(0))
        return;
    ParamState& params = host_.params();
    params.sectionErrors.clear();
    {
        BusyScope busy(host_, BusyLoading);
        runLoad();
    }
    markDirty();
    if (params.sectionErrors.isEmpty())
        message(pagelabel::Loaded, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
    else
        message(pagelabel::LoadProblems, pagelabel::CaptionWarning, mb::Ok | mb::IconWarning,
                "\n" + params.sectionErrors);
}

void ConfigPage::saveToGateClick()
{
    // Both checks come before the connection, so a refused page sends nothing. The code page check
    // comes first and runs even for sections that ask for no check before the gateway.
    if (!textsFitCodePage() || !checkOrRefuse(section_.checkBeforeGate, Road::Gate))
        return;
    if (!host_.connectLink(0))
        return;
    ParamState& params = host_.params();
    params.sectionErrors.clear();
    {
        BusyScope busy(host_, BusySaving);
        runSave();
    }
    // The changed flag is left alone: sending values to the gateway does not put them in the file.
    if (params.sectionErrors.isEmpty())
        message(pagelabel::Saved, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
    else
        message(pagelabel::SaveProblems, pagelabel::CaptionWarning, mb::Ok | mb::IconWarning,
                "\n" + params.sectionErrors);
}

void ConfigPage::saveToFileClick()
{
    if (!checkForFile())
        return;
    // The page's values must be in the record before the host writes the file. The changed flag
    // falls only after a successful write, so a failed one leaves the section marked as changed.
    pageSaveFile();
    if (host_.saveToFile(section_.mask)) {
        host_.params().sectionDirty[section_.dirtyIndex] = false;
        message(pagelabel::SavedToFile, pagelabel::CaptionInformation, mb::Ok | mb::IconInformation);
    } else {
        message(pagelabel::NotSavedToFile,
                section_.fileFailureCaptionError ? pagelabel::CaptionError : pagelabel::CaptionInformation,
                mb::Ok | mb::IconError);
    }
}

void ConfigPage::defaultsClick()
{
    // The defaults go into the record first and from there to the fields. No parameter file is
    // written, hence the changed flag.
    host_.loadFromFile(host_.defaultsFile(), section_.mask);
    pageLoadFile();
    markDirty();
}

bool pagesReadyForFile(const QList<ConfigPage*>& pages)
{
    for (ConfigPage* page : pages)
        if (!page->checkForFile())
            return false;
    return true;
}

void paintRed(QWidget* field)
{
    QPalette palette = field->palette();
    // Only the Base colour of a copy is changed, so the field keeps the rest of its palette.
    // isPaintedRed() reads this same colour back, which makes the palette itself the mark.
    palette.setColor(QPalette::Base, Qt::red);
    field->setPalette(palette);
}

void paintWindowColour(QWidget* field)
{
    // A default palette sets no colours of its own, so the field takes them from its parent and
    // the application again.
    field->setPalette(QPalette());
}

bool isPaintedRed(const QWidget* field)
{
    return field->palette().color(QPalette::Base) == QColor(Qt::red);
}

} // namespace rz
