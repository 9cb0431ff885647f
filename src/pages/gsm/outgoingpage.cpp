/*
 * Builds the outgoing page and gives it its texts. The constructor has a fixed order: the field
 * table is registered, layOut creates the controls and fills the member pointers, the handlers are
 * connected, and the labels are applied last. layOut stacks the group tabs, the group area, the
 * SIM tabs and two sheets; the builders take controls from the field table and move them onto the
 * panel where they belong. Object names matter throughout, since many controls are fetched and
 * captioned by name.
 */
#include "pages/gsm/outgoingpage.h"

#include "pages/gsm/outgoingregisters.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/keyfilters.h"
#include "widgets/spinedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace rz
{

namespace
{

const PageDescription kOutgoingPage{.topic = 34,
                                    .labelStep = 16,
                                    .dirtyIndex = DirtyOutgoing,
                                    .mask = MaskOutgoing,
                                    .buttonPrefix = "Out",
                                    .checkBeforeGate = true,
                                    .checkBeforeFile = true,
                                    .sectionLine = outgoingline::all,
                                    .order = pageorder::outgoing,
                                    .fileFailureCaptionError = true};

// The position is the bit in tarifBlockMask, so the order must not change: cbBlockSimTarifSms at
// position 4 has the mask 16 and cbBlockSimTarifDay at 6 the mask 64. The handlers and
// tcOutgoingChange go by the same position.
const char* const kBlockBoxes[7] = {"cbBlockSimTarif0",  "cbBlockSimTarif1",   "cbBlockSimTarif2",
                                    "cbBlockSimTarif3",  "cbBlockSimTarifSms", "cbBlockSimTarifMon",
                                    "cbBlockSimTarifDay"};

QRadioButton* radio(const char* name, QWidget* parent, const QString& text)
{
    auto* r = pagecontrols::named<QRadioButton>(name, parent);
    r->setText(text);
    return r;
}

QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = pagecontrols::named<QPushButton>(name, parent);
    b->setText(QStringLiteral("Edit"));
    return b;
}

// Moves the fields' controls and their captions onto a sheet of their own.
void moveFields(const PageFields& f, std::initializer_list<const char*> names, QWidget* sheet)
{
    // enableChildren reaches direct children only, so a panel can be switched as a whole only when
    // its controls are parented to it. A field without a caption label is moved alone.
    for (const char* name : names) {
        f.control(name)->setParent(sheet);
        if (QLabel* caption = f.captionLabel(name))
            caption->setParent(sheet);
    }
}

// A day of deleting statistics: the hidden day spin, the label that shows
// the chosen day and the Edit button of the day dialog, in one row under the
// spin's caption.
struct DayRow {
    QLabel* shown;
    QPushButton* edit;
};

DayRow placeDayRow(const PageFields& f, QGridLayout* grid, int row, const char* spinName,
                   const char* labelName, const char* buttonName, QWidget* parent)
{
    // The button comes back unconnected: the group's day and the SIM's restore day open the dialog
    // through different slots. The label is kept by the caller to be rewritten when the spin
    // changes.
    const DayRow day{pagecontrols::label(labelName, parent), button(buttonName, parent)};
    auto* line = new QHBoxLayout;
    line->addWidget(f.control(spinName));
    line->addWidget(day.shown, 1);
    line->addWidget(day.edit);
    // The caption takes column 0 and the row layout column 1; row is passed by value, so callers
    // advance it themselves.
    grid->addWidget(f.captionLabel(spinName), row, 0);
    grid->addLayout(line, row, 1);
    return day;
}

} // namespace

OutgoingPage::OutgoingPage(PageHost& host, QWidget* parent) : ConfigPage(host, kOutgoingPage, parent)
{
    setObjectName(QStringLiteral("pOutgoing"));
    // With this default the day labels stay empty instead of the page calling an unset function.
    dialogs_.dayCodeText = [](int) { return QString(); };
    fields().add(outgoingFields());
    // The handlers below use the control pointers that layOut sets, so this comes first. It also
    // means that the start values written during the layout, such as 0 in edOutMaxNumber_, reach
    // no record.
    layOut();
    wireGroupHandlers();
    wireSimHandlers();
    wireFreeMinuteHandlers();
    applyLabels(host_.labels());
}

