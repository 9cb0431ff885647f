/*
 * Checks the clock page in layers, from plain functions up to the whole exchange with the emulated
 * gateway. The key filters, the S99 parser and the command builder are tested as text in, value
 * out, without a page. The page tests then switch between two modes by the synchronization box:
 * checked, the fields follow the PC clock and are locked; unchecked, they are read from the
 * gateway and can be typed. Unchecking itself triggers a read, so tests that need the unlocked
 * fields first go through a helper that makes that read fail quietly.
 */
#include "pages_fixture.h"

#include "pages/interface/datetimemask.h"
#include "pages/interface/datetimepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cctype>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

struct MaskCase {
    QString text;
    int caret;
    char key; // 8 for Backspace
    QString expectedText;
    int expectedCaret;
};

// The key is printed as a number because Backspace has no visible character.
void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.text.toStdString() << " @" << c.caret << " key " << int(c.key);
}

// "Key3At0Of_n" style names: the key, the caret and the index of the case.
std::string maskCaseName(const ::testing::TestParamInfo<MaskCase>& info)
{
    // The second time case, key 3 at caret 0, becomes "Key3At0_1". The index keeps names unique
    // when key and caret repeat, and other characters are written as numbers because a test name
    // may hold only letters, digits and underscores.
    const MaskCase& c = info.param;
    const std::string key = c.key == 8 ? "Backspace"
                            : std::isalnum(static_cast<unsigned char>(c.key))
                                ? std::string("Key") + c.key
                                : "Key" + std::to_string(int(c.key));
    return key + "At" + std::to_string(c.caret) + "_" + std::to_string(info.index);
}

// Two empty fixtures over the same case type keep the time and date cases apart, so each list runs
// only against its own filter function.
class TimeFilter : public ::testing::TestWithParam<MaskCase>
{
};
class DateFilter : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(TimeFilter, Key)
{
    const MaskCase& c = GetParam();
    const MaskedEdit after = filterTimeKey({c.text, c.caret}, QChar(c.key));
    EXPECT_EQ(after.text, c.expectedText);
    EXPECT_EQ(after.caret, c.expectedCaret);
}

TEST_P(DateFilter, Key)
{
    const MaskCase& c = GetParam();
    const MaskedEdit after = dateMaskKey({c.text, c.caret}, QChar(c.key));
    EXPECT_EQ(after.text, c.expectedText);
    EXPECT_EQ(after.caret, c.expectedCaret);
}

// A key that cannot lead to an allowed value leaves text and caret as they were: after "2_" a 5 is
// refused, a 3 gives "23" with caret 2. A digit typed in front of a colon lands behind it, so 4 at
// caret 2 gives "23:4_" and caret 4. A leading 6 takes only a 0 after it. Backspace clears the
// digit before the caret and steps over a colon: from caret 3 it blanks position 1 and stops
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeFilter,
    ::testing::Values(
        MaskCase{"__:__:__", 0, '2', "2_:__:__", 1}, MaskCase{"__:__:__", 0, '3', "__:__:__", 0},
        MaskCase{"2_:__:__", 1, '5', "2_:__:__", 1}, MaskCase{"2_:__:__", 1, '3', "23:__:__", 2},
        MaskCase{"1_:__:__", 1, '9', "19:__:__", 2}, MaskCase{"23:__:__", 2, '7', "23:__:__", 2},
        MaskCase{"23:__:__", 2, '4', "23:4_:__", 4}, MaskCase{"23:6_:__", 4, '1', "23:6_:__", 4},
        MaskCase{"23:6_:__", 4, '0', "23:60:__", 5}, MaskCase{"23:45:__", 5, '7', "23:45:__", 5},
        MaskCase{"23:45:6_", 7, '5', "23:45:6_", 7}, MaskCase{"12:34:56", 8, '1', "12:34:56", 8},
        MaskCase{"12:34:56", 4, 'a', "12:34:56", 4}, MaskCase{"12:34:56", 0, 8, "12:34:56", 0},
        MaskCase{"12:34:56", 3, 8, "1_:34:56", 1}, MaskCase{"12:34:56", 6, 8, "12:3_:56", 4},
        MaskCase{"12:34:56", 8, 8, "12:34:5_", 7}),
    maskCaseName);

