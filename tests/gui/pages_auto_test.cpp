/*
 * Drives the autorouting table through its conversions and through the page that edits it. The
 * first tests turn listing text into rows and rows into gateway commands and record text; the
 * later ones press the page's buttons against an emulated gateway and a test host. A row travels
 * from the page to the registers or the parameter file and back, and the tests compare the rows at
 * both ends. Row dialogs are answered by functions queued in the host before the button is
 * pressed, so the queueing has to come first.
 */
#include "edit_roads.h"
#include "pages_fixture.h"

#include "pages/routing/answerpagedlisting.h"
#include "pages/routing/autodialog.h"
#include "pages/routing/autopage.h"
#include "pages/routing/autorows.h"
#include "platform/textcodec.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

// A listing as the gateway prints it: idx, gsm.dial, isdn/voip, limit.
const QByteArray kHeader = "idx  gsm.dial             isdn/voip      limit\r\n";

// Pads the cells to the widths of the heading above: 5 for the index, 21 for the CLIP, 15 for the
// dial cell. leftJustified does not cut, so a longer cell would push the following ones out of
// their columns.
QByteArray line(const char* idx, const char* clip, const char* dial, const char* limit)
{
    return QByteArray(idx).leftJustified(5) + QByteArray(clip).leftJustified(21) +
           QByteArray(dial).leftJustified(15) + limit + "\r\n";
}

// A row's type is worked out from its cells. An empty dial cell with a limit gives C, a lone R, I,
// T or D gives that type, and anything else here gives A, even A07 with neither number nor limit.
TEST(AutoListing, TypeComesFromTheNumberAndTheLimit)
{
    const QByteArray listing = kHeader + line("A00", "+420601", "", "15") + line("A01", "602", "5551", "") +
                               line("A02", "603", "R", "") + line("A03", "604", "I", "") +
                               line("A04", "605", "T", "") + line("A05", "606", "D", "") +
                               line("A06", "607", "5552", "7") + line("A07", "608", "", "") +
                               line("A09", "610", "5553", "") + "\r\nOK\r\n";
    const auto rows = parseAutoListing(listing);
    ASSERT_TRUE(rows);
    const QList<AutoRow> expected = {{"+420601", 'C', "", "15"},
                                     {"602", 'A', "5551", ""},
                                     {"603", 'R', "", ""},
                                     {"604", 'I', "", ""},
                                     {"605", 'T', "", ""},
                                     {"606", 'D', "", ""},
                                     {"607", 'A', "5552", "7", true},
                                     {"608", 'A', "", ""}};
    EXPECT_EQ(*rows, expected) << "the walk stops at the missing A08";

    // A02 is well formed but stands behind the row without a CLIP, so it must not appear: one row
    // comes back, not two.
    const auto cut = parseAutoListing(kHeader + line("A00", "601", "1", "") + line("A01", "", "2", "") +
                                      line("A02", "603", "3", "") + "\r\nOK\r\n");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 1) << "an empty CLIP ends the table";
    // A heading without the limit column gives no result at all, which the caller can tell apart
    // from a table with no rows.
    EXPECT_FALSE(parseAutoListing("idx gsm.dial isdn/voip\r\nOK\r\n"));
}

// One row through the gateway value, the record and back from the record.
struct RowCase {
    const char* name;
    int index;
    AutoRow row;
    QByteArray command;
    QByteArray record;
    // Kept apart from the input row so that a case can state what the record text alone gives
    // back.
    AutoRow fromRecord;
};
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoRowCases : public ::testing::TestWithParam<RowCase>
{
};

// The three conversions are checked separately against literal text, so an error in writing cannot
// be hidden by a matching error in reading.
TEST_P(AutoRowCases, CommandAndRecord)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(autoRowCommand(c.index, c.row), c.command);
    EXPECT_EQ(autoRecordText(c.row), c.record);
    EXPECT_EQ(autoRowOfRecord(c.record), c.fromRecord);
}

