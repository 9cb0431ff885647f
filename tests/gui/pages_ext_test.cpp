/*
 * Takes the extension table through each form it has: listing text, one row's command and record
 * text, the page's save, load and file roads, and the row dialog. The page tests share a fixture
 * in which buttons are pressed by name and an emulated gateway keeps the registers, so results are
 * read from the registers, the host's messages and sectionErrors. What the operator does in the
 * dialog is queued as a function in dialogAnswers, and this must happen before the press that
 * opens the dialog.
 */
#include "edit_roads.h"
#include "pages_fixture.h"

#include "pages/routing/extdialog.h"
#include "pages/routing/extpage.h"
#include "pages/routing/extrows.h"
#include "platform/textcodec.h"
#include "widgets/typinglimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

TEST(ExtListing, RowsComeFromTheirColumns)
{
    const QByteArray listing = "idx name/user/password dial cfgbits\r\n"
                               "M00 office/o1          602  ASR\r\n"
                               "M01 a/b/c              603  \r\n"
                               "M03 x/y/z              605  S\r\n\r\nOK\r\n";
    // In row M00 the text "office/o1" has only two parts, so the password comes out empty, while
    // the letters ASR set all three flags. M03 is in the listing but not in the result, because
    // row numbers have to follow on without a gap.
    const auto rows = parseExtListing(listing);
    ASSERT_TRUE(rows);
    const QList<ExtRow> expected = {{"office", "o1", "", "602", true, true, true},
                                    {"a", "b", "c", "603", false, false, false}};
    EXPECT_EQ(*rows, expected) << "the walk stops at the missing M02";
    // This heading has no cfgbits column and no rows follow it; the result is no value at all,
    // which a caller can tell from an empty table.
    EXPECT_FALSE(parseExtListing("idx name/user/password dial\r\nOK\r\n"));

    // The command ends in the two switches, true and false giving "1,0"; the registered flag has
    // no place in it.
    const ExtRow row{"n", "u", "secret", "+420", true, false, true};
    EXPECT_EQ(extRowCommand(3, row), "AT%M03=n/u/secret,+420,1,0\r\n");
    EXPECT_EQ(extClearCommand(12), "AT%M12=\r\n");
    EXPECT_EQ(extRowOfRecord(extRecordText(row)), row);
    // A comma separates the command's values and a line feed would cut the line, so a row holding
    // either in a text does not fit.
    EXPECT_FALSE(extRowFitsCommand({"a,b", "u", "p", "1"}));
    EXPECT_FALSE(extRowFitsCommand({"a", "u", "p\n", "1"}));
}

class ExtPageTest : public PageTest<ExtPage>
{
  public:
    QTreeWidget* list() const { return child<QTreeWidget>("lvExt"); }
    // Each row's texts carry its index, and the switches follow it: the first is on for even rows,
    // the second for multiples of three. Row 2 therefore ends in "1,0" and row 31 in "0,0", so
    // swapped or shifted rows show up.
    static QList<ExtRow> table(int count)
    {
        QList<ExtRow> rows;
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            rows.append({"name" + n, "user" + n, "pw" + n, "60" + n, i % 2 == 0, i % 3 == 0, false});
        }
        return rows;
    }
};

TEST_F(ExtPageTest, FullTableTravelsGatewayPageFileAndBack)
{
    page.setRows(table(extRows));
    ASSERT_TRUE(host.connectTelnet());
    press("sbExtSave");
    EXPECT_EQ(host.messages.back().text, L(66)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.reg("M31"), "name31/user31/pw31,6031,0,0");
    EXPECT_EQ(list()->topLevelItem(5)->text(2), "***") << "the password shows masked";

    // The page is emptied before the load, so the rows compared afterwards can only have come from
    // the gateway.
    page.setRows({});
    press("sbExtLoad");
    EXPECT_EQ(page.rows(), table(extRows));
    EXPECT_EQ(page.rowsLoaded(), extRows);
    press("sbExtSaveFile");
    page.setRows({});
    // The record is emptied as well as the page; otherwise extLoadFile could show rows left from
    // the save instead of those read from the file.
    host.state.parametres.extensions = {};
    host.loadFromFile(host.parameterFile(), MaskExtensions);
    page.extLoadFile();
    EXPECT_EQ(page.rows(), table(extRows));
}

