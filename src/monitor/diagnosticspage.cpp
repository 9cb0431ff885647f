/*
 * Builds the diagnostics page and keeps it in step with a poll that runs in its own thread.
 * Signals from the poller bring results to the show methods, which fill labels and tables and save
 * the board words; a 50 ms display timer then decides from those words which panels are visible.
 * enter() starts timer and poll, and leave() ends both. Each result carries the generation of its
 * run, and results of another run or another tab are dropped. Labels and buttons are reached by
 * object name through two hashes, so the names in the tables have to match those used when
 * building.
 */
#include "monitor/diagnosticspage.h"

#include "link/link.h"
#include "monitor/core/diagpoller.h"
#include "monitor/wholeconfigbuttons.h"
#include "pages/interface/pagehost.h"
#include "platform/textcodec.h"
#include "texts/labels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rz
{

const PageDescription DiagnosticsPage::description{.topic = 26, .labelStep = 8};

namespace
{
// Every cell gets an item here, because setCell uses item() without a null check.
QTableWidget* stateList(const char* name, int rows, int cells, const QStringList& rowMarks, QWidget* parent)
{
    auto* list = new QTableWidget(rows, cells, parent);
    list->setObjectName(name);
    list->horizontalHeader()->hide();
    list->setVerticalHeaderLabels(rowMarks);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells; ++c)
            list->setItem(r, c, new QTableWidgetItem);
    return list;
}

void setCell(QTableWidget* list, int row, int cell, const diag::Update& word)
{
    // A word that is not set leaves the earlier text of the cell standing.
    if (word)
        list->item(row, cell)->setText(toUi(*word));
}

// The captions of the module columns: first column, partner, label, built-in.
struct ModuleCaption {
    const char* first;
    const char* second;
    int label;
    const char* builtIn;
};
// Row i belongs to moduleValues[i], and showGsm addresses rows 2 to 11 by number, so a change of
// order has to be made in all three places.
const ModuleCaption kModuleCaptions[] = {
    {"lb11", "lb21", 525, "Module number : "},    {"lb17", "lb27", 529, "GSM group : "},
    {"lb12", "lb22", 521, "Layer 2 : "},          {"lb13", "lb23", 522, "Layer 3 : "},
    {"lb14", "lb24", 526, "GSM network : "},      {"lb15", "lb25", 527, "Network ID : "},
    {"lb16", "lb26", 528, "GSM cell : "},         {"lb19", "lb28", 531, "Active SIM : "},
    {"lb110", "lb29", 532, "Module ID : "},       {"lb111", "lb211", 533, "Rev ID : "},
    {"lb112", "lb212", 534, "Module serial #: "}, {"lb113", "lb213", 535, "Signal intensity : "},
};
// The value labels beside them, in the same order, first and second module.
const char* const moduleValues[][2] = {
    {"lbModule", "lbModule1"},  {"lbGroup", "lbGroup1"},   {"lbLayer12", "lbLayer22"},
    {"lbLayer13", "lbLayer23"}, {"lbGsm", "lbGsm1"},       {"lbNet", "lbNet1"},
    {"lbCell", "lbCell1"},      {"lbActive", "lbActive1"}, {"lbModuleId", "lbModuleId1"},
    {"lbRev", "lbRev1"},        {"lbSerial", "lbSerial1"}, {"lbSignal", "lbSignal1"},
};
// Five buttons for the first module, then the same five for the second, found as 5 * column + i.
// The position also fixes the command code, so reordering the rows changes what a press sends.
const char* const moduleButtons[][2] = {
    {"sbBlock1", "Block"},
    {"sbReset1", "Reset"},
    {"sbCredit1", "Clear credit"},
    {"sbDown1", "Down"},
    {"sbOn1", "On"},
    {"sbBlock2", "Block"},
    {"sbReset2", "Reset"},
    {"sbCredit2", "Clear credit"},
    {"sbDown2", "Down"},
    {"sbOn2", "On"},
};
// Label numbers by position within a group of five; both modules share them.
const int kModuleButtonLabels[] = {537, 538, 731, 539, 540};

QByteArray simCaptionName(int column, int sim)
{
    // lb114..lb121 for the first module, lb214..lb221 for the second.
    return (column == 0 ? "lb1" : "lb2") + QByteArray::number(13 + sim);
}
QByteArray simValueName(int column, int sim)
{
    // With sim from 1 to 8 the names run from lbId1 to lbId8 and from lbId21 to lbId28, so the two
    // columns never collide in the label hash.
    return (column == 0 ? "lbId" : "lbId2") + QByteArray::number(sim);
}
} // namespace

