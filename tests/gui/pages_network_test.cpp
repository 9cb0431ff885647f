/*
 * Tests the packing and length limits of the prefix tables as plain functions, then the network
 * page and its entry dialog against the emulated gateway. The page tests fill registers or the
 * working lists, run a load, a save or a button press, and check the other end: registers, list
 * boxes, dirty mark and collected error text. The eight lists exist twice, in networkWork for the
 * page and in parametres.network as the record, and several tests pin down when one reaches the
 * other. Registers have to be set before the load that reads them, and lists filled by code are
 * brought onto the page with tcNetChange().
 */
#include "pages_fixture.h"

#include "pages/routing/netentrydialog.h"
#include "pages/routing/networkpage.h"
#include "pages/routing/prefixtables.h"
#include "widgets/typinglimit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

// Equal entries let a test work out line lengths from the size of one entry and reach a limit by
// the count alone.
QList<QByteArray> repeatedEntry(const QByteArray& entry, int count)
{
    return QList<QByteArray>(count, entry);
}

// --- packing of the prefix table --------------------------------------------------

TEST(PrefixLines, PackAsTheGatewayLinesTakeThem)
{
    QList<QByteArray> digits;
    for (char c = '0'; c <= '9'; ++c)
        digits.append(QByteArray(1, c));
    // Ten digits and nine commas fit one line, and a last line carries no trailing comma.
    EXPECT_EQ(packPrefixLines(digits).lines, QList<QByteArray>{"0,1,2,3,4,5,6,7,8,9"});

    // Each entry counts 6 with its comma, so ten make 60 and the eleventh starts a second line.
    const PackedPrefixes eleven = packPrefixLines(repeatedEntry("12345", 11));
    ASSERT_EQ(eleven.lines.size(), 2);
    EXPECT_EQ(eleven.lines[0].size(), 60) << "ten entries with the trailing comma, which stays";
    EXPECT_TRUE(eleven.lines[0].endsWith(','));
    EXPECT_EQ(eleven.lines[1], "12345");

    // Entries of 18 characters count 19: three to a line.
    const QByteArray long18 = "123456789012345/20";
    const PackedPrefixes four = packPrefixLines(repeatedEntry(long18, 4));
    ASSERT_EQ(four.lines.size(), 2);
    EXPECT_EQ(four.lines[1], long18);
    EXPECT_EQ(packPrefixLines(repeatedEntry(long18, 25)).leftOut, 1) << "eight lines take 24";
    // The second argument limits the number of lines: seven lines of three take 21 of the 22
    // entries. Without it, as in the call above, eight lines are available.
    EXPECT_EQ(packPrefixLines(repeatedEntry(long18, 22), prefixLinesSent).leftOut, 1);
}

TEST(PrefixLines, LimitsOfTheTables)
{
    const QByteArray long18 = "123456789012345/20";
    // Only the seven lines the gateway is set at count.
    EXPECT_TRUE(fitsTableLimits(repeatedEntry(long18, 21)));
    EXPECT_FALSE(fitsTableLimits(repeatedEntry(long18, 22)));
    EXPECT_TRUE(fitsTableLimits({}));

    const QList<QByteArray> forty = repeatedEntry("1234/678", 5); // 8 x 5
    // The slash counts but no separator between entries does: 40 + 6 = 46, and 47 with one
    // character more. The dialog cases ReplacedUpTo46 and ReplacedPast46 stand on the two sides of
    // this limit.
    EXPECT_EQ(netListLength(forty, "12/456", -1), 46);
    EXPECT_EQ(netListLength(forty, "12/4567", -1), 47);
    // Entry 2 is being edited, so its 8 characters come off before the new 3 are added: 40 - 8 + 3
    // = 35.
    EXPECT_EQ(netListLength(forty, "1/3", 2), 35) << "the edited entry is not counted";

    EXPECT_TRUE(isPrefixText("+420*#"));
    EXPECT_TRUE(isPrefixText(""));
    // A comma would split the entry in the packed line and a carriage return would end the
    // command. The slash is refused because the check is for one half of an entry; the slash is
    // what joins the halves.
    for (const QByteArray& bad : {QByteArray("12a"), QByteArray("1,2"), QByteArray("1\r"), QByteArray("1/2")})
        EXPECT_FALSE(isPrefixText(bad)) << bad.constData();
}