TEST_F(ExtPageTest, SaveClearsDeletedRowsAndMasksPasswords)
{
    page.setRows(table(5));
    ASSERT_TRUE(host.connectTelnet());
    // Saving and loading first puts five rows both in the gateway and on the page. After two
    // removals three are left, and the next save has to empty M03 and M04 instead of leaving the
    // old rows there.
    ASSERT_TRUE(page.extSave());
    ASSERT_TRUE(page.extLoad());
    // Removal goes from the bottom up, so index 3 still means the same row after row 4 is gone.
    list()->setCurrentItem(list()->topLevelItem(4));
    press("sbExtRemove");
    list()->setCurrentItem(list()->topLevelItem(3));
    press("sbExtRemove");
    // The first save's lines are dropped here, so the password check below sees only those of the
    // save under test. Every password of the table begins with "pw", which makes that one search
    // enough.
    host.gateway.emulator.clearReceived();
    host.progressLines.clear();
    EXPECT_TRUE(page.extSave());
    EXPECT_EQ(host.reg("M03"), "");
    EXPECT_EQ(host.reg("M04"), "");
    EXPECT_EQ(host.reg("M02"), "name2/user2/pw2,602,1,0");
    for (const QByteArray& line : host.progressLines)
        EXPECT_FALSE(line.contains("pw")) << line.constData();
    EXPECT_TRUE(host.state.sectionDirty[DirtyExtensions]);
}

TEST_F(ExtPageTest, FailedListingKeepsTheRows)
{
    page.setRows(table(2));
    // The fault hits the listing command itself. A failed read must not be taken for an empty
    // table, so the page keeps both rows and one error line is added.
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&M"));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.extLoad());
    EXPECT_EQ(page.rows(), table(2));
    EXPECT_EQ(host.state.sectionErrors, "Mobility extension - All parametres\n");
}

TEST_F(ExtPageTest, RowThatWouldBreakTheCommandIsNotSent)
{
    // The password holds a line end followed by a command of its own. Sent as it stands, it would
    // write register S70, so the save has to fail and that register must keep its value.
    page.setRows({{"a", "u", "p\r\nAT%S70=1", "1", false, false, false}});
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.extSave());
    EXPECT_EQ(host.reg("S70"), "192.168.1.100");
    EXPECT_EQ(host.state.sectionErrors, "Mobility extension\n");
}

} // namespace

