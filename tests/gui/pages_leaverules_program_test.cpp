// The rules that run when the operator leaves a field (a number brought
// into range, a port or an address checked) in the whole program, with real
// clicks and keys against the emulated gateway: a text the operator typed
// meets its rule also when the next click (a tab, the toolbar's Save) leaves
// the focus in the field, and a listed text nobody typed goes back as it was
// listed, whichever road leaves the field. A refused text holds up only
// what would store or send it: a Disconnect, a menu or the window's close
// goes ahead, and the text the operator typed goes nowhere.

#include "page_values_fixture.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <string>
#include <vector>

using namespace rz;

namespace
{

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// The edit part of a page's field, a spin edit's or a plain edit's.
QLineEdit* editOf(ConfigPage* page, const char* name)
{
    if (auto* spin = page->findChild<SpinEdit*>(QString::fromLatin1(name)))
        return spin->lineEdit();
    auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

class LeaveRules : public PageValuesTest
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
    void clickInto(QLineEdit* edit)
    {
        QWidget* window = edit->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }
    // The operator clicks into the field and types over what it shows; no
    // keys empty it.
    void typeOver(QLineEdit* edit, const QString& keys)
    {
        clickInto(edit);
        edit->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, keys);
    }
    QTabBar* topicTabs()
    {
        return program->mainWindow().findChild<QTabWidget*>(QStringLiteral("pcMain"))->tabBar();
    }
    void clickTopicTab(int tab)
    {
        QTabBar* tabs = topicTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
    void clickToolbarSave() { QTest::mouseClick(program->mainWindow().toolButton("tbSave"), Qt::LeftButton); }
    // The register's line in the gateway's parameter file.
    std::string fileLine(const QByteArray& reg)
    {
        QFile file(filePathOf(program->gateways.currentGateway()));
        if (!file.open(QIODevice::ReadOnly))
            return "<no file>";
        std::string found = "<none>";
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(reg + "="))
                found = line.trimmed().toStdString();
        return found;
    }
    std::vector<std::string> sentTo(const QByteArray& reg)
    {
        std::vector<std::string> lines;
        for (const QByteArray& line : emulator.receivedCommands())
            if (line.startsWith("AT%" + reg + "="))
                lines.push_back(line.toStdString());
        return lines;
    }
    // The texts of the messages shown from the `first` on.
    std::vector<std::string> messagesFrom(qsizetype first)
    {
        std::vector<std::string> texts;
        const QList<PromptScript::Prompt>& shown = prompts->prompts();
        for (qsizetype i = first; i < shown.size(); ++i)
            if (shown[i].kind == PromptScript::Prompt::Message)
                texts.push_back(shown[i].text.toStdString());
        return texts;
    }
    qsizetype promptCount() { return prompts->prompts().size(); }
};

// --- a typed text meets its field's rule -------------------------------------------------------

struct TypedCase {
    const char* name;
    Registers registers;
    const char* field;
    QString typed;
    std::string shown;        // once the act has run
    int message;              // the label of the refusal shown; 0 for none
    QByteArray reg;           // of the field
    std::string command = {}; // the page's Save to gate sends, after a tab click
    std::string file;         // the line in the parameter file
};
void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

// "The parameters were saved to the file."
constexpr int kSavedToFile = 75;

const Registers kVoip = {{"E02", "600,10,600"}, {"E03", "8000,8998"}, {"E17", "10.0.0.17:3478"}};

class TypedThenToolbarSave : public LeaveRules, public ::testing::WithParamInterface<TypedCase>
{
};

// The toolbar's Save takes no focus: it writes what the field shows once
// left, or, when leaving is refused, nothing at all.
TEST_P(TypedThenToolbarSave, WritesWhatTheFieldShowsOnceLeft)
{
    const TypedCase& c = GetParam();
    ConfigPage* page = loadPage(voipPage, c.registers);
    press(page, "SaveFile"); // the file holds what was listed
    QLineEdit* edit = editOf(page, c.field);
    const qsizetype before = promptCount();
    typeOver(edit, c.typed);
    clickToolbarSave();
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the field keeps the focus";
    // A refusal is all that is shown; otherwise the file was saved.
    EXPECT_EQ(messagesFrom(before), std::vector<std::string>{label(c.message ? c.message : kSavedToFile)});
    EXPECT_EQ(fileLine(c.reg), c.file);
}