// The command and the record differ in two ways. The limit of an A row is left out of the command
// but kept in the record: limit 5 gives "602,5551" for the gateway and "602,5551,5" for the
// record. A letter row ends with a comma in the record only, as in "603,R,". A callback limit of
// "0" is a value, not an empty cell, and survives both ways. The index is written with two digits,
// so 3 becomes A03.
INSTANTIATE_TEST_SUITE_P(
    Auto, AutoRowCases,
    ::testing::Values(
        RowCase{"CallbackWithLimit",
                0,
                {"+420601", 'C', "", "15"},
                "AT%A00=+420601,,15\r\n",
                "+420601,,15",
                {"+420601", 'C', "", "15"}},
        RowCase{"CallbackLimitZero",
                3,
                {"601", 'C', "", "0"},
                "AT%A03=601,,0\r\n",
                "601,,0",
                {"601", 'C', "", "0"}},
        RowCase{"DialKeepsNoLimitOnTheGateway",
                9,
                {"602", 'A', "5551", "5"},
                "AT%A09=602,5551\r\n",
                "602,5551,5",
                {"602", 'A', "5551", "5"}},
        RowCase{"Reject", 10, {"603", 'R', "", ""}, "AT%A10=603,R\r\n", "603,R,", {"603", 'R', "", ""}},
        RowCase{"Ignore", 11, {"604", 'I', "", ""}, "AT%A11=604,I\r\n", "604,I,", {"604", 'I', "", ""}},
        RowCase{"Tone", 12, {"605", 'T', "", ""}, "AT%A12=605,T\r\n", "605,T,", {"605", 'T', "", ""}},
        RowCase{"Disa", 95, {"606", 'D', "", ""}, "AT%A95=606,D\r\n", "606,D,", {"606", 'D', "", ""}}),
    CaseName());

class AutoPageTest : public PageTest<AutoPage>
{
  public:
    QTreeWidget* list() const { return child<QTreeWidget>("lvAuto"); }
    // Distinct rows of every service, callback limits and dial numbers by index.
    static AutoRow row(int i)
    {
        const QByteArray clip = "+42060" + QByteArray::number(1000 + i);
        // The six kinds repeat with the index. Row 7 gives 7 % 6 = 1, a callback with limit 7; row
        // 95 gives 95 % 6 = 5, so "RITD"[3], which is D. The tests below rely on these values when
        // they name single registers.
        switch (i % 6) {
        case 0:
            return {clip, 'A', "55" + QByteArray::number(i), ""};
        case 1:
            // The remainder keeps the limit at two digits at most, up to the 99 that the dialog
            // accepts below.
            return {clip, 'C', "", QByteArray::number(i % 100)};
        default:
            return {clip, "RITD"[i % 6 - 2], "", ""};
        }
    }
    static QList<AutoRow> table(int count) { return rowsOf(count, row); }
};

// Takes a full table of 96 rows, A00 to A95, out to the gateway and back, then out to the file and
// back. The rows on the page are emptied before both readings, so what is compared afterwards can
// only come from the source being read.
TEST_F(AutoPageTest, FullTableTravelsGatewayPageFileAndBackOverSeveralPages)
{
    const QList<AutoRow> rows = table(autoRows);
    page.setRows(rows);
    ASSERT_TRUE(host.connectTelnet());
    press("sbAutoSave");
    EXPECT_EQ(host.messages.back().text, L(66)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.reg("A00"), "+420601000,550");
    EXPECT_EQ(host.reg("A07"), "+420601007,,7");
    EXPECT_EQ(host.reg("A95"), "+420601095,D");
    EXPECT_TRUE(host.sentWith("AT%A96").isEmpty()) << "a full table sends no empty register";

    page.setRows({});
    // Forgets the commands of the save, so that the count below covers the load alone.
    host.gateway.emulator.clearReceived();
    press("sbAutoLoad");
    EXPECT_EQ(host.messages.back().text, L(61)) << host.state.sectionErrors.constData();
    // A command of a single space asks the gateway for the next page of its listing. Four of them
    // mean the table came in five pages.
    EXPECT_EQ(host.gateway.emulator.receivedCommands().count(" "), 4) << "four more pages asked for";
    EXPECT_EQ(page.rows(), rows);
    // A load from the gateway marks the section changed, because the parameter file does not hold
    // these rows yet; saving to the file clears the mark.
    EXPECT_TRUE(host.state.sectionDirty[DirtyAutorouting]);
    EXPECT_EQ(host.state.parametres.autorouting.rows.value(1), "+420601001,,1")
        << "the load copies the record";
    EXPECT_EQ(list()->topLevelItem(3)->text(3), QString()) << "label 853 is empty in this table";

    press("sbAutoSaveFile");
    EXPECT_FALSE(host.state.sectionDirty[DirtyAutorouting]);
    page.setRows({});
    // The record is emptied as well as the page, since autoLoadFile fills the page from the record
    // and would otherwise show the old rows without the file having been read.
    host.state.parametres.autorouting = {};
    host.loadFromFile(host.parameterFile(), MaskAutorouting);
    page.autoLoadFile();
    EXPECT_EQ(page.rows(), rows);
}

