/*
 * Edits the settings of the incoming call groups, one group per tab, and the direct routing
 * numbers on a last tab. The group controls show one record of the working copy incomingWork and
 * store edits into it at once, while showing_ holds the storing handlers back when code fills the
 * controls. The direct routing edits are their own working copy. A load fills the working copy
 * from the gateway and then the parameter record, a save sends the working copy, and the file
 * functions copy between it and the parameter record.
 */
#include "pages/gsm/incomingpage.h"

#include "link/errorlines.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "pages/gsm/incomingregisters.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Tabs 0 to 3 are groups and double as the index into incomingWork; the tab after them shows the
// direct routing.
constexpr int kDirectTab = 4;
// The help text of a mode is this label number plus the mode: mode 3 uses 460.
constexpr int kModeHelpLabel = 457;
constexpr int kAskNumberCaption = 347;
constexpr int kAskNumberPrompt = 346;
constexpr int kNotDigits = 76;

const PageDescription kIncomingPage{.topic = 35,
                                    .labelStep = 16,
                                    .dirtyIndex = DirtyIncoming,
                                    .mask = MaskIncoming,
                                    .buttonPrefix = "In",
                                    .sectionLine = incomingline::all,
                                    .order = pageorder::incoming,
                                    .fileFailureCaptionError = true};

// Modes 0 and 1 use none of the mode-dependent controls, 4 and 5 all but
// the day of deleting the statistics.
bool modeUsesControls(int mode)
{
    return mode >= 2;
}
bool modeUsesDay(int mode)
{
    return mode >= 2 && mode != 4 && mode != 5;
}

