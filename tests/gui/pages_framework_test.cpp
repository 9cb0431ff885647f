/*
 * Checks the parts that configuration pages share: the key filters, the test for characters a
 * command cannot carry, the button runs of ConfigPage, and the ordering in PageRegistry. The first
 * two are mostly tables of input and expected verdict. The button tests click the real buttons of
 * ProbePage, whose routines fail on demand, and then read the outcome from the records of
 * TestPageHost and its dirty flags. Each host is declared before its pages, so that it outlives
 * them.
 */
#include "pages_fixture.h"

#include "link/commandtext.h"
#include "pages/interface/configpage.h"
#include "pages/interface/fieldfilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace rz;

namespace
{

struct KeyCase {
    const char* name;
    KeyFilter filter;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The text the key event carries, passed separately from the key code.
    QString text;
    bool passes;
};
// Must stay in the namespace of KeyCase, where GoogleTest looks it up; otherwise a failure would
// print the raw bytes of the case.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyFilters : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyFilters, Judge)
{
    const KeyCase& c = GetParam();
    // The event goes straight to the filter function, so no widget or focus plays a part in these
    // cases.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(keyPasses(c.filter, event), c.passes);
}

// Several rows form pairs that mark the border between filters: Home passes Digits but not
// Address, and Ctrl+V passes DigitsCopyPaste but not Digits.
const KeyCase kKeyCases[] = {
    {"DigitInDigits", KeyFilter::Digits, Qt::Key_7, Qt::NoModifier, "7", true},
    {"LetterInDigits", KeyFilter::Digits, Qt::Key_A, Qt::NoModifier, "a", false},
    {"BackspaceInDigits", KeyFilter::Digits, Qt::Key_Backspace, Qt::NoModifier, "\b", true},
    {"PasteInDigits", KeyFilter::Digits, Qt::Key_V, Qt::ControlModifier, "\x16", false},
    {"ArrowInDigits", KeyFilter::Digits, Qt::Key_Home, Qt::NoModifier, "", true},
    {"DotInDigitsCopyPaste", KeyFilter::DigitsCopyPaste, Qt::Key_Period, Qt::NoModifier, ".", false},
    {"CopyInDigitsCopyPaste", KeyFilter::DigitsCopyPaste, Qt::Key_C, Qt::ControlModifier, "c", true},
    {"PasteInDigitsCopyPaste", KeyFilter::DigitsCopyPaste, Qt::Key_V, Qt::ControlModifier, "v", true},
    {"CutEverywhere", KeyFilter::DigitsCopyPaste, Qt::Key_X, Qt::ControlModifier, "x", false},
    {"SelectAllIsRefused", KeyFilter::DigitsCopyPaste, Qt::Key_A, Qt::ControlModifier, "a", false},
    {"DotInAddress", KeyFilter::Address, Qt::Key_Period, Qt::NoModifier, ".", true},
    {"LetterInAddress", KeyFilter::Address, Qt::Key_B, Qt::NoModifier, "b", false},
    {"HomeInAddress", KeyFilter::Address, Qt::Key_Home, Qt::NoModifier, "", false},
    {"LeftInAddress", KeyFilter::Address, Qt::Key_Left, Qt::NoModifier, "", true},
    {"DeleteInAddress", KeyFilter::Address, Qt::Key_Delete, Qt::NoModifier, "\x7f", true},
    // The dialog keys are the window's: the filter lets them through.
    {"TabMovesOn", KeyFilter::Address, Qt::Key_Tab, Qt::NoModifier, "\t", true},
    {"ShiftTabMovesBack", KeyFilter::Address, Qt::Key_Backtab, Qt::ShiftModifier, "", true},
    {"ReturnInAddress", KeyFilter::Address, Qt::Key_Return, Qt::NoModifier, "\r", true},
    {"EscapeInAddress", KeyFilter::Address, Qt::Key_Escape, Qt::NoModifier, "\x1b", true},
};

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Families, KeyFilters, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFilterOnEdit, TypedTextIsFiltered)
{
    QLineEdit edit;
    installKeyFilter(&edit, KeyFilter::DigitsCopyPaste);
    // The letter and the dot are dropped one by one while the rest gets through, so "1a2.3" leaves
    // "123". The Backspace after it must pass the filter too, or the text would not shrink to
    // "12".
    QTest::keyClicks(&edit, "1a2.3");
    EXPECT_EQ(edit.text(), "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12");
}