// A table shorter than the register range is closed by emptying the register after its last row.
// Five rows fill A00 to A04 and A05 is emptied, although it held an older entry. Reading stops at
// an empty CLIP, so A06 behind it no longer counts.
TEST_F(AutoPageTest, ShorterTableEndsWithAnEmptyRegister)
{
    host.setRegisters({{"A05", "+1,2"}, {"A06", "+1,3"}});
    page.setRows(table(5));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_TRUE(page.autoSave());
    EXPECT_EQ(host.reg("A04"), "+420601004,T");
    EXPECT_EQ(host.reg("A05"), "");

    page.setRows({});
    host.gateway.emulator.clearReceived();
    EXPECT_TRUE(page.autoSave());
    // With no rows the end mark falls on the first register, and comparing the whole list shows
    // that nothing else of the table is sent.
    EXPECT_EQ(host.sentWith("AT%A"), QList<QByteArray>{"AT%A00="});
}

// The record is filled from two rows before the failing load, so both the page and the record have
// contents that a partial load could damage. The failure is reported by the return value and by a
// line in sectionErrors.
TEST_F(AutoPageTest, FailedListingKeepsTheRowsAndTheRecord)
{
    page.setRows(table(2));
    page.autoSaveFile();
    const AutoRecord before = host.state.parametres.autorouting;
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&A"));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.autoLoad());
    EXPECT_EQ(page.rows(), table(2));
    EXPECT_EQ(host.state.parametres.autorouting, before);
    EXPECT_EQ(host.state.sectionErrors, "Autorouting table - All parametres\n");
}

TEST_F(AutoPageTest, SilentGatewayOrCancelEndsTheListing)
{
    // The gateway needs a table longer than one page, otherwise there would be no further page to
    // cancel. The page is then given three different rows, which shows whether the cancelled load
    // touched them.
    page.setRows(table(autoRows));
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.autoSave());
    page.setRows(table(3));

    // The operator presses Cancel on the busy box: the listing ends after
    // its first page and the rows stay.
    host.cancelWhenOffered = true;
    EXPECT_FALSE(page.autoLoad());
    EXPECT_EQ(page.rows(), table(3));
    EXPECT_EQ(host.cancelOffers, (QList<bool>{true, false})) << "the button goes away again";
    EXPECT_EQ(host.gateway.emulator.receivedCommands().count(" "), 0);

    // The gateway's listing was ended: the next load reads it whole.
    host.cancelWhenOffered = false;
    EXPECT_TRUE(page.autoLoad());
    EXPECT_EQ(page.rows().size(), autoRows);

    // The fault is added after the successful load, because from here on the listing command gets
    // no answer. The load has to give up and keep the single row.
    host.gateway.emulator.addFault(FaultKind::Silent, CommandPattern::exact("AT&A"));
    page.setRows(table(1));
    EXPECT_FALSE(page.autoLoad());
    EXPECT_EQ(page.rows(), table(1));
}

// The row dialog's check and the cells it gives, service by service.
struct DialogCase {
    const char* name;
    const char* service;
    QByteArray clip, dial;
    int limit;
    int message; // 0: accepted
    bool clipRed, dialRed;
    AutoRow expected; // when accepted
};
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

