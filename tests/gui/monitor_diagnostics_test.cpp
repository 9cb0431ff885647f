/*
 * Runs the diagnostics page against an emulated gateway and checks its panels, tables, tab
 * captions and the commands it sends. The polling tests build a DiagPage, which connects over
 * Telnet, then call enter() and use runUntil to turn the event loop until an answer has reached
 * the widgets. They steer the outcome by changing the emulator's boards or by adding faults to
 * chosen commands, and read back either widget texts or the emulator's list of received lines. The
 * caption tests at the end use DiagTexts instead, which opens no connection and only applies label
 * tables to the page.
 */
#include "link/link.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "pages_fixture.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

using rz::emu::DiagBoards;

// Lets the poll and the page run until `done` holds (or a generous bound).
template <typename F> bool runUntil(F done, int boundMs = 20000)
{
    QDeadlineTimer deadline(boundMs);
    // The condition is tested before any event is processed, so one that already holds returns at
    // once. It runs again on every round and must therefore have no side effects.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met by the last round of events counts even
    // when the deadline passed during that round.
    return done();
}

// Owns the connected host and the page built on it. The host is declared first because members are
// destroyed in reverse order, so the page goes before the host it was given.
struct DiagPage {
    TestPageHost host;
    std::unique_ptr<rz::DiagnosticsPage> page;

    explicit DiagPage(int kind)
    {
        host.kind = kind;
        // A constructor cannot use ASSERT_TRUE, which returns a value-less result from the
        // function, so a failed connection is recorded here and the test body still runs.
        EXPECT_TRUE(host.connectTelnet());
        page = std::make_unique<rz::DiagnosticsPage>(host);
        // Both pauses are set to zero so that the polling tests do not sit through them; a test
        // that needs a slow answer sets its own value after construction.
        page->poller().priAnswerPauseMs = 0;
        page->poller().commandPauseMs = 0;
    }
    // Also runs when an ASSERT returns early from a test body, so the page is left while the host
    // and its emulator still exist.
    ~DiagPage() { page->leave(); }

    // The lookups go by object name and widget type. A name the page does not have, or one of
    // another type, yields a null pointer, so the names passed here must match the page's
    // controls.
    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    QTabBar* tabs() const { return page->findChild<QTabBar*>("pg1"); }
    QTableWidget* list(const char* name) const { return page->findChild<QTableWidget*>(name); }
    void press(const char* name) { page->findChild<QToolButton*>(name)->click(); }
    DiagBoards& boards() { return host.gateway.emulator.diagBoards(); }
};

TEST(Diagnostics, TabsShownByGatewayKind)
{
    // lastTab is inclusive: with 5, tabs 0 to 5 must be visible and those from 6 up to tabCount
    // hidden.
    const struct {
        int kind;
        int lastTab;
    } cases[] = {{rz::KindZQ, 17}, {rz::KindZX, 5}, {rz::KindZW, 9}};
    for (const auto& c : cases) {
        DiagPage d(c.kind);
        ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
        for (int i = 0; i < rz::diag::tabCount; ++i)
            EXPECT_EQ(d.tabs()->isTabVisible(i), i <= c.lastTab) << c.kind << " tab " << i;
    }
}

TEST(Diagnostics, PriPanelFilledFromTheBoard)
{
    DiagPage d(rz::KindZQ);
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    // The first interface's label is the sign that a PRI answer has been displayed; the checks
    // below read what that same answer filled in.
    ASSERT_TRUE(runUntil([&] { return d.text("lbl1") == "L1P1"; }));
    EXPECT_EQ(d.text("lbBoard1"), "E1PRI");
    EXPECT_EQ(d.text("lbStatus1"), "RUNNING");
    EXPECT_EQ(d.text("lbl3"), "L3P1");
    EXPECT_EQ(d.text("lbPri1"), "MODEP1");
    EXPECT_EQ(d.text("lblp2"), "L2P2");
    EXPECT_EQ(d.text("lblPri2"), "MODEP2");
    // Row 1, column 5 is channel 16 and row 2, column 9 further down is channel 30, which fits ten
    // channels to a row counted from 1 (1 * 10 + 5 + 1 = 16).
    EXPECT_EQ(d.list("lv1")->item(1, 5)->text(), DiagBoards::priChannel(16, 1));
    // The second interface's channels arrive once its panel shows.
    ASSERT_TRUE(runUntil([&] { return d.list("lv2")->item(2, 9)->text() == DiagBoards::priChannel(30, 2); }));
    EXPECT_FALSE(d.page->findChild<QWidget*>("gb2")->isHidden());
    EXPECT_FALSE(d.page->findChild<QWidget*>("p3")->isHidden());

    // A board reported as NONE takes every panel away.
    d.boards().setPriMissing(true);
    // The change is seen only when a later pass asks the board again, hence the wait rather than a
    // direct check.
    ASSERT_TRUE(runUntil([&] { return d.page->findChild<QWidget*>("gb2")->isHidden(); }));
    EXPECT_TRUE(d.page->findChild<QWidget*>("p1")->isHidden());
}