void OutgoingPage::layOut()
{
    auto* content = new QWidget;
    // Creates the controls of the field table; the builders below fetch them by name, so it has to
    // run before them.
    fields().build(content);
    auto* column = new QVBoxLayout(content);
    tcOutgoing_ = pagecontrols::named<QTabBar>("tcOutgoing", content);
    // QTabBar makes its first tab current and emits currentChanged, but nothing is connected yet,
    // so no record is read while the page is built. The captions stay empty until applyLabels
    // writes 1 Group, 2 Group and so on.
    for (int n = 1; n <= outgoingGroups; ++n)
        tcOutgoing_->addTab(QString());
    column->addWidget(tcOutgoing_);
    column->addWidget(buildGroupArea());

    tbOutSim_ = pagecontrols::named<QTabBar>("tbOutSim", content);
    // Four tabs cover eight SIMs. The bar's index picks both the SIM record and the free minutes,
    // and cbOutSettingsChange rewrites these captions to suit the chosen settings.
    for (const char* caption : {"SIM 1,5", "SIM 2,6", "SIM 3,7", "SIM 4,8"})
        tbOutSim_->addTab(QString::fromLatin1(caption));
    column->addWidget(tbOutSim_);
    pOutgoingPageSim_ = pagecontrols::named<QTabWidget>("pOutgoingPageSim", content);
    // The order is relied on: applyLabels captions the sheets as 0 and 1, and tbOutSimChange tests
    // for index 1 before it moves the focus to the mode buttons.
    pOutgoingPageSim_->addTab(buildSimSheet(), QStringLiteral("SIM settings"));
    pOutgoingPageSim_->addTab(buildFreeMinutesSheet(), QStringLiteral("Free minutes"));
    column->addWidget(pOutgoingPageSim_);
    column->addStretch(1);
    placeScrolled(content);
}

QWidget* OutgoingPage::buildGroupArea()
{
    PageFields& f = fields();
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    // placeRows returns the row to go on with, and row carries it so that the single widgets and
    // the later fields follow below.
    int row = f.placeRows(grid, {"cbOutSwitching", "cbOutSearched", "seOutDelayConnect", "seOutDelayAlerting",
                                 "seOutDelaySms"});
    seOutDelayConnect_ = f.get<SpinEdit>("seOutDelayConnect");
    seOutDelayAlerting_ = f.get<SpinEdit>("seOutDelayAlerting");
    seOutDelaySms_ = f.get<SpinEdit>("seOutDelaySms");
    seOutDayGroup_ = f.get<SpinEdit>("seOutDayGroup");
    cbOutSwitching_ = f.get<QComboBox>("cbOutSwitching");
    cbOutSearched_ = f.get<QComboBox>("cbOutSearched");
    cbOutSettings_ = f.get<QComboBox>("cbOutSettings");
    cbOutMinute_ = f.get<QComboBox>("cbOutMinute");
    cbOutCallLength_ = f.get<QComboBox>("cbOutCallLength");
    cbOutDisable_ = f.get<QCheckBox>("cbOutDisable");
    cbOutGenerateVirtual_ = f.get<QCheckBox>("cbOutGenerateVirtual");
    cbOutExceeded_ = f.get<QCheckBox>("cbOutExceeded");
    cbOutAnother_ = f.get<QCheckBox>("cbOutAnother");
    cbOutBefore_ = f.get<QCheckBox>("cbOutBefore");
    for (int bit = 0; bit < 7; ++bit)
        cbBlockSimTarif_[bit] = f.get<QCheckBox>(kBlockBoxes[bit]);

    // The spin holds the day code but is not shown: an explicit hide lasts when the page is shown,
    // and the label takes its place. The dialog's code is set on the spin, whose textChanged
    // stores it.
    seOutDayGroup_->hide();
    const DayRow day =
        placeDayRow(f, grid, row++, "seOutDayGroup", "lbOutDeleteStats", "outDayDeleteSet", area);
    lbOutDeleteStats_ = day.shown;
    connect(day.edit, &QPushButton::clicked, this, &OutgoingPage::outDayDeleteSetClick);
    row = f.placeRows(grid, {"cbOutSettings", "cbOutMinute", "cbOutCallLength"}, row);
    grid->addWidget(cbOutDisable_, row++, 0, 1, 2);
    grid->addWidget(cbOutGenerateVirtual_, row++, 0, 1, 2);

    auto* gbOut1 = pagecontrols::group("gbOut1", area);
    auto* disconnect = new QVBoxLayout(gbOut1);
    for (QCheckBox* box : {cbOutExceeded_, cbOutAnother_, cbOutBefore_})
        disconnect->addWidget(box);
    // The boxes in column 2 are stacked by rows beside the fields: rows 0 to 2 here, 3 to 6 for
    // the CLIP box and 7 to 11 for the last one. A change to one span has to move the start rows
    // after it.
    grid->addWidget(gbOut1, 0, 2, 3, 1);

    clipBox_ = pagecontrols::group("gbOut3", area);
    clipBox_->setTitle(QStringLiteral("Send CLIP from ISDN to GSM"));
    auto* clip = new QGridLayout(clipBox_);
    lbOutHelp_ =
        pagecontrols::label("lbOutHelp", clipBox_,
                            QStringLiteral("Attention! Must be supported by your 3G/GSM operator. In other "
                                           "case outgoing calls to GSM/3G can be rejected!"));
    lbOutHelp_->setWordWrap(true);
    cbOutTransfer_ = pagecontrols::check("cbOutTransfer", clipBox_, true);
    cbOutTransfer_->setText(QStringLiteral("Transfer CLIP to GSM"));
    // Not kept in a member: wireGroupHandlers finds this label by its object name and enables it
    // along with the edit, so the name has to stay the same in both places.
    auto* lbOutSepChar = pagecontrols::label("lbOutSepChar", clipBox_, QStringLiteral("Separating char :"));
    // The record keeps the separator as one byte, and 0 there means that no CLIP is transferred.
    edOutSepChar_ = pagecontrols::edit("edOutSepChar", clipBox_, QString(), 1);
    holdEightBitEdit(edOutSepChar_);
    clip->addWidget(lbOutHelp_, 0, 0, 1, 2);
    clip->addWidget(cbOutTransfer_, 1, 0, 1, 2);
    clip->addWidget(lbOutSepChar, 2, 0);
    clip->addWidget(edOutSepChar_, 2, 1);
    grid->addWidget(clipBox_, 3, 2, 4, 1);

    // Separate from gbOut1 despite the similar title: these boxes write tarifBlockMask, those
    // write disconnectFlags.
    auto* disconnectGroup = pagecontrols::group("GroupBox9", area);
    disconnectGroup->setTitle(QStringLiteral("Disconnect call"));
    auto* blocking = new QVBoxLayout(disconnectGroup);
    for (QCheckBox* box : cbBlockSimTarif_)
        blocking->addWidget(box);
    grid->addWidget(disconnectGroup, 7, 2, 5, 1);
    return area;
}