// Combines the page fixture with the case parameter, so the dialog is opened by the page's own
// button and the result can be read from the page's rows.
class AutoDialogCases : public AutoPageTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(AutoDialogCases, ChecksAndCells)
{
    const DialogCase& c = GetParam();
    // Queued before the button is pressed; it stands in for the operator while the page waits for
    // the dialog. The returned result decides whether the page takes the row.
    host.dialogAnswers.push_back([&c](QDialog& d) {
        auto& dialog = static_cast<AutoDialog&>(d);
        dialog.findChild<QRadioButton*>(QString::fromLatin1(c.service))->setChecked(true);
        // Set by code, as pasted text would be: the key filter does not see it.
        dialog.edGsm()->setText(QString::fromLatin1(c.clip));
        dialog.edDial()->setText(QString::fromLatin1(c.dial));
        dialog.seLimit()->setValue(c.limit);
        dialog.sbOkClick();
        return dialog.result();
    });
    press("sbAutoNew");
    if (c.message) {
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages.back().text, L(c.message));
        EXPECT_EQ(host.messages.back().caption, L(47));
        EXPECT_TRUE(page.rows().isEmpty());
        // A refused dialog must leave the section unmarked, since no row was added.
        EXPECT_FALSE(host.state.sectionDirty[DirtyAutorouting]);
    } else {
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(page.rows(), QList<AutoRow>{c.expected});
        EXPECT_TRUE(host.state.sectionDirty[DirtyAutorouting]);
    }
    // The page keeps its row dialog after it closes, so the colours can still be read here.
    EXPECT_EQ(isPaintedRed(page.rowDialog()->edGsm()), c.clipRed);
    EXPECT_EQ(isPaintedRed(page.rowDialog()->edDial()), c.dialRed);
}

// Cells that the chosen service does not use are dropped: a dial row loses its limit 4, a callback
// loses its number 77. A comma is refused because it separates the fields of a row, and a line
// break because it ends a command. Both get their own message and paint just the field that holds
// them.
INSTANTIATE_TEST_SUITE_P(
    Auto, AutoDialogCases,
    ::testing::Values(
        DialogCase{"DialNeedsItsNumber", "rbAutodial", "601", "", 4, 403, false, true, {}},
        DialogCase{"ClipIsAlwaysNeeded", "rbReject", "", "", 0, 403, true, false, {}},
        DialogCase{
            "DialWithoutLimit", "rbAutodial", "601", "+5551", 4, 0, false, false, {"601", 'A', "+5551", ""}},
        DialogCase{
            "CallbackLimitZero", "rbAutocallback", "602", "77", 0, 0, false, false, {"602", 'C', "", "0"}},
        DialogCase{
            "CallbackLimit99", "rbAutocallback", "602", "", 99, 0, false, false, {"602", 'C', "", "99"}},
        DialogCase{"RejectDropsTheNumber", "rbReject", "603", "77", 5, 0, false, false, {"603", 'R', "", ""}},
        DialogCase{"Ignore", "rbIgnore", "*604#", "", 5, 0, false, false, {"*604#", 'I', "", ""}},
        DialogCase{"Tone", "rbTone", "605", "", 5, 0, false, false, {"605", 'T', "", ""}},
        DialogCase{"Disa", "rbDisa", "606", "", 5, 0, false, false, {"606", 'D', "", ""}},
        DialogCase{"PastedComma", "rbAutodial", "60,1", "5", 0, 1072, true, false, {}},
        DialogCase{"PastedLineBreak", "rbAutodial", "601", "5\r\nAT", 0, 1071, false, true, {}}),
    CaseName());

TEST_F(AutoPageTest, ModifyChangesTheSelectedRowAndAddStopsAtAFullTable)
{
    page.setRows(table(3));
    list()->setCurrentItem(list()->topLevelItem(1));
    AutoRow opened;
    host.dialogAnswers.push_back([&opened](QDialog& d) {
        auto& dialog = static_cast<AutoDialog&>(d);
        // The letter C is fixed here, as the dialog shows the service by its radio buttons; the
        // check below confirms that callback was the one chosen.
        opened = {fromUi(dialog.edGsm()->text()), 'C', fromUi(dialog.edDial()->text()),
                  QByteArray::number(dialog.seLimit()->value())};
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("rbAutocallback"))->isChecked());
        EXPECT_FALSE(dialog.edDial()->isEnabled());
        dialog.findChild<QRadioButton*>(QStringLiteral("rbTone"))->setChecked(true);
        dialog.sbOkClick();
        return dialog.result();
    });
    // Enter in the list opens the selected row as Modify does.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(opened, row(1));
    QList<AutoRow> expected = table(3);
    expected[1] = {row(1).clip, 'T', "", ""};
    EXPECT_EQ(page.rows(), expected);

    // At 96 rows the add button answers with a message and opens no dialog. The count stays at 1,
    // which is the Modify above.
    page.setRows(table(autoRows));
    press("sbAutoNew");
    EXPECT_EQ(host.lastMessage(), L(77));
    EXPECT_EQ(host.dialogsShown, 1);
}