TEST(Diagnostics, VoipAndModulePanels)
{
    DiagPage d(rz::KindZW);
    // Module 6 is in outgoing group 7 and incoming group 2, module 7 in 8 and 1.
    d.host.setRegisters(
        {{"G00", "12,345678,123456,781234,567812,345678"}, {"G90", "43,214321,432143,214321,432143,214321"}});
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    d.tabs()->setCurrentIndex(rz::diag::voipTab);
    ASSERT_TRUE(runUntil([&] { return d.text("lbVoipCalls") == "16"; }));
    EXPECT_EQ(d.text("lbBoard1"), "VIP32");
    EXPECT_EQ(d.text("lbVoipDspFw"), "4.2.1");
    // Row 3, column 7 is channel 31, which fits eight channels to a row counted from 0 (3 * 8 +
    // 7). The table shows the words in capitals, so the emulator's text is raised before
    // comparing.
    EXPECT_EQ(d.list("lvVoip")->item(3, 7)->text(), DiagBoards::voipChannel(31).toUpper());
    EXPECT_TRUE(d.page->findChild<QToolButton*>("sbSleep")->isHidden());

    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 3); // board 3: modules 6 and 7
    ASSERT_TRUE(runUntil([&] { return d.text("lbModule1") == "7"; }));
    // The second module's text and the panel's visibility are waited for separately, so neither
    // has to come before the other.
    ASSERT_TRUE(runUntil([&] { return !d.page->findChild<QWidget*>("p2")->isHidden(); }));
    EXPECT_EQ(d.text("lbBoard1"), "GSMX2");
    EXPECT_EQ(d.text("lbModule"), "6");
    // Values of the first module are trimmed before comparing and those of the second are not, so
    // only the first column may carry blanks around its text.
    EXPECT_EQ(d.text("lbLayer12").trimmed(), DiagBoards::moduleValue("l2-", 6));
    EXPECT_EQ(d.text("lbLayer22"), DiagBoards::moduleValue("l2-", 7));
    EXPECT_EQ(d.text("lbGsm").trimmed(), DiagBoards::moduleValue("net-", 6));
    EXPECT_EQ(d.text("lbGsm1"), DiagBoards::moduleValue("net-", 7));
    EXPECT_EQ(d.text("lbNet1"), DiagBoards::networkId(7));
    EXPECT_EQ(d.text("lbActive"), "7"); // 230/6/7
    EXPECT_EQ(d.text("lbActive1"), "8");
    EXPECT_EQ(d.text("lbId28"), DiagBoards::moduleValue("sim8-", 7));
    EXPECT_EQ(d.text("lbSignal"), DiagBoards::signal(6) + " dBm");
    EXPECT_EQ(d.text("lbSignal1"), DiagBoards::signal(7) + " dBm");
    // Without their commas the registers begin 12345678 and 43214321. The digit at index 6 is 7 in
    // G00 and 2 in G90, giving 7/2; index 7 gives 8 and 1.
    EXPECT_EQ(d.text("lbGroup"), "7/2");
    EXPECT_EQ(d.text("lbGroup1"), "8/1");
    // Later passes rebuild the group labels instead of adding to them.
    const qsizetype passes = d.host.sentWith("AT&S3").size();
    // A sent command shows that a pass has begun, not that its answer is on display. Waiting for
    // two more sends leaves time for at least one new answer to be shown before the labels are
    // read again.
    ASSERT_TRUE(runUntil([&] { return d.host.sentWith("AT&S3").size() >= passes + 2; }));
    EXPECT_EQ(d.text("lbGroup"), "7/2");
    EXPECT_EQ(d.text("lbGroup1"), "8/1");

    // A board reported as NONE with status UNDEF takes the module panel away.
    d.boards().setGsmBoardMissing(3, true);
    ASSERT_TRUE(runUntil([&] { return d.page->findChild<QWidget*>("p2")->isHidden(); }));
    EXPECT_TRUE(d.page->findChild<QWidget*>("gb2")->isHidden());
    EXPECT_EQ(d.text("lbBoard1"), "NONE");
    EXPECT_EQ(d.text("lbStatus1"), "UNDEF");
}