const TypedCase kToolbarCases[] = {
    {.name = "StunIntervalBelowItsRange",
     .registers = kVoip,
     .field = "edEthernetRequest",
     .typed = "5",
     .shown = "60",
     .message = 0,
     .reg = "E02",
     .file = "E02=600,10,60"},
    // Refused: the port goes back to what it was, nothing is written.
    {.name = "OddRtpPort",
     .registers = kVoip,
     .field = "edEthernetFirst",
     .typed = "8001",
     .shown = "8000",
     .message = 775,
     .reg = "E03",
     .file = "E03=8000,8998"},
    {.name = "AddressBeyondItsNumbers",
     .registers = kVoip,
     .field = "edEthernetStunServer",
     .typed = "10.0.0.300",
     .shown = "10.0.0.300",
     .message = 480,
     .reg = "E17",
     .file = "E17=10.0.0.17:3478"},
    {.name = "AddressEmptied",
     .registers = kVoip,
     .field = "edEthernetStunServer",
     .typed = "",
     .shown = "0.0.0.0",
     .message = 0,
     .reg = "E17",
     .file = "E17=0.0.0.0:3478"},
};

INSTANTIATE_TEST_SUITE_P(Voip, TypedThenToolbarSave, ::testing::ValuesIn(kToolbarCases), kCaseName);

class TypedThenTopicTabClicked : public LeaveRules, public ::testing::WithParamInterface<TypedCase>
{
};

// A click on a tab leaves the focus in the field; the page then sends and
// writes what the field shows once left. A refused leave keeps the tab.
TEST_P(TypedThenTopicTabClicked, SendsAndWritesWhatTheFieldShows)
{
    const TypedCase& c = GetParam();
    ConfigPage* page = loadPage(voipPage, c.registers);
    QLineEdit* edit = editOf(page, c.field);
    const qsizetype before = promptCount();
    typeOver(edit, c.typed);
    clickTopicTab(1);
    EXPECT_EQ(topicTabs()->currentIndex(), c.message ? 0 : 1);
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    EXPECT_EQ(messagesFrom(before),
              c.message ? std::vector<std::string>{label(c.message)} : std::vector<std::string>{});

    emulator.clearReceived();
    press(page, "Save");
    EXPECT_EQ(sentTo(c.reg), std::vector<std::string>{c.command});
    press(page, "SaveFile");
    EXPECT_EQ(fileLine(c.reg), c.file);
}

const TypedCase kTabCases[] = {
    {.name = "StunIntervalBelowItsRange",
     .registers = kVoip,
     .field = "edEthernetRequest",
     .typed = "5",
     .shown = "60",
     .message = 0,
     .reg = "E02",
     .command = "AT%E02=600,10,60",
     .file = "E02=600,10,60"},
    {.name = "OddRtpPort",
     .registers = kVoip,
     .field = "edEthernetFirst",
     .typed = "7001",
     .shown = "8000",
     .message = 775,
     .reg = "E03",
     .command = "AT%E03=8000,8998",
     .file = "E03=8000,8998"},
    // No number: the port goes back to what it was without a word.
    {.name = "RtpPortEmptied",
     .registers = kVoip,
     .field = "edEthernetLast",
     .typed = "",
     .shown = "8998",
     .message = 0,
     .reg = "E03",
     .command = "AT%E03=8000,8998",
     .file = "E03=8000,8998"},
    {.name = "AddressEmptied",
     .registers = kVoip,
     .field = "edEthernetStunServer",
     .typed = "",
     .shown = "0.0.0.0",
     .message = 0,
     .reg = "E17",
     .command = "AT%E17=0.0.0.0:3478",
     .file = "E17=0.0.0.0:3478"},
};