// The same rules with dots and calendar limits: after "3_" a 2 is refused and a 1 accepted, after
// "1_" in the month a 3 is refused and a 2 accepted. A 2 typed at caret 5 skips the dot, fills
// position 6 and leaves the caret at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateFilter,
    ::testing::Values(
        MaskCase{"__.__.____", 0, '4', "__.__.____", 0}, MaskCase{"__.__.____", 0, '3', "3_.__.____", 1},
        MaskCase{"3_.__.____", 1, '2', "3_.__.____", 1}, MaskCase{"3_.__.____", 1, '1', "31.__.____", 2},
        MaskCase{"31.__.____", 2, '2', "31.__.____", 2}, MaskCase{"31.__.____", 2, '1', "31.1_.____", 4},
        MaskCase{"31.1_.____", 4, '3', "31.1_.____", 4}, MaskCase{"31.1_.____", 4, '2', "31.12.____", 5},
        MaskCase{"31.12.____", 5, '2', "31.12.2___", 7}, MaskCase{"31.12.201_", 9, '9', "31.12.2019", 10},
        MaskCase{"31.12.2019", 10, '1', "31.12.2019", 10}, MaskCase{"31.12.2019", 6, 8, "31.1_.2019", 4},
        MaskCase{"31.12.2019", 3, 8, "3_.12.2019", 1}),
    maskCaseName);

struct ClockCase {
    const char* name;
    QByteArray s99;
    // When false, the remaining fields are not looked at.
    bool readable;
    QString time, date;
    int dayItem;
};
void PrintTo(const ClockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClockListing : public ::testing::TestWithParam<ClockCase>
{
};

TEST_P(ClockListing, Fields)
{
    const ClockCase& c = GetParam();
    // The parser takes the listing already split at the slash: "5.3.2014.3/9:7:45" arrives as
    // "5.3.2014.3" and "9:7:45".
    const std::optional<ClockTexts> texts = clockTextsFromS99(c.s99.split('/'));
    ASSERT_EQ(texts.has_value(), c.readable);
    // Returning here keeps the lines below from dereferencing an empty optional.
    if (!c.readable)
        return;
    EXPECT_EQ(texts->time, c.time);
    EXPECT_EQ(texts->date, c.date);
    EXPECT_EQ(texts->dayItem, c.dayItem);
}

// Weekdays count from 1 and list items from 0, so weekday 3 is item 2. A weekday that is a number
// but out of range, such as 9, still leaves the clock readable and gives -1, which is no selection
// in a combo box; one that is no number makes the whole clock unreadable.
INSTANTIATE_TEST_SUITE_P(
    S99, ClockListing,
    ::testing::Values(ClockCase{"OneDigitFields", "5.3.2014.3/9:7:45", true, "09:07:45", "05.03.2014", 2},
                      ClockCase{"OneDigitSeconds", "5.3.2014.3/9:17:5", true, "09:17:05", "05.03.2014", 2},
                      ClockCase{"Tuesday", "5.3.2013.2/9:7:6", true, "09:07:06", "05.03.2013", 1},
                      ClockCase{"WeekdayOutOfRange", "15.11.2014.9/23:59:59", true, "23:59:59", "15.11.2014",
                                -1},
                      ClockCase{"WeekdayNotANumber", "5.3.2014.x/9:7:45", false, "", "", 0},
                      ClockCase{"NoTimePart", "5.3.2014.3", false, "", "", 0},
                      ClockCase{"NoTimeOfDay", "5.3.2014.3/25:00:00", false, "", "", 0},
                      ClockCase{"DateWithoutWeekday", "5.3.2014/9:7:45", false, "", "", 0}),
    CaseName());

TEST(DateTimeValues, OnlyCalendarValuesCount)
{
    EXPECT_EQ(dateOfText("05.03.2014"), QDate(2014, 3, 5));
    EXPECT_EQ(dateOfText("29.02.2016"), QDate(2016, 2, 29));
    EXPECT_FALSE(dateOfText("31.02.2014"));
    EXPECT_FALSE(dateOfText("__.__.____"));
    EXPECT_FALSE(dateOfText("5.3.14"));
    // Blank places in a time count as zero, whereas an entirely blank date is refused above.
    EXPECT_EQ(timeOfText("12:__:__"), QTime(12, 0, 0));
    EXPECT_FALSE(timeOfText("24:00:00"));
    EXPECT_FALSE(timeOfText("12-00-00"));
    const QByteArray command = clockCommand(QDate(2014, 3, 5), 3, QTime(9, 7, 45));
    EXPECT_EQ(command, "AT%S99=05.03.2014.3/09:07:45\r\n");
    // One-digit values are padded, so the command has 30 bytes with its line end, within the 39
    // accepted here.
    EXPECT_LE(command.size(), 39);
}

class DateTimePageTest : public PageTest<DateTimePage>
{
  public:
    QComboBox* day() const { return combo("cbDay"); }
    QCheckBox* sync() const { return check("cbSynDateTime"); }
    // Unlocks the fields without letting the gateway's clock into them. Unchecking the box makes
    // the page read the clock, so the link is made to fail for just that moment. The attempt is
    // then wiped from connectCalls, so tests can expect 0 for what follows. It must leave no
    // message either, as several tests count messages afterwards.
    void uncheckWithoutGateway()
    {
        host.connectSucceeds = false;
        sync()->setChecked(false);
        host.connectSucceeds = true;
        host.connectCalls = 0;
    }
    bool sent(const QByteArray& prefix) const { return !host.sentWith(prefix).isEmpty(); }
};

TEST_F(DateTimePageTest, SavesTheTypedClock)
{
    ASSERT_TRUE(host.connectTelnet());
    uncheckWithoutGateway();
    edit("eDate")->setText("05.03.2014");
    edit("eTime")->setText("09:07:45");
    // Item 2 is the third day, so the register below must end its date part in ".3".
    day()->setCurrentIndex(2);
    // Clicks the real button, which also covers its connection to the handler; the other save
    // tests call the handler directly.
    page.findChild<QPushButton*>("sbDateTimeSave")->click();
    EXPECT_EQ(host.reg("S99"), "05.03.2014.3/09:07:45");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(66));
}