// A board tab's number picks the board, and the digit ending the button's name picks one of its
// two modules: module = 2 * board + column - 1. Board 15 with sbCredit2 gives 31, board 5 with
// sbOn2 gives 11. sbSleep addresses the board itself, written P on the PRI tab.
TEST(Diagnostics, ButtonsSendToTheBoardOrModuleOfTheirTab)
{
    DiagPage d(rz::KindZQ);
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    const struct {
        int tab;
        const char* button;
        QByteArray sent;
    } cases[] = {
        {rz::diag::priTab, "sbSleep", "AT&BPR=DOWN"},
        {rz::diag::firstBoardTab + 3, "sbSleep", "AT&B3=DOWN"},
        {rz::diag::firstBoardTab, "sbBlock1", "AT&G0=BLOCK"},
        {rz::diag::firstBoardTab + 15, "sbCredit2", "AT&T31=0,0"},
        {rz::diag::firstBoardTab + 5, "sbOn2", "AT&G11=ON"},
    };
    for (const auto& c : cases) {
        d.tabs()->setCurrentIndex(c.tab);
        d.press(c.button);
        // Each case waits until its command has left the queue before the next one changes the tab
        // and presses again.
        ASSERT_TRUE(runUntil([&] { return !d.page->poller().commandPending(); })) << c.button;
        EXPECT_TRUE(d.host.gateway.emulator.receivedCommands().contains(c.sent)) << c.sent.constData();
    }
}

// The button is pressed before the page is entered, so no poll is there to send the command and it
// stays pending. Leaving must discard it, not keep it for the next visit.
TEST(Diagnostics, PendingCommandDroppedWhenThePageIsLeft)
{
    DiagPage d(rz::KindZQ);
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 2);
    d.press("sbReset1");
    EXPECT_TRUE(d.page->poller().commandPending());
    d.page->leave();
    EXPECT_FALSE(d.page->poller().commandPending());
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    // A displayed PRI answer proves that the new visit has been polling, so a command that had
    // survived would have had its chance to go out. Board 2, first column, is module 4, hence the
    // prefix checked below.
    ASSERT_TRUE(runUntil([&] { return d.text("lbl1") == "L1P1"; }));
    for (const QByteArray& line : d.host.gateway.emulator.receivedCommands())
        EXPECT_FALSE(line.startsWith("AT&G4=")) << line.constData();
}

TEST(Diagnostics, PollStopsAfterRepeatedEarlyPasses)
{
    DiagPage d(rz::KindZQ);
    // The exact pattern silences only the PRI status query; other commands are still answered.
    d.host.gateway.emulator.addFault(rz::emu::FaultKind::Silent, rz::emu::CommandPattern::exact("AT&SPR"));
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    // A silent command has to be waited out on each pass, so this wait is given two minutes
    // instead of the default twenty seconds.
    ASSERT_TRUE(runUntil([&] { return d.page->isHidden(); }, 120000));
    EXPECT_FALSE(d.page->displayTimer().isActive());
    ASSERT_TRUE(runUntil([&] { return d.page->poller().isFinished(); }));
    // The count must match exactly: each pass that ended early sent the query once, and none was
    // sent after the poll gave up.
    EXPECT_EQ(d.host.gateway.emulator.receivedCommands().count("AT&SPR"), rz::DiagPoller::maxEarlyPasses);
}