INSTANTIATE_TEST_SUITE_P(Voip, TypedThenTopicTabClicked, ::testing::ValuesIn(kTabCases), kCaseName);

// Free minutes typed below the minutes that may be transferred lower them
// when the edit is left, also by the toolbar's Save.
TEST_F(LeaveRules, FreeMinutesTypedThenToolbarSave)
{
    ConfigPage* page = loadPage(outgoingPage, {{"G11", "23001,1,0,0,0,10,11,7,0"},
                                               {"H11", "40/30/60,41/31/61,42/32/62,43/33/63,12,0"}});
    page->findChild<QTabWidget*>(QStringLiteral("pOutgoingPageSim"))->setCurrentIndex(1);
    SpinEdit* transfer = page->findChild<SpinEdit*>(QStringLiteral("seOutgoingFDontTransfer0"));
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(transfer->text(), "30");
    typeOver(editOf(page, "eOutgoingFFree0"), "20");
    clickToolbarSave();
    EXPECT_EQ(transfer->text(), "20");
    EXPECT_EQ(fileLine("H11"), "H11=20/20/60,41/31/61,42/32/62,43/33/63,12,0");

    emulator.clearReceived();
    press(page, "Save");
    EXPECT_EQ(sentTo("H11"), std::vector<std::string>{"AT%H11=20/20/60,41/31/61,42/32/62,43/33/63,12,0"});
}

// --- a listed text nobody typed stays as listed --------------------------------------------------

enum class Road { ToolbarSave, TabClick, TabKey, ClickElsewhere };

struct ListedCase {
    const char* name;
    PageOf page;
    Registers registers;
    const char* field;
    const char* elsewhere; // a field of the same page
    Road road;
    QString typed; // appended by the operator; none: only a click into the field
    std::string shown;
    QByteArray reg;
    std::string file;
};
void PrintTo(const ListedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListedThenLeft : public LeaveRules, public ::testing::WithParamInterface<ListedCase>
{
};

TEST_P(ListedThenLeft, GoesBackAsListedUnlessTyped)
{
    const ListedCase& c = GetParam();
    ConfigPage* page = loadPage(c.page, c.registers);
    QLineEdit* edit = editOf(page, c.field);
    clickInto(edit);
    if (!c.typed.isEmpty()) {
        edit->end(false);
        QTest::keyClicks(edit, c.typed);
    }
    switch (c.road) {
    case Road::ToolbarSave:
        break;
    case Road::TabClick:
        clickTopicTab(1);
        ASSERT_EQ(topicTabs()->currentIndex(), 1);
        break;
    case Road::TabKey:
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), edit);
        break;
    case Road::ClickElsewhere:
        clickInto(editOf(page, c.elsewhere));
        break;
    }
    clickToolbarSave();
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    EXPECT_EQ(fileLine(c.reg), c.file);
}

const Registers kBasic = {{"G08", "15,25,30,5,70"}};

const ListedCase kListedCases[] = {
    {"MinDigitsByToolbarSave", basicPage, kBasic, "seBasicMin", "seBasicWait", Road::ToolbarSave, "", "25",
     "G08", "G08=15,25,30,5,70"},
    {"MinDigitsByTabClick", basicPage, kBasic, "seBasicMin", "seBasicWait", Road::TabClick, "", "25", "G08",
     "G08=15,25,30,5,70"},
    {"MinDigitsByTabKey", basicPage, kBasic, "seBasicMin", "seBasicWait", Road::TabKey, "", "25", "G08",
     "G08=15,25,30,5,70"},
    {"MinDigitsByClickElsewhere", basicPage, kBasic, "seBasicMin", "seBasicWait", Road::ClickElsewhere, "",
     "25", "G08", "G08=15,25,30,5,70"},
    // A digit typed after the listed number makes it the operator's.
    {"CallDelayTypedOn", basicPage, kBasic, "seBasicCall", "seBasicWait", Road::TabKey, "1", "10", "G08",
     "G08=10,25,30,5,70"},
    {"StunIntervalByTabKey",
     voipPage,
     {{"E02", "600,10,30"}},
     "edEthernetRequest",
     "edEthernetExpires",
     Road::TabKey,
     "",
     "30",
     "E02",
     "E02=600,10,30"},
    {"StunIntervalByClickElsewhere",
     voipPage,
     {{"E02", "600,10,30"}},
     "edEthernetRequest",
     "edEthernetExpires",
     Road::ClickElsewhere,
     "",
     "30",
     "E02",
     "E02=600,10,30"},
    // An empty address nobody typed stays empty.
    {"StunServerByTabKey",
     voipPage,
     {{"E17", ":3478"}},
     "edEthernetStunServer",
     "edEthernetExpires",
     Road::TabKey,
     "",
     "",
     "E17",
     "E17=:3478"},
    {"StunIntervalTypedOn",
     voipPage,
     {{"E02", "600,10,3"}},
     "edEthernetRequest",
     "edEthernetExpires",
     Road::TabClick,
     "0",
     "60",
     "E02",
     "E02=600,10,60"},
};

