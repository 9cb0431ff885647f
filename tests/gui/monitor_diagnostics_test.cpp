#include "link/link.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "pages_fixture.h"
#include "shell/workerregistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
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
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct DiagPage {
    TestPageHost host;
    rz::WorkerRegistry workers;
    std::unique_ptr<rz::DiagnosticsPage> page;

    explicit DiagPage(int kind)
    {
        host.kind = kind;
        EXPECT_TRUE(host.connectTelnet());
        page = std::make_unique<rz::DiagnosticsPage>(host, workers);
        page->poller().priAnswerPauseMs = 0;
        page->poller().commandPauseMs = 0;
    }
    ~DiagPage() { page->leave(); }

    QString text(const char* name) const { return page->findChild<QLabel*>(name)->text(); }
    QTabBar* tabs() const { return page->findChild<QTabBar*>("pg1"); }
    QTableWidget* list(const char* name) const { return page->findChild<QTableWidget*>(name); }
    void press(const char* name) { page->findChild<QToolButton*>(name)->click(); }
    DiagBoards& boards() { return host.gateway.emulator.diagBoards(); }
};

TEST(Diagnostics, TabsShownByGatewayKind)
{
    const struct {
        int kind;
        int lastTab;
    } cases[] = {{rz::KindZQ, 17}, {rz::KindZX, 5}, {rz::KindZW, 9}};
    for (const auto& c : cases) {
        DiagPage d(c.kind);
        ASSERT_TRUE(d.page->enter());
        for (int i = 0; i < rz::diag::tabCount; ++i)
            EXPECT_EQ(d.tabs()->isTabVisible(i), i <= c.lastTab) << c.kind << " tab " << i;
    }
}

TEST(Diagnostics, PriPanelFilledFromTheBoard)
{
    DiagPage d(rz::KindZQ);
    ASSERT_TRUE(d.page->enter());
    d.page->show();
    ASSERT_TRUE(runUntil([&] { return d.text("lbl1") == "L1P1"; }));
    EXPECT_EQ(d.text("lbBoard1"), "E1PRI");
    EXPECT_EQ(d.text("lbStatus1"), "RUNNING");
    EXPECT_EQ(d.text("lbl3"), "L3P1");
    EXPECT_EQ(d.text("lbPri1"), "MODEP1");
    EXPECT_EQ(d.text("lblp2"), "L2P2");
    EXPECT_EQ(d.text("lblPri2"), "MODEP2");
    EXPECT_EQ(d.list("lv1")->item(1, 5)->text(), DiagBoards::priChannel(16, 1));
    // The second interface's channels arrive once its panel shows.
    ASSERT_TRUE(runUntil([&] { return d.list("lv2")->item(2, 9)->text() == DiagBoards::priChannel(30, 2); }));
    EXPECT_FALSE(d.page->findChild<QWidget*>("gb2")->isHidden());
    EXPECT_FALSE(d.page->findChild<QWidget*>("p3")->isHidden());

    // A board reported as NONE takes every panel away.
    d.boards().setPriMissing(true);
    ASSERT_TRUE(runUntil([&] { return d.page->findChild<QWidget*>("gb2")->isHidden(); }));
    EXPECT_TRUE(d.page->findChild<QWidget*>("p1")->isHidden());
}

TEST(Diagnostics, VoipAndModulePanels)
{
    DiagPage d(rz::KindZW);
    ASSERT_TRUE(d.page->enter());
    d.page->show();
    d.tabs()->setCurrentIndex(rz::diag::voipTab);
    ASSERT_TRUE(runUntil([&] { return d.text("lbVoipCalls") == "16"; }));
    EXPECT_EQ(d.text("lbBoard1"), "VIP32");
    EXPECT_EQ(d.text("lbVoipDspFw"), "4.2.1");
    EXPECT_EQ(d.list("lvVoip")->item(3, 7)->text(), DiagBoards::voipChannel(31).toUpper());
    EXPECT_TRUE(d.page->findChild<QToolButton*>("sbSleep")->isHidden());

    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 3); // board 3: modules 6 and 7
    ASSERT_TRUE(runUntil([&] { return d.text("lbModule1") == "7"; }));
    ASSERT_TRUE(runUntil([&] { return !d.page->findChild<QWidget*>("p2")->isHidden(); }));
    EXPECT_EQ(d.text("lbBoard1"), "GSMX2");
    EXPECT_EQ(d.text("lbModule"), "6");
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
}

TEST(Diagnostics, ButtonsSendToTheBoardOrModuleOfTheirTab)
{
    DiagPage d(rz::KindZQ);
    ASSERT_TRUE(d.page->enter());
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
        ASSERT_TRUE(runUntil([&] { return !d.page->poller().commandPending(); })) << c.button;
        EXPECT_TRUE(d.host.gateway.emulator.receivedCommands().contains(c.sent)) << c.sent.constData();
    }
}

TEST(Diagnostics, PendingCommandDroppedWhenThePageIsLeft)
{
    DiagPage d(rz::KindZQ);
    d.tabs()->setCurrentIndex(rz::diag::firstBoardTab + 2);
    d.press("sbReset1");
    EXPECT_TRUE(d.page->poller().commandPending());
    d.page->leave();
    EXPECT_FALSE(d.page->poller().commandPending());
    ASSERT_TRUE(d.page->enter());
    ASSERT_TRUE(runUntil([&] { return d.text("lbl1") == "L1P1"; }));
    for (const QByteArray& line : d.host.gateway.emulator.receivedCommands())
        EXPECT_FALSE(line.startsWith("AT&G4=")) << line.constData();
}

TEST(Diagnostics, PollStopsAfterRepeatedEarlyPasses)
{
    DiagPage d(rz::KindZQ);
    d.host.gateway.emulator.addFault(rz::emu::FaultKind::Silent, rz::emu::CommandPattern::exact("AT&SPR"));
    ASSERT_TRUE(d.page->enter());
    d.page->show();
    ASSERT_TRUE(runUntil([&] { return d.page->isHidden(); }, 120000));
    EXPECT_FALSE(d.page->displayTimer().isActive());
    ASSERT_TRUE(runUntil([&] { return d.page->poller().isFinished(); }));
    EXPECT_EQ(d.host.gateway.emulator.receivedCommands().count("AT&SPR"), rz::DiagPoller::maxEarlyPasses);
}

} // namespace