TEST(Diagnostics, ACompletePassAfterTenEarlyOnesKeepsThePollGoing)
{
    // The two cases lie on either side of the limit. After ten errors the eleventh query is
    // answered and polling continues; eleven errors in a row end it with exactly eleven queries
    // sent.
    const struct {
        int earlyPasses;
        bool goesOn;
    } cases[] = {{10, true}, {11, false}};
    for (const auto& c : cases) {
        DiagPage d(rz::KindZQ);
        d.host.gateway.emulator.addFault(rz::emu::FaultKind::Error, rz::emu::CommandPattern::exact("AT&SPR"),
                                         0, c.earlyPasses);
        ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
        d.page->show();
        if (c.goesOn) {
            ASSERT_TRUE(runUntil([&] { return d.text("lbl1") == "L1P1"; })) << c.earlyPasses;
            // Three queries beyond the failed ones show that polling really goes on after the
            // first good answer, rather than stopping once it is displayed.
            ASSERT_TRUE(runUntil([&] { return d.host.sentWith("AT&SPR").size() >= c.earlyPasses + 3; }));
            EXPECT_FALSE(d.page->isHidden());
            EXPECT_TRUE(d.page->poller().isRunning());
        } else {
            ASSERT_TRUE(runUntil([&] { return d.page->poller().isFinished(); })) << c.earlyPasses;
            // The poll's giving up hides the page through a queued signal.
            EXPECT_TRUE(runUntil([&] { return d.page->isHidden(); }));
            EXPECT_EQ(d.host.sentWith("AT&SPR").size(), c.earlyPasses);
        }
    }
}

// The module panel is hidden only when the type is NONE and the status is UNDEF together, whatever
// their letter case. Either word alone leaves it visible.
TEST(Diagnostics, ModulePanelFollowsTheBoardAndStatusWordsInAnyCase)
{
    DiagPage d(rz::KindZX);
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 2);
    QWidget* p2 = d.page->findChild<QWidget*>("p2");
    QWidget* gb2 = d.page->findChild<QWidget*>("gb2");
    ASSERT_TRUE(runUntil([&] { return !p2->isHidden(); }));
    // The expected visibility alternates from case to case, so every wait has to see a real change
    // and cannot be satisfied by the state of the case before.
    const struct {
        QByteArray type, status;
        bool shown;
    } cases[] = {{"none", "Undef", false},
                 {"NONE", "ACTIVE", true},
                 {"nOnE", "uNDEF", false},
                 {"GSMX2", "UNDEF", true}};
    for (const auto& c : cases) {
        d.boards().setGsmBoardWords(2, c.type, c.status);
        // The status label is compared with the word as sent, capitals included, which ties the
        // visibility to this case's answer.
        ASSERT_TRUE(runUntil([&] { return d.text("lbStatus1") == c.status && p2->isHidden() != c.shown; }))
            << c.type.constData() << " " << c.status.constData();
        EXPECT_EQ(gb2->isHidden(), !c.shown) << c.type.constData();
    }
}

TEST(Diagnostics, AWaitingModuleCommandKeepsTheTabItWasPressedOn)
{
    DiagPage d(rz::KindZQ);
    d.host.gateway.emulator.addFault(rz::emu::FaultKind::Error, rz::emu::CommandPattern::exact("AT&SPR"));
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    // Both conditions are needed: the poll finishes first and the page is hidden by a queued
    // signal later. Going on after the first alone could let that hide fall into the next visit.
    ASSERT_TRUE(runUntil([&] { return d.page->poller().isFinished() && d.page->isHidden(); }));
    d.host.gateway.emulator.clearFaults();
    // Pressed on board 3 after the poll gave up; the next visit starts on the
    // PRI tab and still blocks module 6, not a module of the tab shown then.
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 3);
    d.press("sbBlock1");
    // Moves away from the pressed tab before the next visit. If the module were worked out at
    // sending time, board 5 would give module 10 instead of 2 * 3 = 6.
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 5);
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    ASSERT_TRUE(runUntil([&] { return !d.page->poller().commandPending(); }));
    // Comparing the whole list also catches a second send or a command for another module.
    EXPECT_EQ(d.host.sentWith("AT&G"), QList<QByteArray>{"AT&G6=BLOCK"});
}