INSTANTIATE_TEST_SUITE_P(Pages, ListedThenLeft, ::testing::ValuesIn(kListedCases), kCaseName);

// --- a refused text holds up only what stores or sends it ----------------------------------------

// "Invalid IP address"; "Save changes?" of the window's close.
constexpr int kInvalidAddress = 480;
constexpr int kSaveChanges = 456;

// Acts that store or send nothing of the page.
enum class FreeAct { ToolbarDisconnect, DisconnectKey, MenuOpened, ToolbarClose, AltF4, WindowManagerClose };

struct FreeCase {
    const char* name;
    FreeAct act;
    bool closes;
};
void PrintTo(const FreeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedThenFreeAct : public LeaveRules, public ::testing::WithParamInterface<FreeCase>
{
  protected:
    void act(FreeAct act, QLineEdit* edit)
    {
        MainWindow& main = program->mainWindow();
        switch (act) {
        case FreeAct::ToolbarDisconnect:
            QTest::mouseClick(main.toolButton("tbDisconnect"), Qt::LeftButton);
            break;
        case FreeAct::DisconnectKey:
            QTest::keyClick(edit, Qt::Key_F5);
            break;
        case FreeAct::MenuOpened: {
            QMenuBar* bar = main.menuBar();
            QAction* file = main.action("mFile");
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
            break;
        }
        case FreeAct::ToolbarClose:
            QTest::mouseClick(main.toolButton("tbClose"), Qt::LeftButton);
            break;
        case FreeAct::AltF4:
            QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
            break;
        case FreeAct::WindowManagerClose:
            // The window system's close, as the window manager asks for it.
            main.windowHandle()->close();
            break;
        }
    }
    bool everSent(const QByteArray& text)
    {
        for (const QByteArray& line : emulator.receivedCommands())
            if (line.contains(text))
                return true;
        return false;
    }
};

// The act goes ahead; the field gets back the address it held before the
// operator typed, so the file and the gateway get that one.
TEST_P(RefusedThenFreeAct, GoesAheadAndTheRefusedTextGoesNowhere)
{
    const FreeCase& c = GetParam();
    ConfigPage* page = loadPage(voipPage, kVoip);
    press(page, "SaveFile");
    QLineEdit* edit = editOf(page, "edEthernetStunServer");
    const qsizetype before = promptCount();
    typeOver(edit, "10.0.0.300");
    // The refusal's OK, then the close's question answered "Yes".
    prompts->queueButton(id::Ok);
    prompts->queueButton(id::Yes);
    act(c.act, edit);
    QCoreApplication::processEvents();

    EXPECT_EQ(edit->text().toStdString(), "10.0.0.17");
    std::vector<std::string> told{label(kInvalidAddress)};
    if (c.closes)
        told.push_back(label(kSaveChanges));
    EXPECT_EQ(messagesFrom(before), told);
    MainWindow& main = program->mainWindow();
    EXPECT_EQ(main.isVisible(), !c.closes);
    EXPECT_EQ(program->link.record().connected, c.act == FreeAct::MenuOpened);
    if (c.act == FreeAct::MenuOpened) {
        QMenu* menu = main.findChild<QMenu*>(QStringLiteral("mFile"));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }
    if (!c.closes) {
        clickToolbarSave();
        if (!program->link.record().connected)
            connectOverTelnet();
        press(page, "Save");
        EXPECT_EQ(sentTo("E17"), std::vector<std::string>{"AT%E17=10.0.0.17:3478"});
    }
    EXPECT_EQ(fileLine("E17"), "E17=10.0.0.17:3478");
    EXPECT_FALSE(everSent("10.0.0.300"));
}

const FreeCase kFreeCases[] = {
    {"ToolbarDisconnect", FreeAct::ToolbarDisconnect, false},
    {"DisconnectKey", FreeAct::DisconnectKey, false},
    {"MenuOpened", FreeAct::MenuOpened, false},
    {"ToolbarClose", FreeAct::ToolbarClose, true},
    {"AltF4", FreeAct::AltF4, true},
    {"WindowManagerClose", FreeAct::WindowManagerClose, true},
};

INSTANTIATE_TEST_SUITE_P(Voip, RefusedThenFreeAct, ::testing::ValuesIn(kFreeCases), kCaseName);

// Acts that store or send the page.
enum class StoringAct { PageSave, PageLoad, SaveKey, ToolbarSaveToGate, ToolbarLoadFromGate, TopicTab };

struct StoringCase {
    const char* name;
    StoringAct act;
};
void PrintTo(const StoringCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedThenStoringAct : public LeaveRules, public ::testing::WithParamInterface<StoringCase>
{
};

// Refused: the act is dropped, the field keeps the text and the focus, and
// nothing goes to the gateway.
TEST_P(RefusedThenStoringAct, IsRefused)
{
    const StoringCase& c = GetParam();
    ConfigPage* page = loadPage(voipPage, kVoip);
    QLineEdit* edit = editOf(page, "edEthernetStunServer");
    const qsizetype before = promptCount();
    typeOver(edit, "10.0.0.300");
    emulator.clearReceived();
    MainWindow& main = program->mainWindow();
    auto pageButton = [page](const char* name) {
        return page->findChild<QPushButton*>(
            QString::fromLatin1("sb" + page->description().buttonPrefix + name));
    };
    switch (c.act) {
    case StoringAct::PageSave:
        QTest::mouseClick(pageButton("Save"), Qt::LeftButton);
        break;
    case StoringAct::PageLoad:
        QTest::mouseClick(pageButton("Load"), Qt::LeftButton);
        break;
    case StoringAct::SaveKey:
        QTest::keyClick(edit, Qt::Key_F2);
        break;
    case StoringAct::ToolbarSaveToGate:
        QTest::mouseClick(main.toolButton("tbSaveGate"), Qt::LeftButton);
        break;
    case StoringAct::ToolbarLoadFromGate:
        QTest::mouseClick(main.toolButton("tbLoadGate"), Qt::LeftButton);
        break;
    case StoringAct::TopicTab:
        clickTopicTab(1);
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text().toStdString(), "10.0.0.300");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(messagesFrom(before), std::vector<std::string>{label(kInvalidAddress)});
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());
    EXPECT_EQ(topicTabs()->currentIndex(), 0);
    EXPECT_TRUE(program->link.record().connected);
}

const StoringCase kStoringCases[] = {
    {"PageSave", StoringAct::PageSave},
    {"PageLoad", StoringAct::PageLoad},
    {"SaveKey", StoringAct::SaveKey},
    {"ToolbarSaveToGate", StoringAct::ToolbarSaveToGate},
    {"ToolbarLoadFromGate", StoringAct::ToolbarLoadFromGate},
    {"TopicTab", StoringAct::TopicTab},
};

INSTANTIATE_TEST_SUITE_P(Voip, RefusedThenStoringAct, ::testing::ValuesIn(kStoringCases), kCaseName);

} // namespace