DiagnosticsPage* addDiagnosticsPage(PageRegistry& registry, PageHost& host,
                                    DiagnosticsPage::AddWorker addWorker)
{
    // The callbacks below keep this raw pointer, so the page has to live as long as the registry
    // may call them.
    auto* page = new DiagnosticsPage(host, std::move(addWorker));
    registry.add(
        page, DiagnosticsPage::description, [page](const Labels& labels) { page->setLabels(labels); },
        [page] { return page->enter(); },
        PageLeave{[page] { page->leave(); }, EndsWork([page] { return page->pollRunning(); })});
    return page;
}

DiagnosticsPage::DiagnosticsPage(PageHost& host, AddWorker addWorker, QWidget* parent)
    : QWidget(parent), host_(host), addWorker_(std::move(addWorker)),
      poller_(new DiagPoller(host.link(), this))
{
    setObjectName("pDiag");
    auto* layout = new QVBoxLayout(this);
    boardTabs_ = new QTabBar(this);
    boardTabs_->setObjectName("pg1");
    boardTabs_->addTab("PRI");
    boardTabs_->addTab("VoIP");
    // The tab order has to agree with priTab, voipTab and firstBoardTab, since currentIndex() is
    // compared with those constants.
    for (int k = 0; k < 16; ++k)
        boardTabs_->addTab(QString::number(k));
    layout->addWidget(boardTabs_);

    auto* board = new QGroupBox("Board status", this);
    board->setObjectName("gbDiag1");
    auto* boardRow = new QHBoxLayout(board);
    boardRow->addWidget(label("lbBoard", board));
    boardRow->addWidget(label("lbBoard1", board, true));
    boardRow->addWidget(label("lbStatus", board));
    boardRow->addWidget(label("lbStatus1", board, true));
    boardRow->addStretch();
    boardRow->addWidget(button("sbSleep", "Sleep", 1, board));
    boardRow->addWidget(button("sbReset", "Reset", 2, board));
    layout->addWidget(board);

    detailsBox_ = new QGroupBox("Detailed description :", this);
    detailsBox_->setObjectName("gb2");
    auto* details = new QVBoxLayout(detailsBox_);
    pri1Panel_ = buildPri("p1", 1);
    pri2Panel_ = buildPri("p3", 2);
    voipPanel_ = buildVoip();
    modulesPanel_ = buildModules();
    // Hidden one by one, not just through the box: showPri asks the second PRI panel for its own
    // hidden state.
    for (QWidget* panel : {pri1Panel_, pri2Panel_, voipPanel_, modulesPanel_}) {
        details->addWidget(panel);
        panel->hide();
    }
    detailsBox_->hide();
    layout->addWidget(detailsBox_);
    layout->addStretch();
    // Has to follow the build calls, because setLabels uses several labels, such as lbPri, without
    // a null check.
    setLabels(Labels());

    tDiagFlag_.setInterval(50);
    connect(&tDiagFlag_, &QTimer::timeout, this, &DiagnosticsPage::tDiagFlagTimer);
    // Connected after the tabs exist: adding the first tab already changes the current index,
    // which would call pg1Change during construction.
    connect(boardTabs_, &QTabBar::currentChanged, this, &DiagnosticsPage::pg1Change);
    // A signal emitted in the poll's thread is queued for this one, so it can arrive after its run
    // was stopped. That is why these slots take the generation and compare it.
    connect(poller_, &DiagPoller::priRead, this, &DiagnosticsPage::showPri);
    connect(poller_, &DiagPoller::voipRead, this, &DiagnosticsPage::showVoip);
    connect(poller_, &DiagPoller::gsmRead, this, &DiagnosticsPage::showGsm);
    connect(poller_, &DiagPoller::gaveUp, this, &DiagnosticsPage::gaveUp);
}

