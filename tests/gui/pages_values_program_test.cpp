// Values at and beyond the limits of the pages' controls, followed through
// the whole program against the emulated gateway: gateway, page, record,
// parameter file, page again and back to the gateway.

#include "page_values_fixture.h"
#include "params/paramfile.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <ostream>

using namespace rz;

namespace
{

// Generic, so that one function names the cases of all five suites below. Googletest accepts only
// letters, digits and underscores in such a name, and no name twice in a suite.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// --- an edit's length binds typing only ---------------------------------------------------

// Where a page shows the value: an edit, or the first row of a list box
// or of a table's column.
struct Shown {
    const char* control;
    // Read for a table only; an edit or a list box ignores it.
    int column = 0;
};

// Tries the widget kinds in turn. A qobject_cast of a null pointer gives null, so a control that
// is absent or of another kind falls through to the last return, and the caller's comparison fails
// with the control's name in its message instead of crashing.
std::string shownIn(QWidget* page, const Shown& s)
{
    QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(s.control));
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* list = qobject_cast<QListWidget*>(w))
        return list->count() > 0 ? list->item(0)->text().toStdString() : "<empty>";
    if (auto* table = qobject_cast<QTreeWidget*>(w))
        return table->topLevelItemCount() > 0 ? table->topLevelItem(0)->text(s.column).toStdString()
                                              : "<empty>";
    return std::string("<no control ") + s.control + ">";
}

// The row dialog that opens a table's row on Modify.
struct RowDialog {
    // This pointer is also the switch: TravelUncut goes through Modify and OK only when it is set.
    const char* name = nullptr; // none: the value is in an edit of the page
    const char* modifyButton = nullptr;
};