// --- the page against the emulator -------------------------------------------------

class NetworkPageTest : public PageTest<NetworkPage>
{
  public:
    // Sets the current row and the item's selected flag, two states that Qt keeps apart, so it
    // does not matter which of them the page reads. The row must exist, since item() returns null
    // for a missing one.
    void selectRow(const char* list, int row)
    {
        auto* box = child<QListWidget>(list);
        box->setCurrentRow(row);
        box->item(row)->setSelected(true);
    }
    // Answers the entry dialog that the next button opens.
    void answerDialog(const QString& first, const QString& second)
    {
        // Must be called before the button press. The zero timer fires only once an event loop
        // runs, which is the dialog's own loop inside the press; the strings are captured by value
        // because this function has returned by then. Each call answers one dialog.
        QTimer::singleShot(0, [this, first, second] {
            NetEntryDialog* d = page.entryDialog();
            d->first()->setText(first);
            d->second()->setText(second);
            d->okButton()->click();
            // A refused entry leaves the dialog open; closing it here lets the button press return
            // instead of waiting for input.
            if (d->isVisible())
                d->reject();
        });
    }
    // Lists are numbered from 1 to 8 as in the register names, while the array starts at 0. No
    // other number may be passed.
    NetworkRecord& work(int list) { return host.state.networkWork[std::size_t(list - 1)]; }
};