TEST_F(DateTimePageTest, ImpossibleDateOrMaskIsRefused)
{
    ASSERT_TRUE(host.connectTelnet());
    uncheckWithoutGateway();
    // A day the month does not have, an untouched mask and a thirteenth month: each has to be
    // stopped by the page itself, before any connection attempt.
    for (const auto& [date, time] : {std::pair{"31.02.2014", "10:00:00"}, std::pair{"__.__.____", "__:__:__"},
                                     std::pair{"01.13.2014", "10:00:00"}}) {
        edit("eDate")->setText(QString::fromLatin1(date));
        edit("eTime")->setText(QString::fromLatin1(time));
        page.sbDateTimeSaveClick();
        EXPECT_EQ(host.messages.back().text, L(1073)) << date;
    }
    EXPECT_EQ(host.connectCalls, 0);
    EXPECT_FALSE(sent("AT%S99"));
}

TEST_F(DateTimePageTest, SynchronizedSaveSendsThePcClock)
{
    ASSERT_TRUE(host.connectTelnet());
    // The page has to be visible, because a timer tick on a hidden page changes nothing. The tick
    // is called directly instead of waiting for the timer.
    page.show();
    page.tDateTimeTimer();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(edit("eDate")->text(), today.toString("dd.MM.yyyy"));
    EXPECT_EQ(day()->currentIndex(), today.dayOfWeek() - 1);
    page.sbDateTimeSaveClick();
    const QByteArray s99 = host.reg("S99");
    // Only the date and weekday are compared, since the time of day moves on while the test runs.
    EXPECT_TRUE(s99.startsWith(today.toString("dd.MM.yyyy").toLatin1() + "." +
                               QByteArray::number(today.dayOfWeek()) + "/"))
        << s99.constData();
}

TEST_F(DateTimePageTest, RefusedSaveShowsTheErrorBox)
{
    ASSERT_TRUE(host.connectTelnet());
    // Matches by prefix because the command carries the clock value after the register name.
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%S99"));
    uncheckWithoutGateway();
    edit("eDate")->setText("05.03.2014");
    edit("eTime")->setText("09:07:45");
    page.sbDateTimeSaveClick();
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_EQ(host.messages.back().caption, L(47));
}