// Selects the first row and modifies it in the row dialog, pressing OK
// without touching anything.
void modifyFirstRowUntouched(ConfigPage* page, const Shown& s, const RowDialog& rowDialog)
{
    // The control must hold at least one row by now, as its first item is used without a test.
    QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(s.control));
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // Qt keeps the current item and the selection apart, so both are set, whichever of them
        // the page goes by.
        list->setCurrentRow(0);
        list->item(0)->setSelected(true);
    } else if (auto* table = qobject_cast<QTreeWidget*>(w)) {
        table->setCurrentItem(table->topLevelItem(0));
        table->topLevelItem(0)->setSelected(true);
    }
    auto* dialog = page->findChild<QDialog*>(QString::fromLatin1(rowDialog.name));
    // A fatal assertion leaves this function only. The calling test goes on and compares the page
    // once more.
    ASSERT_NE(dialog, nullptr) << rowDialog.name;
    // Queued before the click below, because a modal dialog holds that click until it closes; the
    // timer then fires in the dialog's own event loop. With the dialog as context, the call is
    // dropped if the dialog is gone.
    QTimer::singleShot(0, dialog, [dialog] {
        // If OK is refused the dialog stays open, and the reject after it closes it, so that the
        // test goes on to its comparison instead of hanging in the click.
        dialog->findChild<QPushButton*>(QStringLiteral("sbOk"))->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    page->findChild<QPushButton*>(QString::fromLatin1(rowDialog.modifyButton))->click();
}

// One value in the forms it takes on its way: as listed, as shown, as stored and as sent. The
// cases use designated initialisers, which must follow the order of these members.
struct WholeCase {
    const char* name;
    PageOf page;
    QByteArray reg;
    QByteArray listed; // the register's value as the gateway holds it
    Shown shown;
    std::string whole; // as the page shows it
    RowDialog dialog = {};
    // The section of the parameter file that is read back for the check.
    int mask;
    // Picks the value out of the record read from the file, so that one test body serves pages
    // with quite different records.
    std::function<QByteArray(const Parametres&)> stored;
    std::string storedWhole = {}; // empty: as shown
    std::string sent = {};        // empty: as listed
};

// Googletest finds this by the argument's type and prints the case's name in place of a dump of
// its bytes.
void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture is a googletest test already, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WholeValues : public PageValuesTest, public ::testing::WithParamInterface<WholeCase>
{
};

// Follows one value through every place that could cut it. For the LCR time, the listed
// 7:00/23:59:59 is shown as 07:00/23:59:59, stays so through the row dialog and the file, and goes
// back to the gateway with the added zero; the other cases return exactly what was listed.
TEST_P(WholeValues, TravelUncut)
{
    const WholeCase& c = GetParam();
    ConfigPage* page = loadPage(c.page, {{c.reg, c.listed}});
    EXPECT_EQ(shownIn(page, c.shown), c.whole) << "from the gateway";
    // The row dialog has edits of its own, through which the value passes in and out, so an
    // untouched OK is enough to reveal a cut there.
    if (c.dialog.name) {
        modifyFirstRowUntouched(page, c.shown, c.dialog);
        EXPECT_EQ(shownIn(page, c.shown), c.whole) << "after Modify and OK";
    }

    press(page, "SaveFile");
    EXPECT_EQ(lastMessage(), label(75));
    // The file is read back on its own here, before the page opens it, which tells a value cut in
    // writing from one cut in loading.
    EXPECT_EQ(c.stored(storedFile(c.mask)).toStdString(), c.storedWhole.empty() ? c.whole : c.storedWhole)
        << "in the parameter file";

    openFileAgain(page);
    EXPECT_EQ(shownIn(page, c.shown), c.whole) << "from the parameter file";
    // The register still holds the listed value, so without this a Save that sent nothing would
    // pass.
    emulator.setRegister(c.reg, "lost");
    press(page, "Save");
    EXPECT_EQ(reg(c.reg), c.sent.empty() ? c.listed.toStdString() : c.sent) << "back at the gateway";
}

// Values in a list box or table name their row dialog; those in an edit need none. The record's
// form may differ from the listing: for the extension, office/o1/pw becomes three comma fields and
// a 0 is added at the end, which also puts the number in column 3. The 9 after a network id is not
// part of the text shown, yet must come back with it.
const WholeCase kWholeCases[] = {
    {.name = "NetworkIdOfSix",
     .page = networkPage,
     .reg = "N19",
     .listed = "310260,9",
     .shown = {"edNetNetid"},
     .whole = "310260",
     .mask = MaskNetwork,
     .stored = [](const Parametres& p) { return p.network[0].networkId; }},
    {.name = "NetworkIdOfFive",
     .page = networkPage,
     .reg = "N19",
     .listed = "23001,9",
     .shown = {"edNetNetid"},
     .whole = "23001",
     .mask = MaskNetwork,
     .stored = [](const Parametres& p) { return p.network[0].networkId; }},
    {.name = "NetworkPrefixEntry",
     .page = networkPage,
     .reg = "N11",
     .listed = "12345678901234567/123",
     .shown = {"lbNetPref"},
     .whole = "12345678901234567/123",
     .dialog = {"fNet", "sbNetPrefEdit"},
     .mask = MaskNetwork,
     .stored = [](const Parametres& p) { return p.network[0].prefixes.value(0); }},
    {.name = "NetworkReplacedEntry",
     .page = networkPage,
     .reg = "N10",
     .listed = "1234567890123456/7654321",
     .shown = {"lbNetRep"},
     .whole = "1234567890123456/7654321",
     .dialog = {"fNet", "sbNetRepEdit"},
     .mask = MaskNetwork,
     .stored = [](const Parametres& p) { return p.network[0].replacedPrefixes.value(0); }},
    {.name = "AutoroutingNumberOfSixteen",
     .page = autoPage,
     .reg = "A00",
     .listed = "+420601,1234567890123456",
     .shown = {"lvAuto", 1},
     .whole = "1234567890123456",
     .dialog = {"fAuto", "sbAutoEdit"},
     .mask = MaskAutorouting,
     .stored = [](const Parametres& p) { return p.autorouting.rows.value(0); },
     .storedWhole = "+420601,1234567890123456,"},
    {.name = "ExtensionClipOfSeventeen",
     .page = extPage,
     .reg = "M00",
     .listed = "office/o1/pw,12345678901234567,0,0",
     .shown = {"lvExt", 3},
     .whole = "12345678901234567",
     .dialog = {"fExt", "sbExtEdit"},
     .mask = MaskExtensions,
     .stored = [](const Parametres& p) { return p.extensions.rows.value(0); },
     .storedWhole = "office,o1,pw,12345678901234567,0,0,0"},
    {.name = "LcrTimeLongerThanItsMask",
     .page = lcrPage,
     .reg = "R00",
     .listed = "1,7:00/23:59:59,1,5",
     .shown = {"lvLcr", 1},
     .whole = "07:00/23:59:59",
     .dialog = {"fLcr", "sbLcrEdit"},
     .mask = MaskLcr,
     .stored = [](const Parametres& p) { return p.lcr.rows.value(0).split(',').value(1); },
     .sent = "1,07:00/23:59:59,1,5"},
    {.name = "IncomingDirectNumberOfEighteen",
     .page = incomingPage,
     .reg = "D3",
     .listed = "123456789012345678",
     .shown = {"edInM3"},
     .whole = "123456789012345678",
     .mask = MaskIncoming,
     .stored = [](const Parametres& p) { return p.directRouting[3]; }},
    {.name = "VoipNatHostOfEighteen",
     .page = voipPage,
     .reg = "E16",
     .listed = "nat.example.net.cz",
     .shown = {"edEthernetNatFirewall"},
     .whole = "nat.example.net.cz",
     .mask = MaskVoip,
     .stored = [](const Parametres& p) { return p.ethernet.natFirewall; }},
};

// The parts join into names such as Pages/WholeValues.TravelUncut/NetworkIdOfSix, which a test
// filter can pick.
INSTANTIATE_TEST_SUITE_P(Pages, WholeValues, ::testing::ValuesIn(kWholeCases), kCaseName);

// --- a typed number is brought into its spin edit's range ----------------------------------

void leave(SpinEdit* spin)
{
    // Sent straight to the inner edit, since a real change of focus would depend on the window
    // being active. sendEvent delivers before it returns and does not take ownership, so the event
    // may live on the stack and the number is settled when leave returns.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(spin->lineEdit(), &out);
}

// The number before typing, the keys typed, and what must be left of them in the edit, the record,
// the file and the register.
struct TypedCase {
    const char* name;
    PageOf page;
    QByteArray reg;
    QByteArray listed;
    const char* spin;
    // The edit's text after loading and before typing.
    std::string loaded;
    QString typed;
    std::string shown; // once the field is left
    int mask;
    std::function<qint32(const Parametres&)> stored;
    std::string sent;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypedNumbers : public PageValuesTest, public ::testing::WithParamInterface<TypedCase>
{
};

// Typing alone may leave any digits in the edit; the range is checked once the field has been
// left. The corrected number, not the typed one, must then reach the gateway, the record and the
// file.
TEST_P(TypedNumbers, StayInRange)
{
    const TypedCase& c = GetParam();
    ConfigPage* page = loadPage(c.page, {{c.reg, c.listed}});
    auto* spin = page->findChild<SpinEdit*>(QString::fromLatin1(c.spin));
    ASSERT_NE(spin, nullptr);
    // Shows that the listing reached the edit, so that a later difference comes from the typing.
    EXPECT_EQ(spin->text().toStdString(), c.loaded);

    const int changed = page->description().dirtyIndex;
    // Cleared after loading, so that the mark found below can only come from the typed change.
    program->params.sectionDirty[changed] = false;
    // The keys must replace the loaded number: with the cursor at the end of 17, typing 99 would
    // give 1799.
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), c.typed);
    leave(spin);
    EXPECT_EQ(spin->text().toStdString(), c.shown);
    EXPECT_TRUE(program->params.sectionDirty[changed]);

    emulator.setRegister(c.reg, "lost");
    press(page, "Save");
    EXPECT_EQ(reg(c.reg), c.sent) << "at the gateway";
    press(page, "SaveFile");
    // Every case shows a plain decimal number; stoi would throw on other text.
    const qint32 shown = std::stoi(c.shown);
    // Checked apart from the file, so that a failure tells whether the number was lost on the way
    // into the record or in writing it.
    EXPECT_EQ(c.stored(program->params.parametres), shown) << "in the record";
    EXPECT_EQ(c.stored(storedFile(c.mask)), shown) << "in the parameter file";
    openFileAgain(page);
    // Uses the pointer found at the start, so the page has to keep its widgets when a file is
    // opened.
    EXPECT_EQ(spin->text().toStdString(), c.shown) << "from the parameter file";
}

