/*
 * Follows the LCR table along its whole route: gateway listing, page rows, parameter record and
 * file, row dialog, and back into gateway registers. The first tests call the parsing and
 * formatting functions directly; the fixture tests drive a page whose host holds an emulated
 * gateway and the shared parameter state. Loading and saving need the telnet connection first,
 * while work on the rows, the dialog and the file does not. A row holds its fields as caption,
 * time, groups, tarifs, limit, but registers and records put the limit before the tarifs, so
 * expected texts here swap the last two.
 */
#include "pages_fixture.h"

#include "pages/routing/answerpagedlisting.h"
#include "pages/routing/lcrdialog.h"
#include "pages/routing/lcrpage.h"
#include "pages/routing/lcrrows.h"
#include "pages/routing/tablelisting.h"
#include "params/paramfile.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

// A listing as the gateway prints it, columns under their header words.
const QByteArray kHeader = "idx  netw from/to/wend     groups   limit  tarifs\r\n";

// One listing line: each value where its header word begins, the limit
// ending in the fifth column of "limit".
QByteArray line(const char* idx, const char* net, const char* time, const char* groups, const char* limit,
                const char* tarifs)
{
    // The widths match the header: values begin at columns 0, 5, 10 and 27, the limit fills 36 to
    // 40, and the tarifs begin at 43. leftJustified does not cut, so a value longer than its width
    // would push the later ones out of their columns.
    return QByteArray(idx).leftJustified(5) + QByteArray(net).leftJustified(5) +
           QByteArray(time).leftJustified(17) + QByteArray(groups).leftJustified(9) +
           QByteArray(limit).rightJustified(5) + "  " + tarifs + "\r\n";
}

TEST(LcrListing, ValuesComeFromTheirColumns)
{
    // The rows differ on purpose: a G among the groups, an empty tarifs column, a network without
    // an ID, and a jump from R02 to R04.
    const QByteArray listing = kHeader + line("R00", "1", "8:00/9:00", "1G", "5", "10") +
                               line("R01", "2", "8:00/9:00/w-", "12", "12", "") +
                               line("R02", "9", "0:00/0:00/w+", "3", "0", "") +
                               line("R04", "3", "10:00/11:00", "4", "1", "") + "\r\nOK\r\n";
    const LcrListing parsed = parseLcrListing(listing, {"23001", "23002"});
    ASSERT_TRUE(parsed.rows);
    // The G is read as 9, so 1G gives 19. Without a weekend suffix both hours are padded to two
    // digits; with one, only the first is, so 8:00/9:00/w- gives 08:00/9:00/w-. Network 9 has no
    // entry among the two IDs and stays a bare number.
    const QList<LcrRow> expected = {{"1/23001", "08:00/09:00", "19", "10", "5"},
                                    {"2/23002", "08:00/9:00/w-", "12", "", "12"},
                                    {"9", "00:00/0:00/w+", "3", "", "0"}};
    EXPECT_EQ(*parsed.rows, expected) << "the walk stops at the missing R03";

    // limitMissing tells a header without the limit column from other unusable headers: the second
    // header lacks the time column but has the limit, so the flag stays false.
    const LcrListing noLimit = parseLcrListing("idx netw from/to/wend groups\r\nOK\r\n", {});
    EXPECT_FALSE(noLimit.rows);
    EXPECT_TRUE(noLimit.limitMissing);
    EXPECT_FALSE(parseLcrListing("idx netw groups limit\r\nOK\r\n", {}).limitMissing);
}