struct TextCase {
    QByteArray text;
    QByteArray separators;
    CommandTextProblem problem;
};

TEST(CommandText, ControlCharactersAndSeparators)
{
    // The row "/\t" holds both a separator and a control character and expects the latter, which
    // fixes the precedence. An empty separator list still refuses control characters, and 0x7f
    // counts as one. The last row guards against a signed comparison, in which bytes from 0x80 up
    // would be negative and look like control characters.
    const TextCase cases[] = {
        {"", ",", CommandTextProblem::None},
        {"+420 123", ",", CommandTextProblem::None},
        {"1,2", ",", CommandTextProblem::Separator},
        {"user/x", "/", CommandTextProblem::Separator},
        {"a\rb", "/", CommandTextProblem::ControlCharacter},
        {"a\nb", "", CommandTextProblem::ControlCharacter},
        {"a\x7f", "", CommandTextProblem::ControlCharacter},
        {"/\t", "/", CommandTextProblem::ControlCharacter},
        {"\xe1\xe8", "/", CommandTextProblem::None}, // 8-bit letters are text
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(commandTextProblem(c.text, c.separators), c.problem) << c.text.toHex().constData();
}

// A page whose routines can be told to fail.
class ProbePage : public ConfigPage
{
  public:
    // The prefix ends up in the button names, which is how the tests find sbProbeLoad and the
    // others. The section line comes back at the end of the failure messages.
    ProbePage(PageHost& host, bool checkBeforeFile, PageOrders order = {})
        : ConfigPage(host, PageDescription{.dirtyIndex = DirtyIsdn,
                                           .mask = MaskIsdn,
                                           .buttonPrefix = "Probe",
                                           .checkBeforeGate = true,
                                           .checkBeforeFile = checkBeforeFile,
                                           .sectionLine = "Probe - All parametres\n",
                                           .order = order})
    {
        // The layout makes the button row a child of the page; findChild searches only among
        // descendants.
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(buttonRow());
    }
    bool pageLoad() override
    {
        ++loads;
        if (raise)
            throw std::runtime_error("unexpected answer");
        return true;
    }
    bool pageSave() override
    {
        // Throws an int on purpose: it does not derive from std::exception, so a handler for that
        // type alone would let it through. The load routine covers the ordinary kind.
        if (raise)
            throw 42;
        return true;
    }
    bool pageValid() override { return valid; }
    void pageSaveFile() override { ++saveFiles; }
    void pageLoadFile() override { ++loadFiles; }

    // Both switches are read when a routine runs, so a test can change them between clicks.
    bool raise = false;
    bool valid = true;
    int loads = 0, saveFiles = 0, loadFiles = 0;
};

TEST(ConfigPageButtons, RaisingRoutineNeverLeavesTheWindowDisabled)
{
    TestPageHost host;
    ASSERT_TRUE(host.connectTelnet());
    ProbePage page(host, false);
    page.raise = true;

    // The click returns after the whole run, so the results can be checked at once. By then the
    // exception must have been caught and the busy state undone.
    page.findChild<QPushButton*>("sbProbeLoad")->click();
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.window.isEnabled());
    EXPECT_EQ(host.messages.back().text, L(218) + "\nProbe - All parametres\n");
    // A load that broke off leaves the section marked as changed.
    EXPECT_TRUE(host.state.sectionDirty[DirtyIsdn]);

    page.findChild<QPushButton*>("sbProbeSave")->click();
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.window.isEnabled());
    EXPECT_EQ(host.messages.back().text, L(219) + "\nProbe - All parametres\n");
    EXPECT_EQ(host.messages.back().caption, L(45));
}