// A number too large is cut to the maximum, 99 to 63, but 99999999999 does not even fit a 32-bit
// integer and counts as 0, not as 63. The cases at a limit show that the limit itself is allowed.
// Where a register lists several numbers, just the typed one changes: 3,4,12,5,70 becomes
// 3,2,12,5,70.
const TypedCase kTypedCases[] = {
    {.name = "IsdnTeiBeyondItsMaximum",
     .page = isdnPage,
     .reg = "I01",
     .listed = "17,1",
     .spin = "seIsdnTei",
     .loaded = "17",
     .typed = "99",
     .shown = "63",
     .mask = MaskIsdn,
     .stored = [](const Parametres& p) { return p.isdn.tei; },
     .sent = "63,1"},
    {.name = "IsdnTeiBeyondTheIntegerRange",
     .page = isdnPage,
     .reg = "I01",
     .listed = "17,1",
     .spin = "seIsdnTei",
     .loaded = "17",
     .typed = "99999999999",
     .shown = "0",
     .mask = MaskIsdn,
     .stored = [](const Parametres& p) { return p.isdn.tei; },
     .sent = "0,1"},
    {.name = "IsdnTeiAtItsMaximum",
     .page = isdnPage,
     .reg = "I01",
     .listed = "17,1",
     .spin = "seIsdnTei",
     .loaded = "17",
     .typed = "63",
     .shown = "63",
     .mask = MaskIsdn,
     .stored = [](const Parametres& p) { return p.isdn.tei; },
     .sent = "63,1"},
    {.name = "VoipDayBeyondItsMaximum",
     .page = voipPage,
     .reg = "E09",
     .listed = "12",
     .spin = "seEthernetDay",
     .loaded = "12",
     .typed = "99",
     .shown = "31",
     .mask = MaskVoip,
     .stored = [](const Parametres& p) { return p.ethernet.statisticsDeleteDay; },
     .sent = "31"},
    {.name = "VoipDayAtItsMaximum",
     .page = voipPage,
     .reg = "E09",
     .listed = "12",
     .spin = "seEthernetDay",
     .loaded = "12",
     .typed = "31",
     .shown = "31",
     .mask = MaskVoip,
     .stored = [](const Parametres& p) { return p.ethernet.statisticsDeleteDay; },
     .sent = "31"},
    {.name = "BasicMinimumDigitsBelowItsMinimum",
     .page = basicPage,
     .reg = "G08",
     .listed = "3,4,12,5,70",
     .spin = "seBasicMin",
     .loaded = "4",
     .typed = "1",
     .shown = "2",
     .mask = MaskBasic,
     .stored = [](const Parametres& p) { return p.basic.minDigits; },
     .sent = "3,2,12,5,70"},
    {.name = "BasicMinimumDigitsAtItsMinimum",
     .page = basicPage,
     .reg = "G08",
     .listed = "3,4,12,5,70",
     .spin = "seBasicMin",
     .loaded = "4",
     .typed = "2",
     .shown = "2",
     .mask = MaskBasic,
     .stored = [](const Parametres& p) { return p.basic.minDigits; },
     .sent = "3,2,12,5,70"},
};