// Only ASCII digits count, so the later toLatin1 loses nothing. Empty text passes, which is why
// sbInAddClick turns it away first.
bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// The built-in dialogs come before wireHandlers because the day handler calls dayCodeText. They
// show the day as a plain number and ask with an input box; editDayCode stays unset until someone
// supplies it, and the day button does nothing while it is. The controls have to exist before the
// handlers are connected and the labels written.
IncomingPage::IncomingPage(PageHost& host, QWidget* parent) : ConfigPage(host, kIncomingPage, parent)
{
    setObjectName(QStringLiteral("pIncoming"));
    dialogs_.dayCodeText = [](int code, const QString&) { return QString::number(code); };
    dialogs_.askText = [this](const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    fields().add(incomingFields());
    layOut();
    wireHandlers();
    applyLabels(host_.labels());
}

void IncomingPage::layOut()
{
    PageFields& f = fields();
    auto* groupView = new QWidget;
    f.build(groupView);
    cbInMode_ = f.get<QComboBox>("cbInMode");
    seInMin_ = f.get<SpinEdit>("seInMin");
    seInMax_ = f.get<SpinEdit>("seInMax");
    seInTour_ = f.get<SpinEdit>("seInTour");
    seInDay_ = f.get<SpinEdit>("seInDay");
    seInSeparator_ = f.get<SpinEdit>("seInSeparator");
    seInTime_ = f.get<SpinEdit>("seInTime");
    edInPrefix_ = f.get<QLineEdit>("edInPrefix");
    edInClip_ = f.get<QLineEdit>("edInClip");
    edInSep_ = f.get<QLineEdit>("edInSep");
    cbInAdd_ = f.get<QCheckBox>("cbInAdd");
    cbInDelete_ = f.get<QCheckBox>("cbInDelete");
    lbInDay_ = f.captionLabel("seInDay");
    // The spin stays hidden and only holds the day code. The user sees it as text in lbInDayValue_
    // and changes it through the day button, and its textChanged signal still stores the value.
    seInDay_->hide();

    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, groupView);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* grid = new QGridLayout(groupView);
    // row holds the next free grid row: placeRows returns it, and row++ advances it after a single
    // widget.
    int row = f.placeRows(grid, {"cbInMode"});
    lbInHelp_ = label("lbInHelp", QString());
    lbInHelp_->setWordWrap(true);
    grid->addWidget(lbInHelp_, row++, 1);
    row = f.placeRows(grid, {"seInMin", "seInMax", "seInTour"}, row);
    lbInDayValue_ = label("lbInDayValue", QString());
    dayCodeButton_ = new QPushButton(groupView);
    dayCodeButton_->setObjectName(QStringLiteral("Button2"));
    zeroIsOffNote_ = label("lbInHelp4", QStringLiteral("(0=off)"));
    auto* day = new QHBoxLayout;
    day->addWidget(lbInDayValue_, 1);
    day->addWidget(dayCodeButton_);
    day->addWidget(zeroIsOffNote_);
    grid->addWidget(lbInDay_, row, 0);
    grid->addLayout(day, row++, 1);
    row = f.placeRows(grid, {"edInPrefix", "edInClip"}, row);
    grid->addWidget(label("lbInHelp1", QStringLiteral("('+' removed automatically;")), row++, 1);
    grid->addWidget(label("lbInHelp2", QStringLiteral("'-' removes one digit)")), row++, 1);
    row = f.placeRows(grid, {"seInSeparator", "seInTime"}, row);
    // row already points past seInTime, so row - 1 puts the note beside that spin.
    grid->addWidget(label("Label17", QStringLiteral("(0 = off)")), row - 1, 2);
    grid->addWidget(cbInAdd_, row++, 0, 1, 2);
    grid->addWidget(cbInDelete_, row++, 0, 1, 2);
    row = f.placeRows(grid, {"edInSep"}, row);
    grid->addWidget(label("lbInNumbers", QStringLiteral("List of called numbers :")), row++, 0);
    lbInCalled_ = new QListWidget(groupView);
    lbInCalled_->setObjectName(QStringLiteral("lbInCalled"));
    holdEightBitText(lbInCalled_);
    grid->addWidget(lbInCalled_, row, 0, 3, 2);
    auto button = [&](const char* name, void (IncomingPage::*click)()) {
        auto* b = new QPushButton(groupView);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    grid->addWidget(button("sbInAdd", &IncomingPage::sbInAddClick), row++, 2);
    grid->addWidget(button("sbInRemove", &IncomingPage::sbInRemoveClick), row++, 2);
    grid->addWidget(button("sbInRemoveAll", &IncomingPage::sbInRemoveAllClick), row++, 2);
    grid->setRowStretch(row, 1);

    pIncomingDirect_ = buildDirectPanel();
    views_ = new QStackedWidget(this);
    views_->addWidget(groupView);
    views_->addWidget(pIncomingDirect_);

    tcIncoming_ = new QTabBar(this);
    tcIncoming_->setObjectName(QStringLiteral("tcIncoming"));
    // The tabs are added before currentChanged is connected, because adding the first one makes it
    // current and would call tcIncomingChange in the middle of the layout.
    for (int tab = 0; tab <= kDirectTab; ++tab)
        tcIncoming_->addTab(QString());
    connect(tcIncoming_, &QTabBar::currentChanged, this, &IncomingPage::tcIncomingChange);

    auto* page = new QVBoxLayout(this);
    page->addWidget(tcIncoming_);
    page->addWidget(views_, 1);
    page->addWidget(buttonRow());
}

QWidget* IncomingPage::buildDirectPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pIncomingDirect"));
    auto* grid = new QGridLayout(panel);
    auto title = [&](const char* name, int column) {
        auto* l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, 0, column);
    };
    title("lbInGSM3G1", 0);
    title("lbInIsdnVoIP1", 1);
    title("lbInGSM3G2", 2);
    title("lbInIsdnVoIP2", 3);
    // The edits were built with the group controls; they belong to the panel.
    for (int k = 0; k < directModules; ++k) {
        QLabel* caption = fields().captionLabel(indexed("edInM", k));
        QLineEdit* edit = directEdit(k);
        caption->setParent(panel);
        edit->setParent(panel);
        // Modules 0 to 15 fill columns 0 and 1, the rest columns 2 and 3, below the titles in row
        // 0: module 20 lands in row 5, caption in column 2 and edit in column 3.
        const int column = k < 16 ? 0 : 2;
        grid->addWidget(caption, 1 + k % 16, column);
        grid->addWidget(edit, 1 + k % 16, column + 1);
    }
    grid->setRowStretch(17, 1);
    return panel;
}