QWidget* OutgoingPage::buildSimSheet()
{
    PageFields& f = fields();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tsOutgoingSimSett"));
    // The weekend boxes and cbOut2Interval move a second time further down, into gbOut2, where the
    // windows are laid out.
    moveFields(f,
               {"edOutRoaming", "cbOutClir", "seOutFirst", "seOutNext", "cbOut2Interval", "cbOutWeekend1",
                "cbOutWeekend5"},
               sheet);
    auto* grid = new QGridLayout(sheet);
    int row = f.placeRows(grid, {"edOutRoaming", "cbOutClir", "seOutFirst", "seOutNext"});
    edOutRoaming_ = f.get<QLineEdit>("edOutRoaming");
    cbOutClir_ = f.get<QComboBox>("cbOutClir");
    seOutFirst_ = f.get<SpinEdit>("seOutFirst");
    seOutNext_ = f.get<SpinEdit>("seOutNext");
    cbOut2Interval_ = f.get<QCheckBox>("cbOut2Interval");

    auto* gbOut2 = pagecontrols::group("gbOut2", sheet);
    auto* windows = new QGridLayout(gbOut2);
    // Builds one time window into box and returns its three labels. Each call takes two grid
    // columns, so the windows start at 0 and 2 and share rows 0 to 5. The first call keeps just
    // the SIM label; the second keeps From and To as well, because secondIntervalEnabled greys
    // them with the interval.
    auto windowBox = [&](WindowBox& box, int column, const char* simName, const char* simText,
                         const char* fromLabel, const char* from, const char* toLabel, const char* to,
                         const char* weekend, const char* all,
                         const char* week) -> std::pair<QLabel*, std::pair<QLabel*, QLabel*>> {
        auto* sim = pagecontrols::label(simName, gbOut2, QString::fromLatin1(simText));
        auto* lbFrom = pagecontrols::label(fromLabel, gbOut2, QStringLiteral("From :"));
        auto* lbTo = pagecontrols::label(toLabel, gbOut2, QStringLiteral("To :"));
        box.from = pagecontrols::edit(from, gbOut2, QStringLiteral("00:00"));
        box.to = pagecontrols::edit(to, gbOut2, QStringLiteral("24:00"));
        installHourMinuteEdit(box.from);
        installHourMinuteEdit(box.to);
        holdEightBitEdit(box.from);
        holdEightBitEdit(box.to);
        box.weekend = f.get<QCheckBox>(weekend);
        box.weekend->setParent(gbOut2);
        box.all = radio(all, gbOut2, QStringLiteral("Use whole weekend"));
        box.week = radio(week, gbOut2, QStringLiteral("Use the above set time"));
        box.week->setChecked(true);
        // Without a group for each window all four radio buttons would exclude each other, since
        // they share the parent gbOut2 and Qt makes sibling radio buttons exclusive; a choice in
        // one window would clear the other.
        auto* choice = new QButtonGroup(gbOut2);
        choice->addButton(box.all);
        choice->addButton(box.week);
        windows->addWidget(sim, 0, column, 1, 2);
        windows->addWidget(lbFrom, 1, column);
        windows->addWidget(box.from, 1, column + 1);
        windows->addWidget(lbTo, 2, column);
        windows->addWidget(box.to, 2, column + 1);
        windows->addWidget(box.weekend, 3, column, 1, 2);
        windows->addWidget(box.all, 4, column, 1, 2);
        windows->addWidget(box.week, 5, column, 1, 2);
        return {sim, {lbFrom, lbTo}};
    };
    firstSimLabel_ = windowBox(firstSimWindow_, 0, "lbOutSim1", "SIM 1", "lbFrom", "edOutFrom1", "lbTo",
                               "edOutTo1", "cbOutWeekend1", "rbOutAll1", "rbOutWeek1")
                         .first;
    const auto second = windowBox(fifthSimWindow_, 2, "lbOutSim5", "SIM 5", "lbOutFrom2", "edOutFrom5",
                                  "lbOutTo2", "edOutTo5", "cbOutWeekend5", "rbOutAll5", "rbOutWeek5");
    fifthSimLabel_ = second.first;
    fifthFromLabel_ = second.second.first;
    fifthToLabel_ = second.second.second;
    cbOut2Interval_->setParent(gbOut2);
    windows->addWidget(cbOut2Interval_, 6, 2, 1, 2);
    grid->addWidget(gbOut2, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    // Needs both window boxes, the two labels and cbOut2Interval_ to be set, so it comes after
    // them. It gives the start state; the handlers that call it later are connected once the
    // layout is done.
    secondIntervalEnabled();
    return sheet;
}

QWidget* OutgoingPage::buildFreeMinutesSheet()
{
    PageFields& f = fields();
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("tsOutgoingFreeMins"));
    auto* column = new QVBoxLayout(sheet);
    rbOutgoingFCommon_ = radio("rbOutgoingFCommon", sheet, QStringLiteral("Use common settings"));
    rbOutgoingFTarifs_ = radio("rbOutgoingFTarifs", sheet, QStringLiteral("Use tarifs"));
    // Set before the mode handlers are connected, so outgoingSwitchFMode does not run and resets
    // nothing.
    rbOutgoingFCommon_->setChecked(true);
    auto* mode = new QButtonGroup(sheet);
    mode->addButton(rbOutgoingFCommon_);
    mode->addButton(rbOutgoingFTarifs_);

    pOutgoingFCommon_ = pagecontrols::named<QWidget>("pOutgoingFCommon", sheet);
    moveFields(f, {"edOutMaxNumber", "edOutSmsNumber", "seOutRestore", "cbOutDayLimit", "seOutDayLimit"},
               pOutgoingFCommon_);
    edOutMaxNumber_ = f.get<QLineEdit>("edOutMaxNumber");
    edOutSmsNumber_ = f.get<QLineEdit>("edOutSmsNumber");
    edOutMaxNumber_->setText(QStringLiteral("0"));
    edOutSmsNumber_->setText(QStringLiteral("0"));
    seOutRestore_ = f.get<SpinEdit>("seOutRestore");
    cbOutDayLimit_ = f.get<QCheckBox>("cbOutDayLimit");
    seOutDayLimit_ = f.get<SpinEdit>("seOutDayLimit");
    seOutRestore_->hide();
    auto* common = new QGridLayout(pOutgoingFCommon_);
    int row = f.placeRows(common, {"edOutMaxNumber", "edOutSmsNumber"});
    const DayRow restore = placeDayRow(f, common, row++, "seOutRestore", "lbOutDeleteTarifStats",
                                       "btOutTarifDaySet", pOutgoingFCommon_);
    lbOutDeleteTarifStats_ = restore.shown;
    connect(restore.edit, &QPushButton::clicked, this, &OutgoingPage::btOutTarifDaySetClick);
    // Greyed together with the day limit spin, as both depend on cbOutDayLimit_.
    zeroIsOffLabel_ = pagecontrols::label("Label74", pOutgoingFCommon_, QStringLiteral("(0 = off)"));
    common->addWidget(cbOutDayLimit_, row, 0);
    common->addWidget(seOutDayLimit_, row, 1);
    common->addWidget(zeroIsOffLabel_, row, 2);

    pOutgoingFreeMins_ = pagecontrols::named<QWidget>("pOutgoingFreeMins", sheet);
    auto* tariffs = new QGridLayout(pOutgoingFreeMins_);
    for (int k = 0; k < 4; ++k) {
        TariffRow& t = tariffs_[k];
        t.title = pagecontrols::label(indexed("lbOutgoingFTarif", k).constData(), pOutgoingFreeMins_);
        t.free = f.get<QLineEdit>(indexed("eOutgoingFFree", k));
        t.transfer = f.get<SpinEdit>(indexed("seOutgoingFDontTransfer", k));
        t.dontTransfer = f.get<QCheckBox>(indexed("cbOutgoingFDontTransfer", k));
        t.interval = f.get<SpinEdit>(indexed("seOutgoingFInt", k));
        t.free->setText(QStringLiteral("0"));
        // Nine cells make a tariff's row, one for each grid column. The loop below parents every
        // cell, so none may be null: the three fields used here need their caption labels.
        QList<QWidget*> cells{t.title,
                              f.captionLabel(indexed("eOutgoingFFree", k)),
                              t.free,
                              f.captionLabel(indexed("seOutgoingFDontTransfer", k)),
                              t.transfer,
                              t.dontTransfer,
                              f.captionLabel(indexed("seOutgoingFInt", k)),
                              t.interval,
                              pagecontrols::label(indexed("Label", 89 + k).constData(), pOutgoingFreeMins_,
                                                  QStringLiteral("(0 = off)"))};
        for (int c = 0; c < cells.size(); ++c) {
            cells[c]->setParent(pOutgoingFreeMins_);
            tariffs->addWidget(cells[c], k, c);
        }
    }
    rbOutgoingFDayInWeek_ = radio("rbOutgoingFDayInWeek", pOutgoingFreeMins_, QStringLiteral("Day in week"));
    rbOutgoingFDayInMonth_ =
        radio("rbOutgoingFDayInMonth", pOutgoingFreeMins_, QStringLiteral("Day in month"));
    rbOutgoingFDontRestore_ =
        radio("rbOutgoingFDontRestore", pOutgoingFreeMins_, QStringLiteral("Don't restore"));
    rbOutgoingFEveryDay_ = radio("rbOutgoingFEveryDay", pOutgoingFreeMins_, QStringLiteral("Every day"));
    rbOutgoingFDayInWeek_->setChecked(true);
    // A member because outgoingFreeMinsLoad has to lift the exclusiveness for a moment, to show a
    // restore code that fits none of the four.
    restoreChoice_ = new QButtonGroup(pOutgoingFreeMins_);
    for (QRadioButton* r :
         {rbOutgoingFDayInWeek_, rbOutgoingFDayInMonth_, rbOutgoingFDontRestore_, rbOutgoingFEveryDay_})
        restoreChoice_->addButton(r);
    seOutgoingFDayInWeek_ = f.get<SpinEdit>("seOutgoingFDayInWeek");
    seOutgoingFDayInMonth_ = f.get<SpinEdit>("seOutgoingFDayInMonth");
    seOutgoingFEveryWeek_ = f.get<SpinEdit>("seOutgoingFEveryWeek");
    cbOutgoingFEveryWeek_ = f.get<QCheckBox>("cbOutgoingFEveryWeek");
    QList<QWidget*> restoreCells{
        f.captionLabel("seOutgoingFDayInWeek"),
        rbOutgoingFDayInWeek_,
        seOutgoingFDayInWeek_,
        rbOutgoingFDayInMonth_,
        seOutgoingFDayInMonth_,
        rbOutgoingFDontRestore_,
        rbOutgoingFEveryDay_,
        f.captionLabel("seOutgoingFEveryWeek"),
        pagecontrols::label("lbOutgoingFWeekInMonth", pOutgoingFreeMins_, QStringLiteral("Week in month")),
        seOutgoingFEveryWeek_,
        cbOutgoingFEveryWeek_};
    for (int c = 0; c < restoreCells.size(); ++c) {
        restoreCells[c]->setParent(pOutgoingFreeMins_);
        // Rows 0 to 3 hold the tariffs, so these cells start in row 4 and wrap after seven: cell 6
        // goes to row 4, column 6, and cell 9, the week spin, to row 5, column 2. A cell put in
        // earlier shifts those after it.
        tariffs->addWidget(restoreCells[c], 4 + c / 7, c % 7);
    }

    // The two mode buttons sit on the sheet and not in the panels, so they stay usable when
    // outgoingSwitchFMode disables a panel's children.
    column->addWidget(rbOutgoingFCommon_);
    column->addWidget(pOutgoingFCommon_);
    column->addWidget(rbOutgoingFTarifs_);
    column->addWidget(pOutgoingFreeMins_);
    column->addStretch(1);
    return sheet;
}