TEST(LcrListing, CommandsAndRecordTexts)
{
    // The command sends the bare network number, not the ID after the slash, and the register
    // number takes two digits. Empty tarifs drop their comma in the command.
    const LcrRow plain{"1/23001", "08:00/17:00", "12", "", "5"};
    EXPECT_EQ(lcrRowCommand(0, plain), "AT%R00=1,08:00/17:00,12,5\r\n");
    EXPECT_EQ(lcrRowCommand(9, {"1", "08:00/17:00", "12", "10", "5"}), "AT%R09=1,08:00/17:00,12,5,10\r\n");
    EXPECT_EQ(lcrRowCommand(12, plain).left(8), "AT%R12=1");
    EXPECT_EQ(emptyRowCommand('R', 5), "AT%R05=\r\n") << "the empty register that ends the table";
    // Unlike the command, the record text keeps the trailing comma when the tarifs are empty.
    EXPECT_EQ(lcrRecordText(plain), "1,08:00/17:00,12,5,");
    // Reading a record back puts the ID into the caption again: network 2 takes the second entry
    // of the list. A record without the trailing comma is accepted too.
    EXPECT_EQ(lcrRowOfRecord("2,08:00/17:00,12,5", {"a", "23002"}),
              (LcrRow{"2/23002", "08:00/17:00", "12", "", "5"}));
    // A line end inside a field would cut the command short, so such a row does not fit.
    EXPECT_FALSE(lcrRowFitsCommand({"1", "08:00\r\n", "1", "", "0"}));
}

class LcrPageTest : public PageTest<LcrPage>
{
  public:
    QTreeWidget* list() const { return child<QTreeWidget>("lvLcr"); }
    static LcrRow row(int i)
    {
        // Distinct values per row: network, hours, groups, limit and tarifs.
        const QByteArray hour = QByteArray::number(10 + i % 14);
        // For i = 9 this gives network 2, 19:00/19:30, groups 29, tarifs 1 and limit 9, which is
        // register text 2,19:00/19:30,29,9,1. Even rows have no tarifs, so both forms of the
        // command occur.
        return {QByteArray::number(i % 8 + 1), hour + ":00/" + hour + ":30",
                QByteArray::number(i % 8 + 1) + "9", i % 2 ? QByteArray::number(i % 4) : QByteArray(),
                QByteArray::number(i)};
    }
    static QList<LcrRow> table(int count) { return rowsOf(count, row); }
};

TEST_F(LcrPageTest, FullTableTravelsGatewayPageFileAndBackOverSeveralPages)
{
    // A full table of 64 rows comes in four pages.
    const QList<LcrRow> rows = table(lcrGatewayRows);
    // The rows carry bare network numbers, so what comes back with IDs must be stripped before it
    // can be compared.
    page.setRows(rows);
    ASSERT_TRUE(host.connectTelnet());
    press("sbLcrSave");
    EXPECT_EQ(host.messages.back().text, L(66)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.reg("R00"), "1,10:00/10:30,19,0");
    EXPECT_EQ(host.reg("R09"), "2,19:00/19:30,29,9,1");

    page.setRows({});
    // The ID for network 2 is changed on the gateway only, so a caption of 2/23002 after loading
    // shows that the IDs were read along with the table.
    host.gateway.emulator.setRegister("N29", "23002,0");
    host.gateway.emulator.clearReceived();
    press("sbLcrLoad");
    EXPECT_EQ(host.messages.back().text, L(61)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.gateway.emulator.receivedCommands().count(" "), 3) << "three more pages asked for";
    QList<LcrRow> shown = page.rows();
    ASSERT_EQ(shown.size(), lcrGatewayRows);
    EXPECT_EQ(shown[1].caption, "2/23002");
    // Loading adds the ID to the caption; cutting it back to the network number makes the rows
    // comparable with the ones saved.
    for (LcrRow& r : shown)
        r.caption = lcrNetwork(r.caption);
    EXPECT_EQ(shown, rows);

    press("sbLcrSaveFile");
    page.setRows({});
    // Both the page and the record in memory are emptied, so the rows can only come back from the
    // file.
    host.state.parametres.lcr = {};
    host.loadFromFile(host.parameterFile(), MaskLcr);
    page.lcrLoadFile();
    // Overwriting the registers first makes the later checks prove that this save wrote them, not
    // the earlier one.
    for (int i = 0; i < lcrGatewayRows; ++i)
        host.gateway.emulator.setRegister((i < 10 ? "R0" : "R") + QByteArray::number(i), "lost");
    press("sbLcrSave");
    EXPECT_EQ(host.reg("R62"), "7,16:00/16:30,79,62");
    EXPECT_EQ(host.reg("R09"), "2,19:00/19:30,29,9,1");
}