// A row's numbers go in the bytes of the chosen language's code page. A
// pasted text with a letter the code page lacks is refused whole with label
// 1160; put in otherwise, OK refuses it with the same message, its field
// painted red, and adds no row.
TEST_F(AutoPageTest, ALetterTheCodePageLacksIsRefusedWithItsMessage)
{
    // The code page is shared by the whole program. The guard puts it back even when a failed
    // assertion leaves the test early, so later tests are not affected.
    const auto english = qScopeGuard([] { setUiCodePage(CodePage::Windows1252); });
    struct Case {
        const char* what;
        CodePage page;
        const char* field;
        QString lacking;
        QString fits;
        AutoRow expected;
    };
    // Both languages use the byte F8, for a different letter: ø in Windows-1252 and ř in
    // Windows-1250. The letter that fits one code page is therefore the one lacking in the other,
    // and both accepted rows hold the same byte.
    const Case cases[] = {
        {"ClipInEnglish",
         CodePage::Windows1252,
         "edGsm",
         QString::fromUtf8("60ř"),
         QString::fromUtf8("60ø"),
         {"60\xf8", 'A', "5551", ""}},
        {"DialInCzech",
         CodePage::Windows1250,
         "edDial",
         QString::fromUtf8("55ø"),
         QString::fromUtf8("55ř"),
         {"601", 'A', "55\xf8", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUiCodePage(c.page);
        page.setRows({});
        host.messages.clear();
        QString pasted;
        bool redAtOk = false;
        host.dialogAnswers.push_back([&](QDialog& d) {
            auto& dialog = static_cast<AutoDialog&>(d);
            // A result left from an earlier run could otherwise pass for an acceptance at the
            // check after OK.
            dialog.setResult(QDialog::Rejected); // as a modal run starts
            dialog.findChild<QRadioButton*>(QStringLiteral("rbAutodial"))->setChecked(true);
            dialog.edGsm()->setText("601");
            dialog.edDial()->setText("5551");
            auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.field));
            QApplication::clipboard()->setText(c.lacking);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
            pasted = field->text();
            // setText goes round the paste check, so the letter reaches the field and OK has to
            // refuse it by itself.
            field->setText(c.lacking);
            dialog.sbOkClick();
            redAtOk = isPaintedRed(field);
            // The dialog is still open after the refusal; a text that fits is put in and OK
            // pressed again, which must add no third message.
            if (dialog.result() != QDialog::Accepted) {
                field->setText(c.fits);
                dialog.sbOkClick();
            }
            return dialog.result();
        });
        press("sbAutoNew");
        EXPECT_NE(pasted, c.lacking) << "the paste is refused whole";
        EXPECT_TRUE(redAtOk);
        // One message comes from the paste and one from the refused OK.
        EXPECT_EQ(host.messages.size(), 2);
        for (const auto& message : host.messages)
            EXPECT_EQ(message.text, L(1160));
        EXPECT_EQ(page.rows(), QList<AutoRow>{c.expected});
    }
}

// Of the eight typed characters the two letters and the space are dropped and the rest keep their
// order.
TEST_F(AutoPageTest, KeyFiltersLetOnlyNumberCharactersIn)
{
    AutoDialog& dialog = *page.rowDialog();
    for (QLineEdit* edit : {dialog.edGsm(), dialog.edDial()}) {
        edit->clear();
        QTest::keyClicks(edit, "+4a 2*#b");
        EXPECT_EQ(edit->text(), QStringLiteral("+42*#"));
    }
    EXPECT_EQ(typingLimit(dialog.edGsm()), 47);
    EXPECT_EQ(typingLimit(dialog.edDial()), 14);
}

} // namespace