QLineEdit* IncomingPage::directEdit(int module) const
{
    return fields().get<QLineEdit>(indexed("edInM", module));
}

void IncomingPage::wireHandlers()
{
    // activated comes only from the user's choice, so setCurrentIndex in tcIncomingChange does not
    // reach cbInModeChange.
    connect(cbInMode_, &QComboBox::activated, this, &IncomingPage::cbInModeChange);
    connect(seInMin_, &SpinEdit::textChanged, this, [this](const QString& text) {
        // Without this return, showing a record with a minimum of 5 and a maximum of 3 would make
        // the coupling below move one of the spins, and the page would show something other than
        // the record.
        if (showing_)
            return;
        // Raising the minimum to 6 over a maximum of 3 pulls the maximum up to 6. That change runs
        // the maximum's own handler, which stores it and finds nothing to move back.
        if (seInMin_->value() > seInMax_->value())
            seInMax_->setValue(seInMin_->value());
        edited([&](IncomingRecord& g) {
            // An emptied edit is a step in typing, so the record keeps its last number until there
            // is a new one.
            if (!text.isEmpty())
                g.minDtmfDigits = seInMin_->value();
        });
    });
    connect(seInMax_, &SpinEdit::textChanged, this, [this](const QString& text) {
        if (showing_)
            return;
        if (seInMax_->value() < seInMin_->value())
            seInMin_->setValue(seInMax_->value());
        edited([&](IncomingRecord& g) {
            if (!text.isEmpty())
                g.maxDtmfDigits = seInMax_->value();
        });
    });
    connect(seInTour_, &SpinEdit::textChanged, this, [this](const QString& text) {
        edited([&](IncomingRecord& g) {
            if (!text.isEmpty())
                g.dtmfTimeout = seInTour_->value();
        });
    });
    connect(seInDay_, &SpinEdit::textChanged, this, [this](const QString& text) {
        // Done outside edited so that the text follows the spin while a record is being shown as
        // well.
        lbInDayValue_->setText(dialogs_.dayCodeText(seInDay_->value(), lbInDayValue_->text()));
        edited([&](IncomingRecord& g) {
            if (!text.isEmpty())
                g.statisticsDay = seInDay_->value();
        });
    });
    connect(edInPrefix_, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited([&](IncomingRecord& g) { g.disaPrefix = fromUi(text); }); });
    connect(edInClip_, &QLineEdit::textChanged, this,
            [this](const QString& text) { edited([&](IncomingRecord& g) { g.clip = fromUi(text); }); });
    connect(seInSeparator_, &SpinEdit::textChanged, this,
            [this] { edited([&](IncomingRecord& g) { g.messageLooping = seInSeparator_->value(); }); });
    connect(edInSep_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The separator is a single byte, with 0 for an empty edit; tcIncomingChange turns 0 back
        // into an empty text.
        edited([&](IncomingRecord& g) { g.cdnSeparator = text.isEmpty() ? 0 : fromUi(text).at(0); });
    });
    // The common settings live in every group's record.
    ParamState& state = host_.params();
    connect(seInTime_, &SpinEdit::textChanged, this, [this, &state](const QString& text) {
        // The passed record is not needed, as the loop reaches it along with the others; edited
        // still supplies the showing_ check and the change mark. Each group gets the same value,
        // so tcIncomingChange can show it from whichever group is open and incomingSave can send
        // it from the first.
        edited([&](IncomingRecord&) {
            if (!text.isEmpty())
                for (IncomingRecord& g : state.incomingWork)
                    g.clipKeepTime = seInTime_->value();
        });
    });
    connect(cbInAdd_, &QCheckBox::toggled, this, [this, &state](bool on) {
        edited([&](IncomingRecord&) {
            for (IncomingRecord& g : state.incomingWork)
                g.addOnlyUnconnected = on;
        });
    });
    connect(cbInDelete_, &QCheckBox::toggled, this, [this, &state](bool on) {
        edited([&](IncomingRecord&) {
            for (IncomingRecord& g : state.incomingWork)
                g.deleteConnected = on;
        });
    });
    // These numbers have no place in the working records: the edit holds the value until it is
    // saved, so a change only marks the page.
    for (int k = 0; k < directModules; ++k)
        connect(directEdit(k), &QLineEdit::textChanged, this, [this] { edited([](IncomingRecord&) {}); });
    connect(dayCodeButton_, &QPushButton::clicked, this, &IncomingPage::button2Click);
}