// The first digit of an N register is the list and the second the part: N10 holds the replaced
// prefixes of list 1, N11 and up its prefix lines, N19 its ID and default digits. List 8 is filled
// as well, so the load must reach the last one.
TEST_F(NetworkPageTest, LoadReadsEveryListIntoPageAndRecord)
{
    auto& emu = host.gateway.emulator;
    // The empty part between the two commas must be dropped, leaving two entries.
    emu.setRegister("I07", "11/22,,33/44");
    emu.setRegister("N10", "0042/42,777/");
    // The table runs on from N11 to N12. The trailing comma must not produce an empty entry, so
    // the two lines give 601, 602 and 603.
    emu.setRegister("N11", "601,602,");
    emu.setRegister("N12", "603");
    emu.setRegister("N19", "23001,9");
    emu.setRegister("N80", "");
    emu.setRegister("N89", "23008,12");
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_TRUE(page.networkLoad());

    EXPECT_EQ(host.state.parametres.pri1ToPri2Prefixes, (QList<QByteArray>{"11/22", "33/44"}));
    EXPECT_EQ(work(1).prefixes, (QList<QByteArray>{"601", "602", "603"}));
    EXPECT_EQ(work(1).replacedPrefixes, (QList<QByteArray>{"0042/42", "777/"}));
    EXPECT_EQ(work(1).networkId, "23001");
    EXPECT_EQ(work(1).defaultDigits, 9);
    EXPECT_EQ(work(8).replacedPrefixes, QList<QByteArray>{""}) << "an empty value is one empty entry";
    EXPECT_EQ(work(8).networkId, "23008");
    // After a complete load all eight working lists must equal those in the record.
    EXPECT_EQ(host.state.parametres.network, host.state.networkWork);
    EXPECT_EQ(listTexts("lbNetPref"), (QStringList{"601", "602", "603"}));
    EXPECT_EQ(child<QLineEdit>("edNetNetid")->text(), "23001");
    EXPECT_EQ(listTexts("lbNetPri"), (QStringList{"11/22", "33/44"}));
    EXPECT_TRUE(host.progressLines.contains("AT&N8"));
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(NetworkPageTest, MissingDigitsGiveOneLineAndFalseAfterAllLists)
{
    auto& emu = host.gateway.emulator;
    // Lists 1 and 3 both lack the number of digits, yet the error text below has a single line:
    // the fault is reported once for the load, not once for each list. The ID is still taken and
    // the digits become 0.
    emu.setRegister("N19", "23001");
    emu.setRegister("N39", "23003");
    emu.setRegister("N89", "23008,7");
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_FALSE(page.networkLoad());
    EXPECT_EQ(work(1).networkId, "23001");
    EXPECT_EQ(work(1).defaultDigits, 0);
    EXPECT_EQ(work(8).defaultDigits, 7) << "the lists after the faulty one are read";
    EXPECT_EQ(host.state.sectionErrors, "Network list - Default number of digits\n");
}

TEST_F(NetworkPageTest, FailedThirdListingKeepsLaterListsAndShowsNothing)
{
    // Old values on both sides of the break: list 3 is the one that fails and list 5 comes after
    // it, and both must keep what they had, while list 2 has already been read.
    work(3).networkId = "old3";
    work(5).networkId = "old5";
    auto& emu = host.gateway.emulator;
    emu.setRegister("N19", "11111,1");
    emu.setRegister("N29", "22222,2");
    emu.addFault(FaultKind::Error, CommandPattern::exact("AT&N3"));
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_FALSE(page.networkLoad());
    EXPECT_EQ(work(2).networkId, "22222");
    EXPECT_EQ(work(3).networkId, "old3");
    EXPECT_EQ(work(5).networkId, "old5");
    // Index 1 is list 2. Its new ID is in the working list, but a load that broke off must not
    // carry it into the record.
    EXPECT_NE(host.state.parametres.network[1].networkId, "22222") << "not copied to the record";
    EXPECT_EQ(host.state.sectionErrors, "Network list - All parametres\n");
}

TEST_F(NetworkPageTest, FailedPriListingKeepsThePriList)
{
    // The list is filled beforehand because a failed listing must leave it as it was, not empty
    // it.
    host.state.parametres.pri1ToPri2Prefixes = {"5/6", "7/8"};
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&VI"));
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_FALSE(page.networkLoad());
    EXPECT_EQ(host.state.parametres.pri1ToPri2Prefixes, (QList<QByteArray>{"5/6", "7/8"}));
    EXPECT_TRUE(host.state.sectionErrors.contains("Prefix change for call from PRI 1 to PRI2"));
}

TEST_F(NetworkPageTest, SaveSendsPackedLinesAndEveryList)
{
    work(1).prefixes = repeatedEntry("12345", 11);
    work(1).replacedPrefixes = {"0042/42", "99/"};
    work(1).networkId = "23001";
    work(1).defaultDigits = 9;
    work(4).prefixes = {"+420", "*5#"};
    work(4).networkId = "23004";
    work(4).defaultDigits = 4;
    host.state.parametres.pri1ToPri2Prefixes = {"1/2", "3/4", "5/6",   "7/8",  "9/0",
                                                "11/", "/22", "33/44", "55/66"};
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_TRUE(page.networkSave());

    EXPECT_EQ(host.reg("I07"), "1/2,3/4,5/6,7/8,9/0,11/,/22,33/44,55/66")
        << "all nine, not only the shown seven";
    EXPECT_EQ(host.reg("N10"), "0042/42,99/");
    EXPECT_EQ(host.reg("N11"), repeatedEntry("12345", 10).join(',') + ",");
    EXPECT_EQ(host.reg("N12"), "12345");
    // N11 and N12 take all eleven entries, so the third line has to be empty.
    EXPECT_EQ(host.reg("N13"), "");
    EXPECT_EQ(host.reg("N19"), "23001,9");
    EXPECT_EQ(host.reg("N41"), "+420,*5#");
    EXPECT_EQ(host.reg("N49"), "23004,4");
    // A list nobody filled is saved too: an empty ID and 0 digits give ",0".
    EXPECT_EQ(host.reg("N89"), ",0");
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(NetworkPageTest, SaveRefusesValuesThatWouldBreakCommands)
{
    host.gateway.emulator.setRegister("N29", "kept,3");
    host.gateway.emulator.setRegister("N31", "kept");
    // The comma would turn the ID into two fields and push the digits into a third, so the
    // register must keep its old value.
    work(2).networkId = "2,1";
    // The line break would end the command and start a second one that sets S70; that is why S70
    // is checked below as well.
    work(3).prefixes = {"12\r\nAT%S70=1"};
    work(5).prefixes = repeatedEntry("123456789012345/20", 22);
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_FALSE(page.networkSave());
    EXPECT_EQ(host.reg("N29"), "kept,3");
    EXPECT_EQ(host.reg("N31"), "kept");
    EXPECT_EQ(host.reg("S70"), "192.168.1.100");
    // Three entries fit a line, so 22 need an eighth. The seventh line carries entries 19 to 21
    // with two commas and no trailing one, and entry 22 is left out.
    EXPECT_EQ(host.reg("N57").count(','), 2) << "seven lines are still sent";
    // List 3 with its bad prefix and list 5 with its surplus entry share the one line about the
    // table of prefixes.
    EXPECT_EQ(host.state.sectionErrors,
              "Network list - Network ID, default number of digits\nNetwork list - Table of prefixes\n");
}

TEST_F(NetworkPageTest, ValueTravelsGatewayPageFileAndBack)
{
    auto& emu = host.gateway.emulator;
    emu.setRegister("I07", "71/72");
    emu.setRegister("N60", "6060/61");
    emu.setRegister("N61", "606,607/8");
    emu.setRegister("N69", "23006,6");
    ASSERT_TRUE(host.connectTelnet());
    press("sbNetLoad");
    press("sbNetSaveFile");
    ASSERT_FALSE(host.state.sectionDirty[DirtyNetwork]);

    // Record and working lists are both emptied, so the values can only come back from the file.
    // The first pageLoadFile() takes over the empty record, the second the one just read.
    host.state.parametres = Parametres{};
    host.state.networkWork = {};
    page.pageLoadFile();
    // The extra brackets are needed because the preprocessor would otherwise split the macro
    // argument at the comma in the template type.
    EXPECT_TRUE((host.state.networkWork == std::array<NetworkRecord, 8>{})) << "the record was emptied";
    host.loadFromFile(host.parameterFile(), MaskNetwork);
    page.pageLoadFile();
    // The registers still hold the right values from the setup; overwriting them means the final
    // checks see only what this save sends.
    for (const char* name : {"N60", "N61", "N69", "I07"})
        emu.setRegister(name, "lost");
    press("sbNetSave");

    EXPECT_EQ(host.reg("I07"), "71/72");
    EXPECT_EQ(host.reg("N60"), "6060/61");
    EXPECT_EQ(host.reg("N61"), "606,607/8");
    EXPECT_EQ(host.reg("N69"), "23006,6");
    EXPECT_EQ(host.messages.back().text, L(66));
}

TEST_F(NetworkPageTest, TabsShowTheirListsAndMarkChanged)
{
    work(1).networkId = "111";
    work(2).networkId = "222";
    work(2).defaultDigits = 5;
    work(2).prefixes = {"2"};
    page.tcNetChange();
    // Cleared after the refresh, so the mark checked below comes from the change of tab alone.
    host.state.sectionDirty[DirtyNetwork] = false;

    child<QTabBar>("tcNet")->setCurrentIndex(1);
    EXPECT_EQ(child<QLineEdit>("edNetNetid")->text(), "222");
    EXPECT_EQ(listTexts("lbNetPref"), QStringList{"2"});
    EXPECT_TRUE(host.state.sectionDirty[DirtyNetwork]);

    child<QLineEdit>("edNetNetid")->setText("333");
    EXPECT_EQ(work(2).networkId, "333");
    EXPECT_EQ(host.state.parametres.network[1].networkId, "333") << "the ID goes to the record at once";
    EXPECT_EQ(work(1).networkId, "111");
}

TEST_F(NetworkPageTest, RemovingEntries)
{
    work(1).replacedPrefixes = {"1/2", "3/4"};
    work(1).prefixes = {"5", "6", "7"};
    page.tcNetChange();
    host.state.sectionDirty[DirtyNetwork] = false;

    selectRow("lbNetRep", 1);
    press("sbNetRepRemove");
    EXPECT_EQ(work(1).replacedPrefixes, QList<QByteArray>{"1/2"});
    EXPECT_FALSE(host.state.sectionDirty[DirtyNetwork]) << "one of several replaced prefixes";
    selectRow("lbNetRep", 0);
    press("sbNetRepRemove");
    // Removing the last replaced prefix leaves a lone "/", an entry with both halves empty, and
    // unlike the removal before it marks the section dirty. The prefix table further down does
    // become empty.
    EXPECT_EQ(work(1).replacedPrefixes, QList<QByteArray>{"/"});
    EXPECT_EQ(listTexts("lbNetRep"), QStringList{"/"});
    EXPECT_TRUE(host.state.sectionDirty[DirtyNetwork]);

    selectRow("lbNetPref", 2);
    press("sbNetPrefRemove");
    EXPECT_EQ(work(1).prefixes, (QList<QByteArray>{"5", "6"}));
    // Row 2 was the last one, so the current row moves up to the new last entry and a further
    // Remove has a row to act on.
    EXPECT_EQ(child<QListWidget>("lbNetPref")->currentRow(), 1);
    press("sbNetPrefRemoveAll");
    EXPECT_TRUE(work(1).prefixes.isEmpty());
    EXPECT_EQ(listTexts("lbNetPref"), QStringList{});
}

TEST_F(NetworkPageTest, FullPriListRefusesAddAndShowsSeven)
{
    host.state.parametres.pri1ToPri2Prefixes = repeatedEntry("1/2", 9);
    page.tcNetChange();
    // No dialog answer is queued: the refusal has to come before the dialog opens, or the press
    // would wait for input.
    press("sbNetPriAdd");
    EXPECT_EQ(listTexts("lbNetPri").size(), 7);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(783));
    EXPECT_EQ(host.state.parametres.pri1ToPri2Prefixes.size(), 9);
}

TEST_F(NetworkPageTest, DialogAddsAndEditsThroughThePageButtons)
{
    page.tcNetChange();
    answerDialog("0042", "42");
    press("sbNetRepAdd");
    EXPECT_EQ(work(1).replacedPrefixes, QList<QByteArray>{"0042/42"}) << "the lone / is replaced";

    answerDialog("0042", "");
    press("sbNetPrefAdd");
    // The same entry again: it must not be added twice, so three answers give two entries. An
    // empty second field leaves the slash out, while "9" makes 0042/9 a different entry.
    answerDialog("0042", "");
    press("sbNetPrefAdd");
    answerDialog("0042", "9");
    press("sbNetPrefAdd");
    EXPECT_EQ(work(1).prefixes, (QList<QByteArray>{"0042", "0042/9"}));

    selectRow("lbNetPref", 1);
    answerDialog("77", "3");
    press("sbNetPrefEdit");
    EXPECT_EQ(work(1).prefixes, (QList<QByteArray>{"0042", "77/3"}));
    EXPECT_EQ(listTexts("lbNetPref"), (QStringList{"0042", "77/3"}));
    EXPECT_TRUE(host.state.sectionDirty[DirtyNetwork]);
}

// The dialog's checks, case by case, on a table set up beforehand.
struct DialogCase {
    const char* name;
    NetEntryDialog::Mode mode;
    bool editing;
    QList<QByteArray> table;
    // Row made current before OK, counted from 0, or -1 for none. When `editing` is set this is
    // the entry to be replaced.
    int selected;
    QByteArray first, second;
    QList<QByteArray> expected;
    int message; // 0: none
    bool staysOpen;
};
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetEntryDialogCases : public NetworkPageTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(NetEntryDialogCases, LimitsAndChecks)
{
    const DialogCase& c = GetParam();
    // The dialog changes the list through a pointer, so it gets a copy and the case itself stays
    // untouched.
    QList<QByteArray> table = c.table;
    QListWidget box;
    for (const QByteArray& entry : table)
        box.addItem(QString::fromLatin1(entry));
    if (c.selected >= 0) {
        box.setCurrentRow(c.selected);
    }
    bool changed = false;
    NetEntryDialog dialog(host);
    // The dialog works on the box and the list through these pointers. Both are declared before it
    // and so outlive it.
    dialog.prepare(c.mode, c.editing, {&box, &table, [&changed] { changed = true; }}, c.first, c.second);
    dialog.show();
    // Text pasted or set by code goes past the validator.
    dialog.first()->setValidator(nullptr);
    dialog.first()->setText(QString::fromLatin1(c.first));
    dialog.sbOkClick();

    EXPECT_EQ(table, c.expected);
    QStringList boxTexts;
    for (int i = 0; i < box.count(); ++i)
        boxTexts << box.item(i)->text();
    QStringList expectedTexts;
    for (const QByteArray& e : c.expected)
        expectedTexts << QString::fromLatin1(e);
    EXPECT_EQ(boxTexts, expectedTexts) << "list box and list agree";
    if (c.message) {
        // A fatal check, because back() on an empty list would be undefined.
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages.back().text, L(c.message));
    } else {
        EXPECT_TRUE(host.messages.isEmpty());
    }
    EXPECT_EQ(dialog.isVisible(), c.staysOpen);
}