DiagnosticsPage::~DiagnosticsPage()
{
    // The poller is a child object and is deleted only by the base class destructor, after the
    // members of this class are gone. It is therefore stopped here, while they still exist.
    poller_->stop();
}

QLabel* DiagnosticsPage::label(const char* name, QWidget* parent, bool value)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Gateway words are shown as they come, never as markup.
    if (value)
        l->setTextFormat(Qt::PlainText);
    // Names have to be unique: a second insert under the same name would replace the first label,
    // and later texts would miss it.
    labels_.insert(name, l);
    return l;
}

// The code tells the poller which command is meant: 1 and 2 are the board buttons, 3 to 12 the
// module buttons.
QToolButton* DiagnosticsPage::button(const char* name, const char* text, int code, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    buttons_.insert(name, b);
    // The command goes to the board or module of the tab the press was made on.
    connect(b, &QToolButton::clicked, this,
            [this, code] { poller_->press(code, boardTabs_->currentIndex()); });
    return b;
}

// Builds the panel for PRI 1 or 2 and stores its channel table in the matching member. In the
// second panel the title is lbPri2 and the value beside it lblPri2, one letter apart; showPri
// writes to the latter.
QWidget* DiagnosticsPage::buildPri(const char* panel, int number)
{
    const bool first = number == 1;
    auto* p = new QWidget(detailsBox_);
    p->setObjectName(panel);
    auto* grid = new QGridLayout(p);
    grid->addWidget(label(first ? "lbPri" : "lbPri2", p), 0, 0);
    grid->addWidget(label(first ? "lbPri1" : "lblPri2", p, true), 0, 1);
    const char* captions[2][3] = {{"lbLayer1", "lbLayer2", "lbLayer3"},
                                  {"lbLayerP1", "lbLayerP2", "lbLayerP3"}};
    const char* values[2][3] = {{"lbl1", "lbl2", "lbl3"}, {"lblp1", "lblp2", "lblp3"}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(captions[first ? 0 : 1][i], p), 1 + i, 0);
        grid->addWidget(label(values[first ? 0 : 1][i], p, true), 1 + i, 1);
    }
    grid->addWidget(label(first ? "lbStatusB" : "lbStatusB2", p), 4, 0, 1, 2);
    // Three rows of ten give 30 cells; positions count from 1, as the row marks do.
    QTableWidget* list = stateList(first ? "lv1" : "lv2", 3, 10, {"01-10", "11-20", "21-30"}, p);
    (first ? pri1Channels_ : pri2Channels_) = list;
    grid->addWidget(list, 5, 0, 1, 2);
    return p;
}

QWidget* DiagnosticsPage::buildVoip()
{
    auto* p = new QWidget(detailsBox_);
    p->setObjectName("p4");
    auto* grid = new QGridLayout(p);
    const char* rows[3][2] = {{"lbVoipStatuslb", "lbVoipStatus"},
                              {"lbVoipDspFwlb", "lbVoipDspFw"},
                              {"lbVoipCallslb", "lbVoipCalls"}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(rows[i][0], p), i, 0);
        grid->addWidget(label(rows[i][1], p, true), i, 1);
    }
    // Set here because setLabels has no entry for this caption, so it stays the same in every
    // language.
    labels_.value("lbVoipDspFwlb")->setText("DSP firmware :");
    // Four rows of eight give 32 cells, numbered from 0.
    lvVoip_ = stateList("lvVoip", 4, 8, {"00-07", "08-15", "16-23", "24-31"}, p);
    grid->addWidget(lvVoip_, 3, 0, 1, 2);
    return p;
}