TEST_F(DateTimePageTest, TimerFollowsThePcClockOnlyWhileShown)
{
    edit("eDate")->setText("01.01.2000");
    page.tDateTimeTimer();
    EXPECT_EQ(edit("eDate")->text(), "01.01.2000") << "hidden page";
    // From here the page is visible, so only the unchecked box can hold the tick back. The
    // messages are cleared because unchecking starts a read and there is no link in this test.
    page.show();
    sync()->setChecked(false);
    host.messages.clear();
    edit("eDate")->setText("01.01.2000");
    page.tDateTimeTimer();
    EXPECT_EQ(edit("eDate")->text(), "01.01.2000") << "box unchecked";
}

TEST_F(DateTimePageTest, UncheckingReadsTheGatewayClock)
{
    host.gateway.emulator.setRegister("S99", "5.3.2014.3/9:7:45");
    ASSERT_TRUE(host.connectTelnet());
    sync()->setChecked(false);
    EXPECT_EQ(edit("eDate")->text(), "05.03.2014");
    EXPECT_EQ(edit("eTime")->text(), "09:07:45");
    EXPECT_EQ(day()->currentText(), "Wednesday");
    EXPECT_TRUE(edit("eDate")->isEnabled());
    // Exactly one busy display, of kind 3, was opened during the read, and the next line shows
    // that it was closed again.
    EXPECT_EQ(host.busyKinds, QList<int>{3});
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.messages.isEmpty());

    sync()->setChecked(true);
    EXPECT_FALSE(edit("eDate")->isEnabled());
}

TEST_F(DateTimePageTest, UnreadableClockShowsThePcClock)
{
    // The listing still succeeds but has no S99 line. On unchecking the box the page then falls
    // back to the PC clock without a message, whereas on entry the same state ends the switch, as
    // DateTimeEntryUnreadable shows.
    host.gateway.emulator.removeRegister("S99");
    ASSERT_TRUE(host.connectTelnet());
    sync()->setChecked(false);
    EXPECT_EQ(edit("eDate")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(DateTimePageTest, FailedClockReadShowsTheErrorBox)
{
    ASSERT_TRUE(host.connectTelnet());
    // The clock is read through the AT&V listing, so that is the command to disturb. Unlike a
    // missing register, a failed exchange shows the error box and leaves the fields alone; the
    // window must also be usable again.
    host.gateway.emulator.addFault(FaultKind::OkInsideWord, rz::emu::CommandPattern::prefix("AT&V"));
    edit("eDate")->setText("01.01.2000");
    sync()->setChecked(false);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.window.isEnabled());
    EXPECT_EQ(edit("eDate")->text(), "01.01.2000");
}

TEST_F(DateTimePageTest, EnteringWithSynchronizationSendsNothing)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.clearReceived();
    EXPECT_EQ(page.enterPage(), PageEntry::Show);
    // The running timer is what fills the fields in this mode, so entry needs neither a connection
    // nor a command.
    EXPECT_TRUE(page.timer()->isActive());
    EXPECT_FALSE(edit("eTime")->isEnabled());
    EXPECT_EQ(host.connectCalls, 0);
    EXPECT_TRUE(host.gateway.emulator.receivedCommands().isEmpty());
}

TEST_F(DateTimePageTest, EnteringWithTheGatewayClock)
{
    host.gateway.emulator.setRegister("S99", "5.3.2013.2/9:7:6");
    ASSERT_TRUE(host.connectTelnet());
    uncheckWithoutGateway();
    EXPECT_EQ(page.enterPage(), PageEntry::Show);
    EXPECT_EQ(edit("eTime")->text(), "09:07:06");
    EXPECT_EQ(edit("eDate")->text(), "05.03.2013");
    EXPECT_EQ(day()->currentText(), "Tuesday");
    EXPECT_TRUE(host.messages.isEmpty());

    // The second entry uses the same page, still unchecked, so it needs the link again and gets
    // KeepHidden rather than the EndSwitch of a failed exchange.
    host.connectSucceeds = false;
    EXPECT_EQ(page.enterPage(), PageEntry::KeepHidden) << "no link: the page stays hidden";
}

TEST_F(DateTimePageTest, FailedClockExchangeOnEntryEndsTheSwitch)
{
    ASSERT_TRUE(host.connectTelnet());
    uncheckWithoutGateway();
    // Added after the helper, so that the fault meets the read made by enterPage().
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V"));
    EXPECT_EQ(page.enterPage(), PageEntry::EndSwitch);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_FALSE(host.busyShown);
}