INSTANTIATE_TEST_SUITE_P(Pages, TypedNumbers, ::testing::ValuesIn(kTypedCases), kCaseName);

// --- a failed "Save to file" is an error ----------------------------------------------------

struct FailedFileCase {
    const char* name;
    PageOf page;
};

void PrintTo(const FailedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSaveToFile : public PageValuesTest, public ::testing::WithParamInterface<FailedFileCase>
{
};

// Each page must report the failure with the error caption and icon, and keep its changes marked
// as unsaved.
TEST_P(FailedSaveToFile, ShowsTheErrorCaption)
{
    ConfigPage* page = loadPage(GetParam().page, {});
    // A folder where the parameter file should be.
    ASSERT_TRUE(QDir().mkpath(filePathOf(program->gateways.currentGateway())));
    // A folder cannot be opened for writing as a file, even by root, whom a read-only file would
    // not stop.
    press(page, "SaveFile");
    // Fatal, because back() below needs at least one prompt.
    ASSERT_FALSE(prompts->prompts().isEmpty());
    EXPECT_EQ(lastMessage(), label(60));
    EXPECT_EQ(prompts->prompts().back().caption.toStdString(), label(47));
    EXPECT_EQ(prompts->prompts().back().flags, mb::Ok | mb::IconError);
    // Clearing the mark after a failed write would pass off unsaved values as saved.
    EXPECT_TRUE(program->params.sectionDirty[page->description().dirtyIndex]);
}

const FailedFileCase kFailedFileCases[] = {
    {"NetworkLists", networkPage},    {"Lcr", lcrPage},
    {"Autorouting", autoPage},        {"MobilityExtension", extPage},
    {"IncomingGroups", incomingPage},
};

INSTANTIATE_TEST_SUITE_P(Pages, FailedSaveToFile, ::testing::ValuesIn(kFailedFileCases), kCaseName);

// --- the Outgoing groups page stores the numbers it shows ----------------------------------

struct ShownCase {
    const char* name;
    QByteArray reg;
    QByteArray listed;
    const char* spin;
    int shown;
    // Takes a single group's record, so the same function reads both the working copy and the
    // file.
    std::function<qint32(const OutgoingRecord&)> field;
    std::string sent;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutgoingShown : public PageValuesTest, public ::testing::WithParamInterface<ShownCase>
{
};

// Nothing is typed here: loading alone brings the number into range, and the working copy must
// follow the edit at once, before any save.
TEST_P(OutgoingShown, IsWhatItStores)
{
    const ShownCase& c = GetParam();
    ConfigPage* page = loadPage(outgoingPage, {{c.reg, c.listed}});
    auto* spin = page->findChild<SpinEdit*>(QString::fromLatin1(c.spin));
    EXPECT_EQ(spin->value(), c.shown);
    // Index 0 is the group the page shows after loading, and the one checked in the file below.
    EXPECT_EQ(c.field(program->params.outgoingWork[0]), c.shown) << "in the working copy";

    emulator.setRegister(c.reg, "lost");
    press(page, "Save");
    EXPECT_EQ(reg(c.reg), c.sent) << "at the gateway";
    press(page, "SaveFile");
    EXPECT_EQ(c.field(storedFile(MaskOutgoing).outgoing[0]), c.shown) << "in the parameter file";
    openFileAgain(page);
    EXPECT_EQ(spin->value(), c.shown) << "from the parameter file";
}

// In G19 the first two numbers are held to at most 20, so 25 and 21 both become 20. In G11 the
// sixth is raised from 0 to 1 and the seventh cut from 300 to 250. Their neighbours, the empty
// item of G19 included, must go back unchanged.
const ShownCase kShownCases[] = {
    {.name = "AlertingDelayBeyondItsMaximum",
     .reg = "G19",
     .listed = "25,3,0,33,0,10,,0",
     .spin = "seOutDelayAlerting",
     .shown = 20,
     .field = [](const OutgoingRecord& g) { return g.alertingDelay; },
     .sent = "20,3,0,33,0,10,,0"},
    {.name = "ConnectDelayBeyondItsMaximum",
     .reg = "G19",
     .listed = "2,21,0,33,0,10,,0",
     .spin = "seOutDelayConnect",
     .shown = 20,
     .field = [](const OutgoingRecord& g) { return g.connectDelay; },
     .sent = "2,20,0,33,0,10,,0"},
    {.name = "FirstCountBelowItsMinimum",
     .reg = "G11",
     .listed = "23001,1,100,50,51,0,10,7,30",
     .spin = "seOutFirst",
     .shown = 1,
     .field = [](const OutgoingRecord& g) { return g.sims[0].firstCount; },
     .sent = "23001,1,100,50,51,1,10,7,30"},
    {.name = "NextCountBeyondItsMaximum",
     .reg = "G11",
     .listed = "23001,1,100,50,51,10,300,7,30",
     .spin = "seOutNext",
     .shown = 250,
     .field = [](const OutgoingRecord& g) { return g.sims[0].nextCount; },
     .sent = "23001,1,100,50,51,10,250,7,30"},
    {.name = "NextCountAtItsMaximum",
     .reg = "G11",
     .listed = "23001,1,100,50,51,10,250,7,30",
     .spin = "seOutNext",
     .shown = 250,
     .field = [](const OutgoingRecord& g) { return g.sims[0].nextCount; },
     .sent = "23001,1,100,50,51,10,250,7,30"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, OutgoingShown, ::testing::ValuesIn(kShownCases), kCaseName);

// --- a number listed by the gateway goes back as listed ------------------------------------

// G08 items 0 to 3 are put into their spin edits as text, so a number
// beyond a spin edit's range is shown, sent and stored as listed; item 4 is
// set as a number and held to its range.
struct ListedCase {
    const char* name;
    QByteArray listed; // G08
    // The texts of items 0 to 3, in the order of the spin edits named in the test.
    std::array<const char*, 4> shown;
    QByteArray sent;
    std::array<qint32, 5> stored; // call delay, digits min and max, wait, time-out
};

void PrintTo(const ListedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListedNumbers : public PageValuesTest, public ::testing::WithParamInterface<ListedCase>
{
};

// The counterpart of TypedNumbers: the same edits, filled by loading and never left by the
// operator, keep numbers that typing would not.
TEST_P(ListedNumbers, GoBackAsListed)
{
    const ListedCase& c = GetParam();
    ConfigPage* page = loadPage(basicPage, {{"G08", c.listed}});
    // The order must match both the items of G08 and the shown texts of the cases.
    const char* spins[] = {"seBasicCall", "seBasicMin", "seBasicMax", "seBasicWait"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->findChild<SpinEdit*>(QString::fromLatin1(spins[i]))->text().toStdString(), c.shown[i])
            << spins[i];

    emulator.setRegister("G08", "lost");
    press(page, "Save");
    EXPECT_EQ(reg("G08"), c.sent.toStdString()) << "at the gateway";
    press(page, "SaveFile");
    EXPECT_EQ(lastMessage(), label(75));
    const BasicRecord stored = storedFile(MaskBasic).basic;
    // Compared as one array, so a failure prints all five numbers. The outer parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((std::array<qint32, 5>{stored.callDelay, stored.minDigits, stored.maxDigits, stored.digitWait,
                                     stored.ringTimeoutToGsm}),
              c.stored)
        << "in the parameter file";
}

// The first case keeps a minimum of 1, which becomes 2 when typed. Only the last item is cut, from
// 150 to 120.
const ListedCase kListedCases[] = {
    {.name = "DelayDigitsAndWaitBeyondTheirRanges",
     .listed = "15,1,30,27,70",
     .shown = {"15", "1", "30", "27"},
     .sent = "15,1,30,27,70",
     .stored = {15, 1, 30, 27, 70}},
    // Both digit counts are in before the rule that ties them looks.
    {.name = "MinimumDigitsAboveTheRangeOfTheMaximum",
     .listed = "15,25,30,5,70",
     .shown = {"15", "25", "30", "5"},
     .sent = "15,25,30,5,70",
     .stored = {15, 25, 30, 5, 70}},
    // A pair out of order is put in order once both are in: the minimum
    // follows the maximum, as when the maximum is typed last.
    {.name = "DigitsOutOfOrder",
     .listed = "6,12,8,4,70",
     .shown = {"6", "8", "8", "4"},
     .sent = "6,8,8,4,70",
     .stored = {6, 8, 8, 4, 70}},
    {.name = "TimeoutToGsmIsSetAsANumber",
     .listed = "7,4,12,5,150",
     .shown = {"7", "4", "12", "5"},
     .sent = "7,4,12,5,120",
     .stored = {7, 4, 12, 5, 120}},
};

INSTANTIATE_TEST_SUITE_P(BasicGsm, ListedNumbers, ::testing::ValuesIn(kListedCases), kCaseName);

// What the page sends never depends on what it showed before: the same
// listing loaded from a fresh start, again, and after other numbers.
class ListedDigitsOnEveryLoad : public PageValuesTest
{
  protected:
    // Runs the whole check for the listing 15,25,30,5,70 and can be called again, as it leaves the
    // register as it found it.
    void expectListedPair(ConfigPage* page, const char* when)
    {
        EXPECT_EQ(page->findChild<SpinEdit*>("seBasicMin")->text().toStdString(), "25") << when;
        EXPECT_EQ(page->findChild<SpinEdit*>("seBasicMax")->text().toStdString(), "30") << when;
        emulator.setRegister("G08", "lost");
        press(page, "Save");
        EXPECT_EQ(reg("G08"), "15,25,30,5,70") << when;
        press(page, "SaveFile");
        const BasicRecord stored = storedFile(MaskBasic).basic;
        EXPECT_EQ((std::array<qint32, 3>{stored.callDelay, stored.minDigits, stored.maxDigits}),
                  (std::array<qint32, 3>{15, 25, 30}))
            << when;
        // Puts the listing back whatever Save sent, so that a wrong number from one round cannot
        // reach the next load.
        emulator.setRegister("G08", "15,25,30,5,70");
    }
};

TEST_F(ListedDigitsOnEveryLoad, FromAFreshStartAndAgain)
{
    ConfigPage* page = loadPage(basicPage, {{"G08", "15,25,30,5,70"}});
    expectListedPair(page, "first load");
    // This time the edits already hold 25 and 30 when the listing arrives.
    press(page, "Load");
    expectListedPair(page, "second load");
}

// The harder start: if 25 were tied to the old maximum of 12 before 30 was in, the minimum would
// be cut to 12.
TEST_F(ListedDigitsOnEveryLoad, AfterThePageShowedOtherNumbers)
{
    ConfigPage* page = loadPage(basicPage, {{"G08", "3,4,12,6,90"}});
    // Without the old maximum really in place, the second load would prove nothing.
    ASSERT_EQ(page->findChild<SpinEdit*>("seBasicMax")->text().toStdString(), "12");
    emulator.setRegister("G08", "15,25,30,5,70");
    press(page, "Load");
    expectListedPair(page, "after 4 and 12");
}

} // namespace