QWidget* DiagnosticsPage::buildModules()
{
    auto* p = new QWidget(detailsBox_);
    p->setObjectName("p2");
    auto* grid = new QGridLayout(p);
    int row = 0;
    for (size_t i = 0; i < std::size(kModuleCaptions); ++i, ++row) {
        grid->addWidget(label(kModuleCaptions[i].first, p), row, 0);
        grid->addWidget(label(moduleValues[i][0], p, true), row, 1);
        grid->addWidget(label(kModuleCaptions[i].second, p), row, 2);
        grid->addWidget(label(moduleValues[i][1], p, true), row, 3);
        // The group row is followed by an extra caption row, so grid rows and table indexes part
        // here: index 1 stands in row 1, index 2 in row 3. The twelve entries end in row 12, the
        // SIM rows take 13 to 20 and the buttons row 21.
        if (QByteArray(kModuleCaptions[i].first) == "lb17") {
            ++row;
            grid->addWidget(label("lbOutIn1", p), row, 0);
            grid->addWidget(label("lbOutIn2", p), row, 2);
        }
    }
    for (int sim = 1; sim <= 8; ++sim, ++row)
        for (int column = 0; column < 2; ++column) {
            grid->addWidget(label(simCaptionName(column, sim), p), row, 2 * column);
            grid->addWidget(label(simValueName(column, sim), p, true), row, 2 * column + 1);
        }
    for (int column = 0; column < 2; ++column) {
        auto* buttons = new QHBoxLayout;
        for (int i = 0; i < 5; ++i) {
            // Codes go on after the two board buttons: column 1 with i = 2 gives 3 + 5 + 2 = 10,
            // the button sbCredit2.
            const int code = 3 + 5 * column + i;
            buttons->addWidget(
                button(moduleButtons[5 * column + i][0], moduleButtons[5 * column + i][1], code, p));
        }
        grid->addLayout(buttons, row, 2 * column, 1, 2);
    }
    return p;
}

void DiagnosticsPage::setText(const char* name, const QByteArray& text)
{
    // A name that was never registered is ignored without notice, so a misspelt one shows up only
    // as a label that stays empty.
    if (QLabel* l = labels_.value(name))
        l->setText(toUi(text));
}

QByteArray DiagnosticsPage::text(const char* name) const
{
    const QLabel* l = labels_.value(name);
    // An unknown name reads as empty, the same as a label without text.
    return l ? fromUi(l->text()) : QByteArray();
}