struct UnreadableClock {
    const char* name;
    QByteArray s99; // empty: the gateway lists no clock
};
void PrintTo(const UnreadableClock& c, std::ostream* os)
{
    *os << c.name;
}

// The page fixture already is a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class DateTimeEntryUnreadable : public DateTimePageTest, public ::testing::WithParamInterface<UnreadableClock>
{
};

// A clock the gateway lists but that cannot be read ends the switch: the
// page stays hidden and the fields keep what they held.
TEST_P(DateTimeEntryUnreadable, PageStaysHiddenAndTheFieldsKeepTheirValues)
{
    const UnreadableClock& c = GetParam();
    if (c.s99.isEmpty())
        host.gateway.emulator.removeRegister("S99");
    else
        host.gateway.emulator.setRegister("S99", c.s99);
    ASSERT_TRUE(host.connectTelnet());
    uncheckWithoutGateway();
    // These values match none of the clocks in the cases, so any overwriting shows. Item 4 is not
    // even the weekday of this date, a Wednesday, so a day worked out anew from the date would be
    // noticed too.
    edit("eDate")->setText("17.08.2011");
    edit("eTime")->setText("06:05:04");
    day()->setCurrentIndex(4);
    EXPECT_EQ(page.enterPage(), PageEntry::EndSwitch);
    EXPECT_TRUE(page.isHidden());
    EXPECT_EQ(edit("eDate")->text(), "17.08.2011");
    EXPECT_EQ(edit("eTime")->text(), "06:05:04");
    EXPECT_EQ(day()->currentIndex(), 4);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_EQ(host.messages.back().caption, L(47));
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.window.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Clock, DateTimeEntryUnreadable,
                         ::testing::Values(UnreadableClock{"NotListed", ""},
                                           UnreadableClock{"NoTimePart", "5.3.2014.3"},
                                           UnreadableClock{"NoTimeOfDay", "5.3.2014.3/25:00:00"},
                                           UnreadableClock{"WeekdayNotANumber", "5.3.2014.x/9:7:45"}),
                         CaseName());

TEST_F(DateTimePageTest, TypingGoesThroughTheMask)
{
    page.show();
    uncheckWithoutGateway();
    QLineEdit* time = edit("eTime");
    time->setText("__:__:__");
    time->setCursorPosition(0);
    // The 2 is accepted and the 5 refused, as there is no hour 25, which leaves the caret at 1.
    // Delete and Home must have no effect: had Home moved the caret to 0, the 3 would be refused
    // there instead of completing "23". The "a" is dropped.
    QTest::keyClicks(time, "25");
    EXPECT_EQ(time->text(), "2_:__:__");
    QTest::keyClick(time, Qt::Key_Delete);
    QTest::keyClick(time, Qt::Key_Home);
    QTest::keyClicks(time, "3a");
    EXPECT_EQ(time->text(), "23:__:__");
    EXPECT_EQ(time->cursorPosition(), 2);
}

// Tab, Shift+Tab, Return and Escape do in the masked edits what they do in
// every field: the mask takes none of them.
TEST_F(DateTimePageTest, WindowKeysPassTheMaskedEdits)
{
    // Records the key presses that arrive at the page. A line edit passes on keys it does not use
    // to its parent, so Return and Escape turn up here only if the mask lets them through.
    // Returning false leaves the event to its normal handling.
    struct Keys : QObject {
        std::vector<int> seen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress)
                seen.push_back(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } reaching;
    page.show();
    page.activateWindow();
    // Keyboard focus works only in an active window, so the focus checks below would mean nothing
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    uncheckWithoutGateway();
    page.installEventFilter(&reaching);
    for (const char* name : {"eTime", "eDate"}) {
        QLineEdit* e = edit(name);
        const QString text = e->text();
        reaching.seen.clear();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_EQ(reaching.seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape})) << name;
        EXPECT_EQ(e->text(), text) << name;
        QTest::keyClick(e, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), e) << name;
        // Tab has just moved the focus away, so it is set back before the opposite direction is
        // tried.
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_NE(QApplication::focusWidget(), e) << name;
    }
}

} // namespace