TEST(ConfigPageButtons, ChecksAndFlags)
{
    TestPageHost host;
    ASSERT_TRUE(host.connectTelnet());
    ProbePage page(host, false);
    page.valid = false;

    // The refused save ends before connectLink is called. With no problem lines from the page, the
    // message is the bare label, "L204".
    page.findChild<QPushButton*>("sbProbeSave")->click();
    EXPECT_EQ(host.messages.back().text, L(204));
    EXPECT_EQ(host.connectCalls, 0);

    // This page writes its file without the check.
    host.state.sectionDirty[DirtyIsdn] = true;
    // The flag was raised just before, so finding it down afterwards proves that writing the file
    // cleared it.
    page.findChild<QPushButton*>("sbProbeSaveFile")->click();
    EXPECT_EQ(page.saveFiles, 1);
    EXPECT_EQ(host.messages.back().text, L(75));
    EXPECT_FALSE(host.state.sectionDirty[DirtyIsdn]);

    page.findChild<QPushButton*>("sbProbeDefault")->click();
    EXPECT_EQ(page.loadFiles, 1);
    EXPECT_TRUE(host.state.sectionDirty[DirtyIsdn]);
    // One message came from the refused save and one from the file save; loading the defaults adds
    // none.
    EXPECT_EQ(host.messages.size(), 2);
    // Catches a run that touches the flag of another section.
    for (int i = 0; i < DirtyCount; ++i) {
        if (i != DirtyIsdn) {
            EXPECT_FALSE(host.state.sectionDirty[size_t(i)]) << i;
        }
    }
}

TEST(ConfigPageButtons, ButtonTextsFollowTheLanguage)
{
    TestPageHost host;
    ProbePage page(host, true);
    auto* defaults = page.findChild<QPushButton*>("sbProbeDefault");
    auto* load = page.findChild<QPushButton*>("sbProbeLoad");
    ASSERT_NE(defaults, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(defaults->text(), "Defaults") << "an empty label shows the built-in text";

    // Must be larger than 154, the highest index set here. The button pointers fetched earlier are
    // used again below, so the new texts have to reach the existing buttons.
    std::vector<QByteArray> other(1000);
    other[154] = "Vychozi";
    other[128] = "Nacist z brany";
    page.applyLabels(Labels(std::move(other)));
    EXPECT_EQ(defaults->text(), "Vychozi");
    EXPECT_EQ(load->text(), "Nacist z brany");
}

TEST(PageRegistryTest, CommandsTakeTheConfigurationPagesInTheirOwnOrders)
{
    TestPageHost host;
    // The pages are added in a sequence that differs from their load order, so the registry has to
    // sort: load numbers 2, 1, 3 give second, first, third. For saving, 1, 0, 2 leave first and
    // third.
    ProbePage first(host, false, {.load = 2, .save = 1});
    ProbePage second(host, false, {.load = 1, .save = 0});
    ProbePage third(host, false, {.load = 3, .save = 2});
    QWidget plain;
    PageRegistry registry;
    registry.add(&first);
    // A plain widget is no ConfigPage, so it counts among the four entries but not among the three
    // configuration pages, and it appears in neither order.
    registry.add(&plain, PageDescription{.topic = 17, .labelStep = 5}, {});
    registry.add(&second);
    registry.add(&third);

    EXPECT_EQ(registry.inOrder(&PageOrders::load), (QList<ConfigPage*>{&second, &first, &third}));
    EXPECT_EQ(registry.inOrder(&PageOrders::save), (QList<ConfigPage*>{&first, &third})) << "0 takes no part";
    EXPECT_EQ(registry.configPages().size(), 3);
    EXPECT_EQ(registry.entries().size(), 4);
}

} // namespace