TEST_F(LcrPageTest, ShorterTableEndsWithAnEmptyRegister)
{
    // Five rows fill R00 to R04, so R05 must be emptied; otherwise its old row would be read as a
    // sixth.
    page.setRows(table(5));
    host.gateway.emulator.setRegister("R05", "8,00:00/24:00,8,0");
    host.gateway.emulator.setRegister("R06", "8,00:00/24:00,8,0");
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_TRUE(page.lcrSave());
    EXPECT_EQ(host.reg("R04"), "5,14:00/14:30,59,4");
    EXPECT_EQ(host.reg("R05"), "");

    // With no rows the end mark goes straight into R00, and it is the only row command sent.
    page.setRows({});
    host.gateway.emulator.clearReceived();
    EXPECT_TRUE(page.lcrSave());
    EXPECT_EQ(host.sentWith("AT%R"), QList<QByteArray>{"AT%R00="});
}

TEST_F(LcrPageTest, FailedListingKeepsTheRowsAndTheRecord)
{
    // The record is filled from the page first, so a failed load has something to damage in both
    // places.
    page.setRows(table(2));
    page.lcrSaveFile();
    const LcrRecord before = host.state.parametres.lcr;
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&R"));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.lcrLoad());
    EXPECT_EQ(page.rows(), table(2));
    EXPECT_EQ(host.state.parametres.lcr, before);
    EXPECT_EQ(host.state.sectionErrors, "LCR table - All parametres\n");
}

TEST_F(LcrPageTest, SilentGatewayEndsTheListing)
{
    page.setRows(table(1));
    // Here no answer comes at all, in contrast to the error answer above; the load must still
    // return and leave the rows alone.
    host.gateway.emulator.addFault(FaultKind::Silent, CommandPattern::exact("AT&R"));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.lcrLoad());
    EXPECT_EQ(page.rows(), table(1));
}

TEST_F(LcrPageTest, AListingPageCutByTheAnswerLimitKeepsTheRows)
{
    page.setRows(table(2));
    page.lcrSaveFile();
    const LcrRecord before = host.state.parametres.lcr;
    // One page longer than an answer may be: what is read of it is not the table.
    QByteArray listing = kHeader;
    // Lines are added until the text passes 1 << 20, or 1048576, bytes. They are well formed, so a
    // reader that kept the cut text would find a row in it and replace the two on the page.
    for (int i = 0; listing.size() <= (1 << 20); ++i)
        listing += line("R00", "1", "07:00/19:00", "31", "0", "0");
    // The handler holds its own copy of the listing, as it runs later, when the page sends the
    // command.
    host.gateway.emulator.addHandler(
        CommandPattern::exact("AT&R"),
        [listing](emu::Session&, const QByteArray&) { return emu::Reply::ok(listing); });
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.lcrLoad());
    EXPECT_EQ(page.rows(), table(2));
    EXPECT_EQ(host.state.parametres.lcr, before);
    EXPECT_EQ(host.state.sectionErrors, "LCR table - All parametres\n");
}

TEST_F(LcrPageTest, PagedListingStopsAtItsBoundsAndOnCancel)
{
    page.setRows(table(lcrGatewayRows));
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.lcrSave());

    // The full table needs four pages, so a bound of two ends the reading with TooLong.
    PagedListingLimits twoPages;
    twoPages.maxPages = 2;
    EXPECT_EQ(readAnswerPagedListing(host, "AT&R\r", twoPages).end, PagedListingEnd::TooLong);
    int asked = 0;
    // The callback is asked repeatedly during the reading; it answers true the second time, which
    // ends the listing partway.
    EXPECT_EQ(readAnswerPagedListing(host, "AT&R\r", {}, [&asked] { return ++asked == 2; }).end,
              PagedListingEnd::Cancelled);
    // The gateway's listing was ended: the link answers the next command.
    const PagedListing whole = readAnswerPagedListing(host, "AT&R\r");
    EXPECT_TRUE(whole.complete());
    EXPECT_TRUE(whole.text.contains("R62"));
}