// --- texts ------------------------------------------------------------------------------

void OutgoingPage::applyLabels(const Labels& labels)
{
    ConfigPage::applyLabels(labels);
    const QString group = uiLabel(labels, 314, QStringLiteral("Group"));
    for (int tab = 0; tab < outgoingGroups; ++tab)
        tcOutgoing_->setTabText(tab, QString::number(tab + 1) + u' ' + group);
    // The names passed in have to match the object names set by the builders; the compiler cannot
    // check them.
    auto text = [&](const char* name, int label, const QString& builtIn) {
        pagecontrols::setCaption(findChild<QWidget*>(QString::fromLatin1(name)),
                                 uiLabel(labels, label, builtIn));
    };
    // These keep the text they show when the language has none for them.
    auto ownText = [&](const char* name, int label) {
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(name));
        pagecontrols::setCaption(w, uiLabel(labels, label, pagecontrols::caption(w)));
    };
    text("gbOut1", 628, QStringLiteral("Disconnect call :"));
    text("gbOut2", 638, QStringLiteral("Time to switch to another SIM :"));
    text("lbFrom", 639, QStringLiteral("From :"));
    text("lbOutFrom2", 639, QStringLiteral("From : "));
    text("lbTo", 640, QStringLiteral("To :"));
    text("lbOutTo2", 640, QStringLiteral("To : "));
    text("rbOutAll1", 644, QStringLiteral("Use whole weekend"));
    text("rbOutWeek1", 645, QStringLiteral("Use the above set time"));
    text("rbOutAll5", 644, QStringLiteral("Use whole weekend"));
    text("rbOutWeek5", 645, QStringLiteral("Use the above set time"));
    ownText("gbOut3", 690);
    ownText("lbOutHelp", 691);
    ownText("cbOutTransfer", 692);
    ownText("lbOutSepChar", 693);
    // Tariffs are counted from 0 in their titles, unlike the group tabs above, which count from 1.
    for (int k = 0; k < 4; ++k)
        tariffs_[k].title->setText(uiLabel(labels, 829, QStringLiteral("Tarif")) + u' ' + QString::number(k) +
                                   QStringLiteral(" :"));
    text("lbOutgoingFWeekInMonth", 839, QStringLiteral("Week in month"));
    text("rbOutgoingFDayInWeek", 835, QStringLiteral("Day in week"));
    text("rbOutgoingFDayInMonth", 836, QStringLiteral("Day in month"));
    text("rbOutgoingFDontRestore", 837, QStringLiteral("Don't restore"));
    text("rbOutgoingFEveryDay", 838, QStringLiteral("Every day"));
    text("rbOutgoingFCommon", 844, QStringLiteral("Use common settings"));
    text("rbOutgoingFTarifs", 845, QStringLiteral("Use tarifs"));
    // These captions belong to the tab widget and not to a named control, so they are set by
    // index, in the order in which layOut added the sheets.
    pOutgoingPageSim_->setTabText(0, uiLabel(labels, 842, QStringLiteral("SIM settings")));
    pOutgoingPageSim_->setTabText(1, uiLabel(labels, 841, QStringLiteral("Free minutes")));
    text("outDayDeleteSet", 92, QStringLiteral("Edit"));
    text("btOutTarifDaySet", 92, QStringLiteral("Edit"));
}

QString OutgoingPage::dayCodeText(int code) const
{
    // An unset function gives an empty text, so the handlers and fills that write the day labels
    // need no test of their own.
    return dialogs_.dayCodeText ? dialogs_.dayCodeText(code) : QString();
}

} // namespace rz