// 5 entries of 8 characters make 40, which leaves room for exactly 6 more below the limit of 46.
const QList<QByteArray> kForty = repeatedEntry("1234/678", 5);
// 21 entries at three to a line fill the seven lines that are sent.
const QList<QByteArray> kFullLines = repeatedEntry("123456789012345/20", 21);

// Message 791 leaves the dialog open for a correction, while 866 closes it with the table
// unchanged. In ReplacedEditCountsOthers the old 6 characters come off first: 46 - 6 + 3 = 43. In
// the prefix edit "1" still fits line seven, but its 18-character replacement would need an
// eighth. PriAddNoLimit reaches nine entries because the limit of seven is applied at the page's
// Add button and not in the dialog.
INSTANTIATE_TEST_SUITE_P(
    Dialog, NetEntryDialogCases,
    ::testing::Values(
        DialogCase{"ReplacedUpTo46", NetEntryDialog::Replaced, false, kForty, -1, "12", "456",
                   kForty + QList<QByteArray>{"12/456"}, 0, false},
        DialogCase{"ReplacedPast46", NetEntryDialog::Replaced, false, kForty, -1, "12", "4567", kForty, 791,
                   true},
        DialogCase{"ReplacedEditCountsOthers", NetEntryDialog::Replaced, true,
                   kForty + QList<QByteArray>{"12/456"}, 5, "1", "2", kForty + QList<QByteArray>{"1/2"}, 0,
                   false},
        DialogCase{
            "ReplacedDuplicate", NetEntryDialog::Replaced, false, {"1/2"}, -1, "1", "2", {"1/2"}, 0, false},
        DialogCase{"ReplacedBothEmpty",
                   NetEntryDialog::Replaced,
                   false,
                   {"1/2"},
                   -1,
                   "",
                   "",
                   {"1/2", "/"},
                   0,
                   false},
        DialogCase{"PrefixPastTheSentLines", NetEntryDialog::Prefix, false, kFullLines, -1, "123456789012345",
                   "21", kFullLines, 866, false},
        DialogCase{"PrefixEditPastTheLinesKeepsOld", NetEntryDialog::Prefix, true,
                   kFullLines + QList<QByteArray>{"1"}, 21, "123456789012345", "20",
                   kFullLines + QList<QByteArray>{"1"}, 866, false},
        DialogCase{"PastedLetters", NetEntryDialog::Prefix, false, {}, -1, "12a,", "", {}, 1090, true},
        DialogCase{"PriAddNoLimit", NetEntryDialog::PriChange, false, repeatedEntry("1/2", 8), -1, "3", "4",
                   repeatedEntry("1/2", 8) + QList<QByteArray>{"3/4"}, 0, false}),
    CaseName());

TEST_F(NetworkPageTest, OkWaitsForAPrefixOnlyInPrefixMode)
{
    QList<QByteArray> table;
    QListWidget box;
    NetEntryDialog* d = page.entryDialog();
    d->prepare(NetEntryDialog::Prefix, false, {&box, &table, [] {}}, {}, {});
    EXPECT_FALSE(d->okButton()->isEnabled());
    d->first()->setText("5");
    EXPECT_TRUE(d->okButton()->isEnabled());
    EXPECT_EQ(typingLimit(d->second()), 2);
    // The same dialog is prepared again, so the button and the typing limit must both follow the
    // new mode. OK is enabled with empty fields here, which fits the ReplacedBothEmpty case, where
    // such an entry is stored as "/".
    d->prepare(NetEntryDialog::Replaced, false, {&box, &table, [] {}}, {}, {});
    EXPECT_TRUE(d->okButton()->isEnabled());
    EXPECT_EQ(typingLimit(d->second()), 15);
}

} // namespace