TEST(Diagnostics, APassForATabLeftMeanwhileShowsNothingOnTheNewTab)
{
    DiagPage d(rz::KindZQ);
    // The board tab gets no answer: whatever shows there came from elsewhere.
    d.host.gateway.emulator.addFault(rz::emu::FaultKind::Silent, rz::emu::CommandPattern::exact("AT&V0"));
    // The long pause holds the PRI pass open, leaving time to change tabs in the middle of it.
    d.page->poller().priAnswerPauseMs = 1500;
    ASSERT_EQ(d.page->enter(), rz::PageEntry::Show);
    d.page->show();
    ASSERT_TRUE(runUntil([&] { return !d.host.sentWith("AT&SPR").isEmpty(); }));
    // The PRI answer is still awaited when the operator picks board 0.
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab);
    // A query for board 0 shows that the poll has moved on from the PRI pass, so anything that
    // pass was going to display has been handed over by now.
    ASSERT_TRUE(runUntil([&] { return !d.host.sentWith("AT&V0").isEmpty(); }));
    // The condition never holds, so this simply runs the event loop for 300 ms to let a late
    // display update arrive; its result is of no interest.
    runUntil([] { return false; }, 300);
    // These two labels are shared by the PRI, VoIP and board tabs, so a stale PRI answer would
    // show up here as E1PRI and RUNNING.
    EXPECT_EQ(d.text("lbBoard1"), "");
    EXPECT_EQ(d.text("lbStatus1"), "");
}

// The page's captions as a label table puts them, without a link.
struct DiagTexts {
    TestPageHost host;
    rz::DiagnosticsPage page{host};

    // Tries label, tool button and group box in turn, as each keeps its caption in a different
    // property. An unknown name is reported as a failure and gives an empty text, so the test
    // carries on.
    QString caption(const QString& name) const
    {
        if (const auto* l = page.findChild<QLabel*>(name))
            return l->text();
        if (const auto* b = page.findChild<QToolButton*>(name))
            return b->text();
        if (const auto* g = page.findChild<QGroupBox*>(name))
            return g->title();
        ADD_FAILURE() << "no control " << name.toStdString();
        return {};
    }
};

rz::Labels shippedLabels(int language)
{
    // The path is relative to the test program, not to the working directory: languages.ini must
    // lie one folder above the executable.
    return rz::loadLabels(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../languages.ini"),
                          language);
}

// Captions of the second module column and the first-column partner each copies.
QList<QPair<QString, QString>> moduleColumnPairs()
{
    // Each pair is first column, then second. The numbers do not run in parallel throughout (lb19
    // goes with lb28, lb110 with lb29), so these are written out; the SIM rows below do, from
    // lb114 and lb214 to lb121 and lb221.
    QList<QPair<QString, QString>> pairs = {
        {"lb11", "lb21"},         {"lb12", "lb22"},   {"lb13", "lb23"},   {"lb14", "lb24"},
        {"lb15", "lb25"},         {"lb16", "lb26"},   {"lb17", "lb27"},   {"lb19", "lb28"},
        {"lb110", "lb29"},        {"lb111", "lb211"}, {"lb112", "lb212"}, {"lb113", "lb213"},
        {"lbOutIn1", "lbOutIn2"},
    };
    for (int sim = 1; sim <= 8; ++sim)
        pairs.append({"lb1" + QString::number(13 + sim), "lb2" + QString::number(13 + sim)});
    for (const char* button : {"sbBlock", "sbReset", "sbCredit", "sbDown", "sbOn"})
        pairs.append({QString(button) + "1", QString(button) + "2"});
    return pairs;
}