// The working record of the last group tab shown. While the direct routing tab is open shownGroup_
// keeps its value, so this still refers to that group.
IncomingRecord& IncomingPage::group()
{
    return host_.params().incomingWork[std::size_t(shownGroup_)];
}

void IncomingPage::edited(const std::function<void(IncomingRecord&)>& store)
{
    // Filling the controls from the records shows the records; it neither
    // changes them nor marks the page changed.
    if (showing_)
        return;
    store(group());
    markDirty();
}

// Mode 4 enables the digit, prefix, clip and separator controls but not the day; modes 0 and 1,
// and -1 for no item, disable them all. withHint is false while a group is being shown, which
// leaves the note on zero as it was. The keep time, the two flags and edInSep do not depend on the
// mode.
void IncomingPage::setModeControls(int mode, bool withHint)
{
    const bool used = modeUsesControls(mode);
    const bool day = modeUsesDay(mode);
    for (QWidget* w : QList<QWidget*>{lbInDay_, seInDay_, lbInDayValue_, dayCodeButton_})
        w->setEnabled(day);
    if (withHint)
        zeroIsOffNote_->setEnabled(day);
    for (const char* name : {"seInMin", "seInMax", "seInTour", "edInPrefix", "edInClip", "seInSeparator"}) {
        fields().control(name)->setEnabled(used);
        fields().captionLabel(name)->setEnabled(used);
    }
}

// --- showing a group ---------------------------------------------------------------

void IncomingPage::tcIncomingChange()
{
    const int tab = tcIncoming_->currentIndex();
    // The direct routing tab has nothing to fill here and must not become shownGroup_, which
    // indexes the records.
    if (tab == kDirectTab) {
        views_->setCurrentWidget(pIncomingDirect_);
        return;
    }
    views_->setCurrentIndex(0);
    shownGroup_ = tab;
    const IncomingRecord g = group(); // a copy: nothing below may change the record
    QScopedValueRollback<bool> guard(showing_, true);
    cbInMode_->setCurrentIndex(g.mode >= 0 && g.mode < cbInMode_->count() ? g.mode : -1);
    seInMin_->setValue(g.minDtmfDigits);
    seInMax_->setValue(g.maxDtmfDigits);
    seInTour_->setValue(g.dtmfTimeout);
    seInDay_->setValue(g.statisticsDay);
    // Needed besides the spin's handler, which does not run when the new group has the same day
    // code as the one before.
    lbInDayValue_->setText(dialogs_.dayCodeText(g.statisticsDay, lbInDayValue_->text()));
    edInPrefix_->setText(toUi(g.disaPrefix));
    edInClip_->setText(toUi(g.clip));
    seInTime_->setValue(g.clipKeepTime);
    cbInAdd_->setChecked(g.addOnlyUnconnected);
    cbInDelete_->setChecked(g.deleteConnected);
    seInSeparator_->setValue(g.messageLooping);
    edInSep_->setText(g.cdnSeparator == 0 ? QString() : toUi(QByteArray(1, g.cdnSeparator)));
    lbInCalled_->clear();
    for (const QByteArray& number : g.calledNumbers)
        lbInCalled_->addItem(toUi(number));
    lbInHelp_->setText(uiLabel(host_.labels(), kModeHelpLabel + g.mode, QString()));
    setModeControls(g.mode, false);
}