TEST_F(LcrPageTest, RemoveSelectsTheRowThatTakesItsPlace)
{
    page.setRows(table(3));
    list()->setCurrentItem(list()->topLevelItem(1));
    press("sbLcrRemove");
    // Row 2 moves up to index 1, and the selection stays at that index instead of following the
    // removed item.
    EXPECT_EQ(page.rows(), (QList<LcrRow>{row(0), row(2)}));
    EXPECT_EQ(list()->indexOfTopLevelItem(list()->currentItem()), 1);
    EXPECT_TRUE(host.state.sectionDirty[DirtyLcr]);
    press("sbLcrRemoveAll");
    EXPECT_TRUE(page.rows().isEmpty());
}

} // namespace

namespace
{

// The dialog driven as the operator would: a choice in a combo runs its
// change handling.
class LcrDialogTest : public LcrPageTest
{
  public:
    LcrDialog& dialog() { return *page.rowDialog(); }
    // Lines count from 1 as the operator sees them, the combos from 0. The handler is called after
    // the index is set because it works from the new choice when it opens or closes later lines.
    void chooseGroup(int line, int item)
    {
        dialog().group(line - 1)->setCurrentIndex(item);
        dialog().groupsChange(line - 1);
    }
    void chooseTarif(int line, int tariff)
    {
        // Item 0 is the empty choice, so tariff 0 is item 1 and tariff 3 is item 4.
        dialog().tarif(line - 1)->setCurrentIndex(tariff + 1);
        dialog().updateGroupCombos();
    }
    QByteArray groups() { return dialog().groupsText(); }
    QByteArray tarifs() { return dialog().tarifsText(groups()); }
};

TEST_F(LcrDialogTest, WeekModesMakeAndReadTheTimeText)
{
    struct Case {
        int mode;
        QByteArray text;
    };
    // Mode 3 ignores the hours passed in and gives a fixed text; the other modes keep them and at
    // most add a suffix.
    const QList<Case> made = {
        {0, "07:00/18:30"}, {1, "07:00/18:30/w+"}, {2, "07:00/18:30/w-"}, {3, "0:00/0:00/w+"}};
    for (const Case& c : made) {
        dialog().weekMode(c.mode)->setChecked(true);
        EXPECT_EQ(dialog().timeWindowText("07:00/18:30"), c.text);
    }
    // The loop ends in mode 3, which has also reset both time fields and locked them.
    EXPECT_EQ(dialog().edFrom()->text(), "00:00");
    EXPECT_EQ(dialog().edTo()->text(), "00:00");
    EXPECT_FALSE(dialog().edFrom()->isEnabled());
    EXPECT_FALSE(dialog().edTo()->isEnabled());

    struct Parsed {
        QByteArray text;
        int mode;
        QString from, to;
    };
    // Mode 3 is recognised by the single-digit first hour: 0:00/0:00/w+ selects it, while
    // 00:00/0:00/w+ is an ordinary window in mode 1. The second hour is shown as it was written.
    const QList<Parsed> parsed = {{"08:00/9:00/w+", 1, "08:00", "9:00"},
                                  {"00:00/0:00/w+", 1, "00:00", "0:00"},
                                  {"0:00/0:00/w+", 3, "00:00", "00:00"},
                                  {"07:15/18:30/w-", 2, "07:15", "18:30"},
                                  {"06:00/22:45", 0, "06:00", "22:45"}};
    for (const Parsed& p : parsed) {
        dialog().parseTimeWindow(p.text);
        EXPECT_TRUE(dialog().weekMode(p.mode)->isChecked()) << p.text.constData();
        EXPECT_EQ(dialog().edFrom()->text(), p.from) << p.text.constData();
        EXPECT_EQ(dialog().edTo()->text(), p.to) << p.text.constData();
        EXPECT_EQ(dialog().edFrom()->isEnabled(), p.mode != 3);
    }
}

TEST_F(LcrDialogTest, DestinationChainAndItsTexts)
{
    // A new row starts with only the first line open; the second line and the tone box wait for a
    // first destination.
    dialog().prepareNew();
    EXPECT_EQ(groups(), "");
    EXPECT_EQ(tarifs(), "");
    EXPECT_FALSE(dialog().ignoreTone()->isEnabled());
    EXPECT_FALSE(dialog().group(1)->isEnabled());

    // Lines 1 and 2 with Tarif 1 and Tarif 0, line 3 PRI 2, the box checked.
    chooseGroup(1, 1);
    chooseTarif(1, 1);
    chooseGroup(2, 2);
    chooseTarif(2, 0);
    chooseGroup(3, LcrDialog::pri2);
    EXPECT_FALSE(dialog().tarif(2)->isEnabled()) << "a PRI 2 line has no tariff";
    EXPECT_EQ(dialog().tarif(2)->currentIndex(), 0);
    chooseGroup(4, 4);
    EXPECT_TRUE(dialog().tarif(3)->isEnabled()) << "the chain goes on past the PRI 2 line";
    chooseGroup(4, 0);
    dialog().ignoreTone()->setChecked(true);
    // Groups 1 and 2, PRI 2 as 9, and the checked box as > make 129>. The tarifs text has one
    // digit for each of these characters, with 0 for the PRI 2 line and the box, hence 1000.
    EXPECT_EQ(groups(), "129>");
    EXPECT_EQ(tarifs(), "1000");

    // Seven destinations; the box takes the seventh line away.
    dialog().ignoreTone()->setChecked(false);
    for (int line = 1; line <= 7; ++line)
        chooseGroup(line, line);
    EXPECT_EQ(groups(), "1234567");
    dialog().ignoreTone()->setChecked(true);
    EXPECT_EQ(groups(), "123456>");
    EXPECT_FALSE(dialog().group(6)->isEnabled());
    dialog().ignoreTone()->setChecked(false);
    EXPECT_TRUE(dialog().group(6)->isEnabled());

    // "<None>" on line 3 empties and closes the lines after it.
    chooseGroup(3, 0);
    EXPECT_EQ(groups(), "12");
    for (int line = 4; line <= 7; ++line) {
        EXPECT_EQ(dialog().group(line - 1)->currentIndex(), 0) << line;
        EXPECT_FALSE(dialog().group(line - 1)->isEnabled()) << line;
    }
    EXPECT_EQ(dialog().tarif(2)->currentIndex(), 0);
    chooseGroup(1, 0);
    EXPECT_FALSE(dialog().ignoreTone()->isEnabled());
}

TEST_F(LcrDialogTest, AddAndModifyThroughTheDialogReachTheGateway)
{
    host.state.parametres.network[1].networkId = "23002";
    // The answer is queued before the button is pressed, since the dialog is run and closed within
    // the press.
    host.dialogAnswers.push_back([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString()) << "label 407 is empty in this table";
        dialog().cbNetwork()->setCurrentIndex(1);
        dialog().weekMode(2)->setChecked(true);
        // A digit left empty in the masked edit goes as "0".
        dialog().edFrom()->setText(QStringLiteral("7_:15"));
        dialog().edTo()->setText(QStringLiteral("18:30"));
        dialog().seLimit()->setValue(42);
        chooseGroup(1, 3);
        chooseTarif(1, 2);
        chooseGroup(2, LcrDialog::pri2);
        chooseGroup(3, 8);
        chooseTarif(3, 3);
        dialog().ignoreTone()->setChecked(true);
        dialog().sbOkClick();
        return d.result();
    });
    press("sbLcrNew");
    // The time 7_:15 becomes 70:15. Groups 3, PRI 2 and 8 with the box give 398>, and tariffs 2
    // and 3 with zeros for PRI 2 and the box give 2030.
    const LcrRow added{"2/23002", "70:15/18:30/w-", "398>", "2030", "42"};
    ASSERT_EQ(page.rows(), QList<LcrRow>{added});
    EXPECT_TRUE(host.state.sectionDirty[DirtyLcr]);