void DiagnosticsPage::setLabels(const Labels& labels)
{
    // Looks for the name among the labels, then the buttons, then the group boxes, and does
    // nothing when none has it.
    const auto put = [&](const char* name, int number, const char* builtIn) {
        const QString text = uiLabel(labels, number, QString::fromUtf8(builtIn));
        if (QLabel* l = labels_.value(name))
            l->setText(text);
        else if (QToolButton* b = buttons_.value(name))
            b->setText(text);
        else if (QWidget* w = findChild<QGroupBox*>(name))
            static_cast<QGroupBox*>(w)->setTitle(text);
    };
    put("gbDiag1", 514, "Board status");
    put("lbBoard", 515, "Board type");
    put("lbStatus", 516, "Status");
    put("gb2", 519, "Detailed description :");
    const QString pri = uiLabel(labels, 738, "PRI %d (in mode) :");
    // Only the first "%d" is the number; the rest of the text stands.
    const auto priTitle = [&pri](const char* number) {
        const qsizetype at = pri.indexOf(QLatin1String("%d"));
        // The replacement works on a copy, so the second call still finds its "%d". A text without
        // "%d" serves unchanged as the title of both panels.
        return at < 0 ? pri : QString(pri).replace(at, 2, QLatin1String(number));
    };
    labels_.value("lbPri")->setText(priTitle("1"));
    labels_.value("lbPri2")->setText(priTitle("2"));
    put("sbSleep", 517, "Sleep");
    put("sbReset", 518, "Reset");
    put("lbLayer1", 520, "Layer 1 :");
    put("lbLayer2", 521, "Layer 2 : ");
    put("lbLayer3", 522, "Layer 3 : ");
    put("lbLayerP1", 520, "Layer 1 :");
    put("lbLayerP2", 521, "Layer 2 : ");
    put("lbLayerP3", 522, "Layer 3 : ");
    put("lbStatusB", 523, "Status of B channels : ");
    put("lbStatusB2", 523, "Status of B channels : ");
    for (const ModuleCaption& c : kModuleCaptions) {
        put(c.first, c.label, c.builtIn);
        // Copied from the first module's caption, which therefore has to be set on the line
        // before.
        labels_.value(c.second)->setText(labels_.value(c.first)->text());
    }
    put("lbOutIn1", 530, "(Outgoing/Incoming)");
    put("lbOutIn2", 530, "(Outgoing/Incoming)");
    for (int sim = 1; sim <= 8; ++sim) {
        const QString caption = uiLabel(labels, 536, "ID SIM card ") + QStringLiteral(" %1 :").arg(sim);
        labels_.value(simCaptionName(0, sim))->setText(caption);
        labels_.value(simCaptionName(1, sim))->setText(caption);
    }
    for (int column = 0; column < 2; ++column)
        for (int i = 0; i < 5; ++i)
            put(moduleButtons[5 * column + i][0], kModuleButtonLabels[i], moduleButtons[5 * column + i][1]);
    put("lbVoipStatuslb", 787, "Status of VoIP board :");
    put("lbVoipCallslb", 788, "Count of busy channels :");
    // These two words are used when showGsm next runs; a value already on show is not translated
    // again.
    notConnected_ = labelOrDefault(labels[541], "Not connected ?");
    unknown_ = labelOrDefault(labels[542], "unknown");
}

// Without a link nothing is changed and the page stays hidden. Otherwise the page is reset to the
// PRI tab and shown, the display timer starts, and a poll is started unless one is already running
// undisturbed.
PageEntry DiagnosticsPage::enter()
{
    if (!host_.connectLink(0))
        return PageEntry::KeepHidden;
    disableWholeConfigButtons(host_);
    {
        // Choosing the tab from here is no operator's choice: pg1Change stays out.
        const QSignalBlocker quiet(boardTabs_);
        boardTabs_->setCurrentIndex(diag::priTab);
    }
    // With pg1Change kept out, the box is hidden and the poller told of the tab here.
    detailsBox_->hide();
    const int last = diag::lastVisibleTab(host_.gatewayType());
    for (int i = 0; i < diag::tabCount; ++i)
        boardTabs_->setTabVisible(i, i <= last);
    poller_->setShownTab(diag::priTab);
    poller_->setTopicChosen(true);
    show();
    poller_->resetFailCount();
    // Neither the answer nor the result of the command is looked at; the poll is started whatever
    // came back.
    QByteArray answer;
    host_.link().sendCommand("at\r\n", answer, 4096);
    host_.link().pause(100);
    // Started before the poll and not dependent on it: even if no run can be started, the page is
    // shown and pollRunning() is true.
    tDiagFlag_.start();
    // A poll that runs (the topic chosen again) goes on as it is.
    if (poller_->isRunning() && !poller_->isInterruptionRequested())
        return PageEntry::Show;
    // The previous run must have left its pass before a new one sends.
    if (poller_->stop() && poller_->startRun(QThread::LowestPriority)) {
        // Read after the start, so it is the new run's number. Results queued from the poll's
        // thread are handled only once control is back in the event loop, and by then they meet
        // this number.
        shownGeneration_ = poller_->generation();
        if (addWorker_)
            addWorker_(poller_, [this] { stopPoll(); });
    }
    return PageEntry::Show;
}

void DiagnosticsPage::leave()
{
    tDiagFlag_.stop();
    poller_->setTopicChosen(false);
    stopPoll();
}