void IncomingPage::cbInModeChange()
{
    const int mode = cbInMode_->currentIndex();
    // A mode the list does not hold shows no item; entering the page keeps it.
    if (tcIncoming_->currentIndex() != kDirectTab && mode >= 0)
        group().mode = mode;
    lbInHelp_->setText(uiLabel(host_.labels(), kModeHelpLabel + mode, QString()));
    setModeControls(mode, true);
    markDirty();
}

PageEntry IncomingPage::enterPage()
{
    // Reuses the mode handler to bring the help text and the enabled controls in line with the
    // mode on entry.
    cbInModeChange();
    return PageEntry::Show;
}

// --- called numbers and the day dialog ------------------------------------------

void IncomingPage::sbInAddClick()
{
    const Labels& labels = host_.labels();
    const std::optional<QString> number = dialogs_.askText(uiLabel(labels, kAskNumberCaption, QString()),
                                                           uiLabel(labels, kAskNumberPrompt, QString()));
    if (!number || number->isEmpty())
        return;
    if (!allDigits(*number)) {
        host_.msgBox(labels[kNotDigits], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
        return;
    }
    // The list and the record get the number at the same position; sbInRemoveClick relies on that
    // when it uses the row as the record's index.
    lbInCalled_->addItem(*number);
    group().calledNumbers.append(number->toLatin1());
    markDirty();
}

void IncomingPage::sbInRemoveClick()
{
    const int i = lbInCalled_->currentRow();
    if (lbInCalled_->count() == 0 || i < 0 || !lbInCalled_->currentItem()->isSelected())
        return;
    QList<QByteArray>& numbers = group().calledNumbers;
    if (i < numbers.size())
        numbers.removeAt(i);
    delete lbInCalled_->takeItem(i);
    markDirty();
    // The selection moves to the entry above, so removing row 2 selects row 1; after row 0 the new
    // first entry is selected.
    if (lbInCalled_->count() > 0)
        lbInCalled_->setCurrentRow(i > 0 ? i - 1 : 0);
}

void IncomingPage::sbInRemoveAllClick()
{
    lbInCalled_->clear();
    group().calledNumbers.clear();
    markDirty();
}

void IncomingPage::button2Click()
{
    if (!dialogs_.editDayCode)
        return;
    if (const std::optional<int> code = dialogs_.editDayCode(seInDay_->value()))
        seInDay_->setValue(*code);
}

// --- gateway to page -----------------------------------------------------------------

bool IncomingPage::incomingLoad()
{
    // Reads the group settings first and the direct routing second. A short write or an answer
    // without OK in the first step returns false before any record or control is changed; an ERROR
    // answer in the second only leaves the direct numbers as they were and does not change the
    // result.
    ParamState& state = host_.params();
    Link& link = host_.link();
    const QByteArray listing = "AT&V9\r\n";
    host_.showProgress("AT&V9");
    if (link.commWrite(listing) < listing.size()) {
        state.sectionErrors += incomingline::all;
        return false;
    }
    sleepProcessing(10);
    const QByteArray answer = link.readAnswer(PageExchange::listingSize);
    if (!holdsOk(answer)) {
        state.sectionErrors += incomingline::all;
        return false;
    }
    for (int n = 1; n <= incomingGroups; ++n)
        readIncomingGroup(answer, n, state.incomingWork[std::size_t(n - 1)], state.sectionErrors);

    QByteArray direct;
    link.sendWithRetry("AT&VD\r\n", direct, PageExchange::listingSize, state.sectionErrors,
                       incomingline::direct);
    if (!direct.contains("ERROR")) {
        // The array starts from the texts on the page, so an entry that readDirectRouting leaves
        // alone keeps its number.
        std::array<QByteArray, directModules> numbers;
        for (int k = 0; k < directModules; ++k)
            numbers[std::size_t(k)] = fromUi(directEdit(k)->text());
        readDirectRouting(direct, numbers);
        QScopedValueRollback<bool> guard(showing_, true);
        for (int k = 0; k < directModules; ++k)
            directEdit(k)->setText(toUi(numbers[std::size_t(k)]));
    }
    // Refills the group controls from the new records. With the direct routing tab open it returns
    // early, and they are filled when a group tab is next chosen; incomingSaveFile reads the
    // records and not these controls, so it does not depend on that.
    tcIncomingChange();
    incomingSaveFile();
    return true;
}

// --- page to gateway -------------------------------------------------------------------

bool IncomingPage::incomingSave()
{
    // Goes through all commands even after one has failed and returns whether every one went
    // through: three for each group, then the common settings, then one for each direct routing
    // module.
    ParamState& state = host_.params();
    PageExchange exchange(host_);
    bool allSaved = true;
    auto fail = [&](const QByteArray& line, const QByteArray& seen) {
        appendOnce(state.sectionErrors, line, seen);
        allSaved = false;
    };
    // A command is sent only when its texts cannot break it or shift its values.
    auto send = [&](const QByteArray& command, bool fits, const QByteArray& shortLine,
                    const QByteArray& noOkLine, const QByteArray& seen) {
        // Three outcomes are kept apart: texts that do not fit are never sent and give noOkLine, a
        // failed exchange gives shortLine, and an answer without OK gives noOkLine again.
        if (!fits) {
            fail(noOkLine, seen);
            return;
        }
        if (!exchange.writeAndRead(command))
            fail(shortLine, seen);
        else if (!holdsOk(exchange.answer()))
            fail(noOkLine, seen);
    };
    for (int n = 1; n <= incomingGroups; ++n) {
        const IncomingRecord& g = state.incomingWork[std::size_t(n - 1)];
        send(groupSettingCommand(n, g), groupTextsFit(g), incomingline::settings, incomingline::settings,
             incomingline::settings);
        send(loopingCommand(n, g), loopingFits(g), incomingline::loopingShort, incomingline::loopingNoOk,
             incomingline::loopingSeen);
        send(calledNumbersCommand(n, g), calledNumbersFit(g), incomingline::calledNumbers,
             incomingline::calledNumbers, incomingline::calledNumbers);
    }
    // The common settings: clipKeepTime of group 1 (every group holds the
    // same), the flags as the boxes show them.
    {
        Link& link = host_.link();
        sleepProcessing(10);
        // A copy, so that taking the flags from the boxes leaves the record of the first group
        // untouched.
        IncomingRecord common = state.incomingWork[0];
        common.addOnlyUnconnected = cbInAdd_->isChecked();
        common.deleteConnected = cbInDelete_->isChecked();
        const QByteArray command = commonCommand(common);
        host_.showProgress(command.left(command.size() - 2));
        if (link.commWrite(command) < command.size()) {
            state.sectionErrors += incomingline::common;
            allSaved = false;
        }
        if (!holdsOk(link.readAnswer(PageExchange::answerSize))) {
            state.sectionErrors += incomingline::common;
            allSaved = false;
        }
    }
    for (int k = 0; k < directModules; ++k) {
        const QByteArray number = fromUi(directEdit(k)->text());
        send(directRoutingCommand(k, number), directNumberFits(number), incomingline::direct,
             incomingline::direct, incomingline::direct);
    }
    return allSaved;
}

QList<QByteArray> IncomingPage::unsendableValues() const
{
    // Applies the same checks as incomingSave, with the lines it reports for texts that do not
    // fit, but sends nothing. A check changed there has to be changed here.
    QList<QByteArray> lines = ConfigPage::unsendableValues();
    for (const IncomingRecord& g : host_.params().incomingWork) {
        refuseUnfit(lines, groupTextsFit(g), incomingline::settings);
        refuseUnfit(lines, loopingFits(g), incomingline::loopingNoOk);
        refuseUnfit(lines, calledNumbersFit(g), incomingline::calledNumbers);
    }
    for (int k = 0; k < directModules; ++k)
        refuseUnfit(lines, directNumberFits(fromUi(directEdit(k)->text())), incomingline::direct);
    return lines;
}

// --- page and record ------------------------------------------------------------------

void IncomingPage::incomingSaveFile()
{
    // The groups come from the working records, so edits on tabs not shown are included; the
    // direct numbers come straight from the edits.
    ParamState& state = host_.params();
    state.parametres.incoming = state.incomingWork;
    for (int k = 0; k < directModules; ++k)
        state.parametres.directRouting[std::size_t(k)] = fromUi(directEdit(k)->text());
}

void IncomingPage::incomingLoadFile()
{
    // Fills the working records and the direct edits only. The group controls still show the
    // former values until tcIncomingChange runs, which pageLoadFile sees to.
    ParamState& state = host_.params();
    state.incomingWork = state.parametres.incoming;
    QScopedValueRollback<bool> guard(showing_, true);
    for (int k = 0; k < directModules; ++k)
        directEdit(k)->setText(toUi(state.parametres.directRouting[std::size_t(k)]));
}

void IncomingPage::pageLoadFile()
{
    lbInCalled_->clear();
    incomingLoadFile();
    tcIncomingChange();
}

// --- texts ------------------------------------------------------------------------------

void IncomingPage::applyLabels(const Labels& labels)
{
    ConfigPage::applyLabels(labels);
    const QString group = uiLabel(labels, 314, QStringLiteral("Group"));
    for (int tab = 0; tab < kDirectTab; ++tab)
        tcIncoming_->setTabText(tab, QString::number(tab + 1) + u' ' + group);
    tcIncoming_->setTabText(kDirectTab, uiLabel(labels, 756, QStringLiteral("Direct routing")));
    const QString module = uiLabel(labels, 753, QStringLiteral("module :"));
    // Comes after the base class has set its captions, so the number in front stands. Modules
    // count from 0 and the group tabs from 1.
    for (int k = 0; k < directModules; ++k)
        fields().captionLabel(indexed("edInM", k))->setText(QString::number(k) + u' ' + module);
    auto text = [&](const char* name, int label, const char* builtIn) {
        // Finds the widget by its object name, so these names have to match those given in layOut
        // and buildDirectPanel.
        pagecontrols::setCaption(findChild<QWidget*>(QString::fromLatin1(name)),
                                 uiLabel(labels, label, QString::fromLatin1(builtIn)));
    };
    text("lbInHelp4", 811, "(0=off)");
    text("lbInNumbers", 345, "List of called numbers :");
    text("Button2", 92, "Edit");
    text("sbInAdd", 302, "Add");
    text("sbInRemove", 303, "Remove");
    text("sbInRemoveAll", 304, "Remove all");
    text("lbInHelp1", 624, "('+' removed automatically;");
    text("lbInHelp2", 625, "'-' removes one digit)");
    text("lbInGSM3G1", 754, "GSM/3G module no.");
    text("lbInGSM3G2", 754, "GSM/3G module no.");
    text("lbInIsdnVoIP1", 755, "Called number to ISDN/VoIP");
    text("lbInIsdnVoIP2", 755, "Called number to ISDN/VoIP");
    lbInHelp_->setText(uiLabel(labels, kModeHelpLabel + cbInMode_->currentIndex(), QString()));
}

} // namespace rz