namespace
{

// The row dialog's limits, case by case: the fields as typed (or pasted)
// and what OK does with them.
struct ExtDialogCase {
    const char* name;
    // Lengths of filler texts made of n, u and p; the name's length has no effect when badName is
    // set.
    int nameLength, userLength, passLength;
    QByteArray clip;
    QByteArray badName; // when set, replaces the name
    int message;        // 0: accepted
    QList<bool> red;    // name, user, password, CLIP
};
void PrintTo(const ExtDialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExtDialogCases : public ExtPageTest, public ::testing::WithParamInterface<ExtDialogCase>
{
};

TEST_P(ExtDialogCases, LimitsAndChecks)
{
    const ExtDialogCase& c = GetParam();
    // This row is both what the dialog is filled with and what the page must hold after an
    // accepted OK.
    const ExtRow row{c.badName.isEmpty() ? QByteArray(c.nameLength, 'n') : c.badName,
                     QByteArray(c.userLength, 'u'),
                     QByteArray(c.passLength, 'p'),
                     c.clip,
                     true,
                     false,
                     false};
    // The function runs inside the press below, so the row it refers to is still alive. setText
    // sends no key events, so the texts reach the OK check without passing a key filter.
    host.dialogAnswers.push_back([&row](QDialog& d) {
        auto& dialog = static_cast<ExtDialog&>(d);
        dialog.edName()->setText(QString::fromLatin1(row.name));
        dialog.edUser()->setText(QString::fromLatin1(row.user));
        dialog.edPass()->setText(QString::fromLatin1(row.password));
        dialog.edGsm()->setText(QString::fromLatin1(row.clip));
        dialog.cbFollow()->setChecked(true);
        dialog.sbOkClick();
        return dialog.result();
    });
    press("sbExtNew");
    if (c.message) {
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages.back().text, L(c.message));
        EXPECT_EQ(host.messages.back().caption, L(47));
        EXPECT_TRUE(page.rows().isEmpty());
    } else {
        EXPECT_TRUE(host.messages.isEmpty());
        EXPECT_EQ(page.rows(), QList<ExtRow>{row});
        EXPECT_TRUE(host.state.sectionDirty[DirtyExtensions]);
    }
    // The page keeps its dialog after the run, so the colours left by the last OK can still be
    // read here.
    ExtDialog& dialog = *page.rowDialog();
    const QList<bool> red = {isPaintedRed(dialog.edName()), isPaintedRed(dialog.edUser()),
                             isPaintedRed(dialog.edPass()), isPaintedRed(dialog.edGsm())};
    EXPECT_EQ(red, c.red);
}

// The three texts may hold 47 characters together: 20+20+7 passes and 20+20+8 is refused, with no
// field red since none is wrong alone. The longest CLIP has 16 characters including the plus sign.
// Empty fields turn red all at once, not just the first one.
INSTANTIATE_TEST_SUITE_P(
    Ext, ExtDialogCases,
    ::testing::Values(
        ExtDialogCase{"FortySevenTogether", 20, 20, 7, "602", {}, 0, {false, false, false, false}},
        ExtDialogCase{"FortyEightTogether", 20, 20, 8, "602", {}, 455, {false, false, false, false}},
        ExtDialogCase{"SixteenDigitClip", 1, 1, 1, "+420602123456789", {}, 0, {false, false, false, false}},
        ExtDialogCase{"EveryEmptyFieldTurnsRed", 0, 3, 0, "", {}, 403, {true, false, true, true}},
        ExtDialogCase{"CommaInName", 0, 2, 2, "602", "a,b", 1072, {true, false, false, false}},
        ExtDialogCase{"SlashInName", 0, 2, 2, "602", "a/b", 1072, {true, false, false, false}},
        ExtDialogCase{"LineBreakInName", 0, 2, 2, "602", "a\r\nAT", 1071, {true, false, false, false}}),
    CaseName());

// A row's texts go in the bytes of the chosen language's code page ("ř" is
// 0xF8 in Czech, "ø" in English). A letter the code page lacks is refused
// with label 1160 as it is typed; put in otherwise, OK refuses it with the
// same message, its field painted red, and adds no row.
TEST_F(ExtPageTest, ALetterTheCodePageLacksIsRefusedWithItsMessage)
{
    // The code page outlives the test, so it is put back on every way out, including the early
    // return of a failed ASSERT.
    const auto english = qScopeGuard([] { setUiCodePage(CodePage::Windows1252); });
    struct Case {
        const char* what;
        CodePage page;
        QString lacking;
        QString fits;
    };
    const Case cases[] = {
        {"English", CodePage::Windows1252, QString::fromUtf8("Jiř"), QString::fromUtf8("Jiø")},
        {"Czech", CodePage::Windows1250, QString::fromUtf8("Jiø"), QString::fromUtf8("Jiř")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUiCodePage(c.page);
        page.setRows({});
        host.messages.clear();
        QString typed;
        bool redAtOk = false;
        host.dialogAnswers.push_back([&](QDialog& d) {
            auto& dialog = static_cast<ExtDialog&>(d);
            // The same dialog serves both cases. An Accepted left from the first would make the
            // second skip its correction below.
            dialog.setResult(QDialog::Rejected); // as a modal run starts
            dialog.edName()->clear();
            // Typing gives the first of the two expected messages; the setText further down puts
            // the letter in whole, so that OK gives the second.
            typeText(dialog.edName(), c.lacking);
            QCoreApplication::processEvents();
            typed = dialog.edName()->text();
            dialog.edUser()->setText("u");
            dialog.edPass()->setText("p");
            dialog.edGsm()->setText("602");
            dialog.edName()->setText(c.lacking);
            dialog.sbOkClick();
            // The colour is noted right after the refused OK, before the name is corrected.
            redAtOk = isPaintedRed(dialog.edName());
            if (dialog.result() != QDialog::Accepted) {
                dialog.edName()->setText(c.fits);
                dialog.sbOkClick();
            }
            return dialog.result();
        });
        press("sbExtNew");
        EXPECT_EQ(typed, "Ji") << "the letter never got in";
        EXPECT_TRUE(redAtOk);
        EXPECT_EQ(host.messages.size(), 2);
        for (const auto& message : host.messages)
            EXPECT_EQ(message.text, L(1160));
        ASSERT_EQ(page.rows().size(), 1);
        EXPECT_EQ(page.rows()[0].name, "Ji\xf8");
    }
}

TEST_F(ExtPageTest, ModifyKeepsTheRegistrationAndAddStopsAtAFullTable)
{
    QList<ExtRow> rows = table(3);
    rows[1].registered = true;
    page.setRows(rows);
    list()->setCurrentItem(list()->topLevelItem(1));
    ExtRow opened;
    host.dialogAnswers.push_back([&opened](QDialog& d) {
        auto& dialog = static_cast<ExtDialog&>(d);
        // The closing true is not read from the dialog; it matches the registered flag of rows[1],
        // so whole rows can be compared.
        opened = {fromUi(dialog.edName()->text()),
                  fromUi(dialog.edUser()->text()),
                  fromUi(dialog.edPass()->text()),
                  fromUi(dialog.edGsm()->text()),
                  dialog.cbFollow()->isChecked(),
                  dialog.cbSms()->isChecked(),
                  true};
        dialog.edPass()->setText(QStringLiteral("new"));
        dialog.cbSms()->setChecked(true);
        dialog.sbOkClick();
        return dialog.result();
    });
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(opened, rows[1]) << "the dialog gets the kept password, not the stars";
    rows[1].password = "new";
    rows[1].sms = true;
    EXPECT_EQ(page.rows(), rows);
    EXPECT_EQ(list()->topLevelItem(1)->text(2), "***");

    // With the table full the button only gives a message, and the dialog count stays at the one
    // showing from the change above.
    page.setRows(table(extRows));
    press("sbExtNew");
    EXPECT_EQ(host.lastMessage(), L(77));
    EXPECT_EQ(host.dialogsShown, 1);
}

TEST_F(ExtPageTest, RowWithoutNameAndClipOpensInAddingMode)
{
    // A gateway listing can deliver a row without name and CLIP.
    const ExtRow bare{"", "u", "p", "", false, false, true};
    page.setRows({bare});
    list()->setCurrentItem(list()->topLevelItem(0));
    host.dialogAnswers.push_back([](QDialog& d) {
        auto& dialog = static_cast<ExtDialog&>(d);
        dialog.edName()->setText(QStringLiteral("n"));
        dialog.edGsm()->setText(QStringLiteral("1"));
        dialog.sbOkClick();
        return dialog.result();
    });
    // Edit appends a row here instead of replacing the bare one. The new row takes "u" and "p"
    // from the bare row through the dialog, but not its registered flag.
    press("sbExtEdit");
    EXPECT_EQ(page.rows(), (QList<ExtRow>{bare, {"n", "u", "p", "1", false, false, false}}));
}

TEST_F(ExtPageTest, ClipKeyFilterAndTextsWithEmptyLabels)
{
    ExtDialog& dialog = *page.rowDialog();
    // The letter and the space are dropped while plus, digits, star and hash pass, leaving
    // "+602*#".
    QTest::keyClicks(dialog.edGsm(), "+6a0 2*#");
    // A non-ASCII character typed on the keyboard.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(dialog.edGsm(), &accented);
    EXPECT_EQ(dialog.edGsm()->text(), "+602*#");
    EXPECT_EQ(typingLimit(dialog.edGsm()), 16);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbName"))->text(), "Name :");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbPass"))->text(), "Password :");
    EXPECT_EQ(list()->headerItem()->text(2), "Heslo");
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("sbExtRemoveAll"))->text(), "Remove all");
    EXPECT_EQ(page.description().topic, 0) << "no topic leads to the page";
}

} // namespace