    // Modify opens the row as it is; OK without a change keeps it.
    list()->setCurrentItem(list()->topLevelItem(0));
    host.dialogAnswers.push_back([this](QDialog& d) {
        EXPECT_EQ(dialog().cbNetwork()->currentIndex(), 1);
        EXPECT_TRUE(dialog().cbNetwork()->currentText().endsWith(QStringLiteral("/23002")));
        EXPECT_TRUE(dialog().weekMode(2)->isChecked());
        EXPECT_EQ(dialog().seLimit()->value(), 42);
        EXPECT_TRUE(dialog().ignoreTone()->isChecked());
        dialog().sbOkClick();
        return d.result();
    });
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_EQ(page.rows(), QList<LcrRow>{added});

    ASSERT_TRUE(host.connectTelnet());
    EXPECT_TRUE(page.lcrSave());
    // The register has the limit 42 before the tarifs 2030, the reverse of the row's field order.
    EXPECT_EQ(host.reg("R00"), "2,70:15/18:30/w-,398>,42,2030");
    EXPECT_EQ(host.reg("R01"), "");
}

TEST_F(LcrDialogTest, AddStopsAtAFullTable)
{
    // The full table is refused before a dialog opens, so no answer is queued here.
    page.setRows(table(lcrGatewayRows));
    press("sbLcrNew");
    EXPECT_EQ(host.lastMessage(), L(77));
    EXPECT_EQ(host.messages.back().caption, L(47));
    EXPECT_EQ(host.dialogsShown, 0);
}

