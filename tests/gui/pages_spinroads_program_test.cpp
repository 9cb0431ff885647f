// The operator's roads through the pages' spin edits in the whole program,
// with real key presses and mouse clicks against the emulated gateway:
// keys a spin edit does not own go where they go in any field, and a number
// typed beyond its range reaches the record, the gateway and the parameter
// file as the field shows it once left, also when the operator's next click
// (a tab, a tool button) leaves the focus in the field.

#include "edit_roads.h"
#include "page_values_fixture.h"
#include "widgets/spinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

using namespace rz;

namespace
{

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

SpinEdit* spinOf(ConfigPage* page, const char* name)
{
    auto* spin = page->findChild<SpinEdit*>(QString::fromLatin1(name));
    EXPECT_NE(spin, nullptr) << name;
    return spin;
}

// The operator clicks into the field and types over what it shows.
void typeOver(SpinEdit* spin, const QString& keys)
{
    QWidget* window = spin->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(spin->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), spin->lineEdit());
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), keys);
}

void clickTab(QTabBar* tabs, int tab)
{
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
}

// The main window on show and active, so that clicks and keys go where the
// operator's would.
class SpinRoads : public PageValuesTest
{
  protected:
    void SetUp() override
    {
        PageValuesTest::SetUp();
        MainWindow& main = program->mainWindow();
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    // The setting commands the emulator received for a register.
    std::vector<std::string> sentTo(const QByteArray& reg)
    {
        std::vector<std::string> lines;
        for (const QByteArray& line : emulator.receivedCommands())
            if (line.startsWith("AT%" + reg + "="))
                lines.push_back(line.toStdString());
        return lines;
    }
};

// --- keys a spin edit does not own ------------------------------------------------------------

// G19 of outgoing group 1: ALERTING delay, CONNECT delay, flags, day code,
// settings, SMS time-out, separator, tariff block.
const QByteArray kListedG19 = "7,8,0,33,0,9,,0";

struct KeyCase {
    const char* name;
    const char* first; // the field the keys start in
    std::function<void(SpinEdit* first)> keys;
    std::string alerting, sms; // shown
    std::string sent;          // G19
};
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpinKeys : public SpinRoads, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(SpinKeys, GoWhereTheyGoInAnyField)
{
    const KeyCase& c = GetParam();
    ConfigPage* page = loadPage(outgoingPage, {{"G19", kListedG19}});
    SpinEdit* alerting = spinOf(page, "seOutDelayAlerting");
    SpinEdit* sms = spinOf(page, "seOutDelaySms");
    ASSERT_EQ(alerting->text(), "7");
    c.keys(spinOf(page, c.first));
    EXPECT_EQ(alerting->text().toStdString(), c.alerting);
    EXPECT_EQ(sms->text().toStdString(), c.sms);

    emulator.clearReceived();
    press(page, "Save");
    EXPECT_EQ(reg("G19"), c.sent);
    EXPECT_EQ(sentTo("G19"), std::vector<std::string>{"AT%G19=" + c.sent});
}

const KeyCase kKeyCases[] = {
    {.name = "TabMovesOnToTheNextField",
     .first = "seOutDelayAlerting",
     .keys =
         [](SpinEdit* first) {
             typeOver(first, "3");
             QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
             QTest::keyClicks(QApplication::focusWidget(), "5");
         },
     .alerting = "3",
     .sms = "5",
     .sent = "3,8,0,33,0,5,,0"},
    {.name = "ShiftTabMovesBackToThePreviousField",
     .first = "seOutDelaySms",
     .keys =
         [](SpinEdit* first) {
             typeOver(first, "4");
             QTest::keyClick(first->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
             QTest::keyClicks(QApplication::focusWidget(), "6");
         },
     .alerting = "6",
     .sms = "4",
     .sent = "6,8,0,33,0,4,,0"},
    // Today's paste of "٣x" gives "7٣x", read and sent as the minimum 0.
    {.name = "APasteOfOtherCharactersLeavesTheNumber",
     .first = "seOutDelayAlerting",
     .keys =
         [](SpinEdit* first) {
             typeOver(first, "");
             first->lineEdit()->end(false);
             QGuiApplication::clipboard()->setText(QStringLiteral("\u0663x"));
             pasteFromTheMenu(*first->lineEdit());
             QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
         },
     .alerting = "7",
     .sms = "9",
     .sent = "7,8,0,33,0,9,,0"},
};

INSTANTIATE_TEST_SUITE_P(OutgoingDelays, SpinKeys, ::testing::ValuesIn(kKeyCases), kCaseName);

// Return accepts the LCR row dialog and Escape rejects it while its spin
// edit has the focus; the row takes the limit the field shows.
struct DialogKeyCase {
    const char* name;
    Qt::Key key;
    QList<QByteArray> limits; // of the page's rows
};
void PrintTo(const DialogKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogSpinKeys : public SpinRoads, public ::testing::WithParamInterface<DialogKeyCase>
{
};

TEST_P(DialogSpinKeys, CloseTheDialog)
{
    const DialogKeyCase& c = GetParam();
    auto* page = static_cast<LcrPage*>(loadPage(lcrPage, {}));
    ASSERT_TRUE(page->rows().isEmpty());
    LcrDialog* dialog = page->rowDialog();
    bool stillShown = true;
    connectgui::whenShown(dialog, [dialog, &c, &stillShown] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        typeOver(dialog->seLimit(), "150");
        QTest::keyClick(dialog->seLimit()->lineEdit(), c.key);
        stillShown = dialog->isVisible();
        if (stillShown)
            dialog->done(QDialog::Rejected); // the key did nothing: end the test's dialog
    });
    press(page, "New");
    EXPECT_FALSE(stillShown) << "the key closed the dialog";
    QList<QByteArray> limits;
    for (const LcrRow& row : page->rows())
        limits << row.limit;
    EXPECT_EQ(limits, c.limits);
}

INSTANTIATE_TEST_SUITE_P(LcrRow, DialogSpinKeys,
                         ::testing::Values(DialogKeyCase{"ReturnAccepts", Qt::Key_Return, {"99"}},
                                           DialogKeyCase{"EscapeRejects", Qt::Key_Escape, {}}),
                         kCaseName);

// --- a typed number and a click that leaves the focus in its field ------------------------------

struct TabCase {
    const char* name;
    PageOf page;
    Registers registers;
    std::function<void(ConfigPage*)> prepare = {}; // shows the field
    const char* spin;
    QString typed;
    const char* tabs; // the tab bar clicked
    std::string shown;
    QByteArray reg;
    std::string sent;
    int mask;
    std::function<qint32(const Parametres&)> stored;
    qint32 kept;
};
void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedThenTabClicked : public SpinRoads, public ::testing::WithParamInterface<TabCase>
{
};

// The number is typed, another tab clicked and the page saved while that
// tab shows; back on the first tab the field shows what was sent.
TEST_P(TypedThenTabClicked, SendsAndWritesWhatTheFieldShows)
{
    const TabCase& c = GetParam();
    ConfigPage* page = loadPage(c.page, c.registers);
    if (c.prepare)
        c.prepare(page);
    SpinEdit* spin = spinOf(page, c.spin);
    auto* tabs = page->findChild<QTabBar*>(QString::fromLatin1(c.tabs));
    ASSERT_NE(tabs, nullptr);
    typeOver(spin, c.typed);
    clickTab(tabs, 1);

    emulator.clearReceived();
    emulator.setRegister(c.reg, "lost");
    press(page, "Save");
    EXPECT_EQ(reg(c.reg), c.sent) << "at the gateway";
    EXPECT_EQ(sentTo(c.reg), std::vector<std::string>{"AT%" + c.reg.toStdString() + "=" + c.sent});
    press(page, "SaveFile");
    EXPECT_EQ(c.stored(storedFile(c.mask)), c.kept) << "in the parameter file";

    clickTab(tabs, 0);
    EXPECT_EQ(spin->text().toStdString(), c.shown) << "shown again";
}

const TabCase kTabCases[] = {
    {.name = "IncomingGroupsDtmfTour",
     .page = incomingPage,
     .registers = {{"G91", "2,3,9,12,1,*12,-"}},
     .spin = "seInTour",
     .typed = "99",
     .tabs = "tcIncoming",
     .shown = "20",
     .reg = "G91",
     .sent = "2,3,9,20,1,*12,-",
     .mask = MaskIncoming,
     .stored = [](const Parametres& p) { return p.incoming[0].dtmfTimeout; },
     .kept = 20},
    {.name = "OutgoingSimFirstCount",
     .page = outgoingPage,
     .registers = {{"G11", "23001,1,100,50,51,10,11,7,30"}},
     .spin = "seOutFirst",
     .typed = "300",
     .tabs = "tbOutSim",
     .shown = "250",
     .reg = "G11",
     .sent = "23001,1,100,50,51,250,11,7,30",
     .mask = MaskOutgoing,
     .stored = [](const Parametres& p) { return p.outgoing[0].sims[0].firstCount; },
     .kept = 250},
    // The free minutes restored on day 12 of the month; 45 typed would be
    // the code of day 5 of the week.
    {.name = "FreeMinutesDayInMonth",
     .page = outgoingPage,
     .registers = {{"G11", "23001,1,0,0,0,10,11,7,0"}, {"H11", "40/30/60,41/31/61,42/32/62,43/33/63,12,0"}},
     .prepare =
         [](ConfigPage* page) {
             page->findChild<QTabWidget*>(QStringLiteral("pOutgoingPageSim"))->setCurrentIndex(1);
         },
     .spin = "seOutgoingFDayInMonth",
     .typed = "45",
     .tabs = "tbOutSim",
     .shown = "31",
     .reg = "H11",
     .sent = "40/30/60,41/31/61,42/32/62,43/33/63,31,0",
     .mask = MaskOutgoing,
     .stored = [](const Parametres& p) { return p.outgoing[0].freeMinutes[0].restoreDay; },
     .kept = 31},
    {.name = "NetworkListDefaultDigits",
     .page = networkPage,
     .registers = {{"N19", "23001,9"}},
     .spin = "seNetDefault",
     .typed = "99",
     .tabs = "tcNet",
     .shown = "20",
     .reg = "N19",
     .sent = "23001,20",
     .mask = MaskNetwork,
     .stored = [](const Parametres& p) { return p.network[0].defaultDigits; },
     .kept = 20},
};

INSTANTIATE_TEST_SUITE_P(Pages, TypedThenTabClicked, ::testing::ValuesIn(kTabCases), kCaseName);

// The toolbar's Save, clicked right after typing, writes the number the
// field shows into the parameter file.
TEST_F(SpinRoads, ToolbarSaveWritesWhatTheFieldShows)
{
    ConfigPage* page = loadPage(incomingPage, {{"G91", "2,3,9,12,1,*12,-"}});
    SpinEdit* tour = spinOf(page, "seInTour");
    typeOver(tour, "99");
    QTest::mouseClick(program->mainWindow().toolButton("tbSave"), Qt::LeftButton);
    EXPECT_EQ(tour->text(), "20");
    EXPECT_EQ(QApplication::focusWidget(), tour->lineEdit()) << "the tool button took no focus";
    EXPECT_EQ(storedFile(MaskIncoming).incoming[0].dtmfTimeout, 20);
    QFile file(filePathOf(program->gateways.currentGateway()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> g91;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("G91="))
            g91 << line.trimmed();
    EXPECT_EQ(g91, QList<QByteArray>{"G91=2,3,9,20,1,*12,-"});
}

} // namespace