// The language file's values lose their trailing blanks when read; only the
// built-in texts keep theirs (two blanks before a SIM card's digit).
TEST(DiagnosticsTexts, BothLanguagesAndTheBuiltInTexts)
{
    const struct {
        const char* what;
        int language;
        rz::Labels labels;
        QStringList expected; // in the order of `names`
    } cases[] = {
        {"Czech",
         0,
         shippedLabels(0),
         {"PRI 1 (v režimu) :", "PRI 2 (v režimu) :", "Stav desky", "Podrobný popis :", "Uspat",
          "ID SIM karty 1 :", "ID SIM karty 8 :", "GSM síť :", "Sériové číslo modulu :", "Smazat kredit",
          "Zapnout", "Stav VoIP desky :", "Počet obsazených kanálů :"}},
        {"English",
         1,
         shippedLabels(1),
         {"PRI 1 (in mode) :", "PRI 2 (in mode) :", "Board status", "Detailed description :", "Sleep",
          "ID SIM card 1 :", "ID SIM card 8 :", "GSM network :", "Module serial #:", "Clear credit", "On",
          "Status of VoIP board :", "Count of busy channels :"}},
        {"built-in",
         1,
         rz::Labels(),
         {"PRI 1 (in mode) :", "PRI 2 (in mode) :", "Board status", "Detailed description :", "Sleep",
          "ID SIM card  1 :", "ID SIM card  8 :", "GSM network : ", "Module serial #: ", "Clear credit", "On",
          "Status of VoIP board :", "Count of busy channels :"}},
    };
    // Matched to each expected list by index, so a name added here needs a text at the same place
    // in all three cases.
    const QStringList names = {"lbPri", "lbPri2",         "gbDiag1",      "gb2",   "sbSleep",
                               "lb114", "lb121",          "lb14",         "lb112", "sbCredit1",
                               "sbOn1", "lbVoipStatuslb", "lbVoipCallslb"};
    DiagTexts t;
    // Taken before the first setLabels, so it is the design's own text and can show that no label
    // table touches this control.
    const QString designDspCaption = t.caption("lbVoipDspFwlb");
    // The code page is shared by the whole program; the guard puts back the English one however
    // this test ends.
    const auto english = qScopeGuard([] { rz::setUiCodePage(rz::codePageOfLanguage(1)); });
    for (const auto& c : cases) {
        // Switched before the labels are applied, as they are held as bytes and the Czech ones go
        // beyond ASCII. One page serves all cases, so each table must also replace the captions of
        // the one before.
        rz::setUiCodePage(rz::codePageOfLanguage(c.language));
        t.page.setLabels(c.labels);
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(t.caption(names[i]), c.expected[i]) << c.what << " " << names[i].toStdString();
        for (const auto& [first, second] : moduleColumnPairs())
            EXPECT_EQ(t.caption(second), t.caption(first)) << c.what << " " << second.toStdString();
        // Controls no row names keep the texts of the page's design.
        EXPECT_EQ(t.caption("lbVoipDspFwlb"), designDspCaption) << c.what;
        const auto* tabs = t.page.findChild<QTabBar*>("pg1");
        EXPECT_EQ(tabs->tabText(rz::diag::voipTab), "VoIP") << c.what;
        EXPECT_EQ(tabs->tabText(rz::diag::firstBoardTab + 15), "15") << c.what;
    }
}

TEST(DiagnosticsTexts, PriTitlesFillOnlyTheirOnePlaceholder)
{
    // Only the first %d is replaced, and everything else stays literal: a second %d, a lone
    // percent sign and %s all survive. An empty label falls back to the built-in title, and one
    // without a placeholder gives both interfaces the same title.
    const struct {
        QByteArray label;
        QString first, second;
    } cases[] = {
        {"", "PRI 1 (in mode) :", "PRI 2 (in mode) :"},
        {"Interface :", "Interface :", "Interface :"},
        {"PRI %d of %d :", "PRI 1 of %d :", "PRI 2 of %d :"},
        {"100% PRI %d", "100% PRI 1", "100% PRI 2"},
        {"%dx%s", "1x%s", "2x%s"},
    };
    DiagTexts t;
    for (const auto& c : cases) {
        // Index 738 holds the PRI title; the table only has to be long enough to include it, and
        // the other entries stay empty. It is rebuilt for each case because it is moved into the
        // labels.
        std::vector<QByteArray> texts(800);
        texts[738] = c.label;
        t.page.setLabels(rz::Labels(std::move(texts)));
        EXPECT_EQ(t.caption("lbPri"), c.first) << c.label.constData();
        EXPECT_EQ(t.caption("lbPri2"), c.second) << c.label.constData();
    }
}

} // namespace