bool DiagnosticsPage::pollRunning() const
{
    // The timer counts too, so a page whose poll has ended but whose display is still active has
    // to be left through leave().
    return tDiagFlag_.isActive() || poller_->isRunning();
}

void DiagnosticsPage::stopPoll()
{
    // A waiting reset, block or credit clear must not reach another gateway
    // or the next visit's module.
    poller_->dropPending();
    // Set before the stop, so that results of this run still waiting in the event queue are
    // dropped when they arrive. The display timer is not touched here; leave() stops it itself.
    shownGeneration_ = 0;
    poller_->stop();
}

// Tells the poller the new tab and empties the board line until a result for that tab comes. The
// saved PRI and VoIP words are kept, so on return to one of those tabs the timer can show its
// details at once from the last result.
void DiagnosticsPage::pg1Change(int index)
{
    poller_->setShownTab(index);
    if (index != diag::priTab)
        detailsBox_->hide();
    setText("lbBoard1", {});
    setText("lbStatus1", {});
}

void DiagnosticsPage::showPri(quint64 generation, const diag::PriPanel& panel)
{
    if (!showsTab(generation, diag::priTab))
        return;
    // The board line changes only when a board was read; a board without a status empties the
    // status label, so no older status stands beside it.
    if (panel.board) {
        setText("lbBoard1", *panel.board);
        setText("lbStatus1", panel.status.value_or(QByteArray()));
    }
    // Taken over even when empty; the timer then leaves the first panel and the box as they are.
    priBoardWord_ = panel.boardWord;
    const char* pri1[] = {"lbl1", "lbl2", "lbl3", "lbPri1"};
    const char* pri2[] = {"lblp1", "lblp2", "lblp3", "lblPri2"};
    for (int i = 0; i < 4; ++i) {
        // Fields that were not read keep their last text. The timer relies on the texts of the
        // second PRI to decide whether its panel is shown.
        if (panel.pri1[i])
            setText(pri1[i], *panel.pri1[i]);
        if (panel.pri2[i])
            setText(pri2[i], *panel.pri2[i]);
    }
    // The second table is filled only once the timer has shown its panel. The first result that
    // completes the four texts therefore brings up the panel, and the channels follow with a later
    // result.
    const bool second = !pri2Panel_->isHidden();
    for (int position = 1; position <= diag::priChannels; ++position) {
        setCell(pri1Channels_, diag::priRow(position), diag::priCell(position),
                panel.channels1[position - 1]);
        if (second)
            setCell(pri2Channels_, diag::priRow(position), diag::priCell(position),
                    panel.channels2[position - 1]);
    }
}

void DiagnosticsPage::showVoip(quint64 generation, const diag::VoipPanel& panel)
{
    if (!showsTab(generation, diag::voipTab))
        return;
    voipBoardWord_ = panel.boardWord;
    setText("lbBoard1", panel.boardWord);
    setText("lbStatus1", panel.status);
    setText("lbVoipStatus", panel.statusText);
    setText("lbVoipDspFw", panel.dspFirmware);
    setText("lbVoipCalls", panel.calls);
    // Eight channels to a row: channel 13 goes to row 1, cell 5, which the row mark 08-15
    // confirms.
    for (int c = 0; c < diag::voipChannels; ++c)
        setCell(lvVoip_, c / 8, c % 8, panel.channels[c]);
}