TEST_F(LcrDialogTest, ItemTextsWithEmptyLabels)
{
    EXPECT_EQ(dialog().group(0)->itemText(0), "<None>");
    EXPECT_EQ(dialog().group(6)->itemText(1), "GSM Group  1");
    EXPECT_EQ(dialog().group(6)->itemText(9), "PRI 2");
    EXPECT_EQ(dialog().tarif(3)->itemText(4), "Tarif 3");
    EXPECT_EQ(dialog().cbNetwork()->itemText(7), "Group  8/");
    // The second ID contains a slash itself and must be shown whole. Networks beyond the end of
    // the list keep the slash with nothing after it.
    dialog().setNetworkIds({"a", "23002/x"});
    dialog().applyLabels(host.labels());
    EXPECT_EQ(dialog().cbNetwork()->itemText(1), "Group  2/23002/x") << "a language switch keeps the ID";
    EXPECT_EQ(dialog().cbNetwork()->itemText(2), "Group  3/");
}

} // namespace

namespace
{

TEST_F(LcrPageTest, DefaultsRefillTheListWithoutMarkingThePageChanged)
{
    host.state.parametres.network[0].networkId = "23001";
    rz::Parametres defaults = host.state.parametres;
    // Records put the limit before the tarifs: 39,5,1 means groups 39, limit 5, tarifs 1. The
    // first record ends in a comma because its tarifs are empty.
    defaults.lcr.rows = {"1,06:00/22:00,1,0,", "3,00:00/24:00,39,5,1"};
    ASSERT_TRUE(rz::ParamFile(host.identity, nullptr).saveToFile(defaults, host.defaultsFile(), MaskLcr));
    // Four other rows are on the page beforehand, so the two expected ones show that the defaults
    // replace the list and are not added to it.
    page.setRows(table(4));
    press("sbLcrDefaultLcr");
    EXPECT_EQ(page.rows(), (QList<LcrRow>{{"1/23001", "06:00/22:00", "1", "", "0"},
                                          {"3/", "00:00/24:00", "39", "1", "5"}}));
    EXPECT_FALSE(host.state.sectionDirty[DirtyLcr]);
}

} // namespace