void DiagnosticsPage::showGsm(quint64 generation, const diag::GsmPanel& panel)
{
    // One tab holds two modules: with moduleA = 6 the result belongs to the fourth board tab,
    // firstBoardTab + 3.
    if (!showsTab(generation, diag::firstBoardTab + panel.moduleA / 2))
        return;
    setText("lbBoard1", panel.board);
    setText("lbStatus1", panel.status);
    setText("lbGroup", panel.groupA);
    setText("lbGroup1", panel.groupB);
    // Saved before the check for module data, so the timer can act on the board state even when no
    // fields came with it; those then keep their earlier texts.
    gsmBoardWord_ = panel.board;
    gsmStatusWord_ = panel.status;
    setText("lbModule", QByteArray::number(panel.moduleA));
    setText("lbModule1", QByteArray::number(panel.moduleB));
    if (!panel.modules)
        return;
    for (int column = 0; column < 2; ++column) {
        const diag::ModuleFields& m = (*panel.modules)[column];
        // Rows 0 and 1, number and group, are already filled above; this loop covers the rest.
        const auto name = [column](int row) { return moduleValues[row][column]; };
        setText(name(2), m.layer2);
        setText(name(3), m.layer3);
        setText(name(4), m.notConnected ? notConnected_ : m.network);
        setText(name(5), m.networkId);
        setText(name(6), m.cell);
        setText(name(7), m.activeSim);
        setText(name(8), m.moduleId);
        setText(name(9), m.revision);
        setText(name(10), m.serial);
        setText(name(11), m.signalUnknown ? unknown_ : m.signal + " dBm");
        for (int sim = 1; sim <= 8; ++sim)
            setText(simValueName(column, sim), m.simIds[sim - 1]);
    }
}

bool DiagnosticsPage::showsTab(quint64 generation, int tab) const
{
    // A pass that began before the operator chose another tab reads the
    // board of the old one: its words would show under the new tab.
    return generation == shownGeneration_ && boardTabs_->currentIndex() == tab;
}

void DiagnosticsPage::gaveUp(quint64 generation)
{
    // A late signal of a stopped run must not hide the page while a newer run is feeding it.
    if (generation != shownGeneration_)
        return;
    hide();
    tDiagFlag_.stop();
}

// Sets the visibility of buttons and panels for the tab on show, from the saved words alone; it
// reads nothing from the gateway. Each branch also hides the panels of the other tabs, since all
// four share one box.
void DiagnosticsPage::tDiagFlagTimer()
{
    const int tab = boardTabs_->currentIndex();
    buttons_.value("sbSleep")->setVisible(tab != diag::voipTab);
    buttons_.value("sbReset")->setVisible(tab != diag::voipTab);
    if (tab == diag::priTab) {
        if (priBoardWord_ == "NONE") {
            for (QWidget* w :
                 {pri1Panel_, pri2Panel_, modulesPanel_, voipPanel_, static_cast<QWidget*>(detailsBox_)})
                w->hide();
            return;
        }
        if (!priBoardWord_.isEmpty()) {
            detailsBox_->show();
            pri1Panel_->show();
            modulesPanel_->hide();
            voipPanel_->hide();
        }
        // The second PRI counts as present only when all four of its texts are there; a single
        // empty one keeps the panel hidden.
        pri2Panel_->setVisible(!text("lblp1").isEmpty() && !text("lblp2").isEmpty() &&
                               !text("lblp3").isEmpty() && !text("lblPri2").isEmpty());
        return;
    }
    pri1Panel_->hide();
    pri2Panel_->hide();
    if (tab == diag::voipTab) {
        modulesPanel_->hide();
        const bool voip = voipBoardWord_.contains("VIP");
        detailsBox_->setVisible(voip);
        voipPanel_->setVisible(voip);
        return;
    }
    voipPanel_->hide();
    // Both words are needed to hide the details, and case does not matter, unlike in the PRI
    // comparison above. They are not cleared here, so the box is hidden again on each tick until
    // another result comes.
    if (gsmBoardWord_.toUpper() == "NONE" && gsmStatusWord_.toUpper() == "UNDEF") {
        detailsBox_->hide();
        modulesPanel_->hide();
    } else if (!gsmBoardWord_.isEmpty() || !gsmStatusWord_.isEmpty()) {
        // Each result shows the panel once. After a change to another board tab pg1Change hides
        // the box, and with the words cleared the timer cannot bring it back with the old board's
        // modules; the new board's own result does that.
        gsmBoardWord_.clear();
        gsmStatusWord_.clear();
        detailsBox_->show();
        modulesPanel_->show();
    }
}

} // namespace rz
