// A gateway that goes away without a word (its power or its cable gone)
// while the operator has left a line unfinished in the Terminal over
// Telnet. The keep-alive's probe would join that line, so it does not go;
// the socket's own keep-alive finds the gateway gone without writing a byte,
// and the link then ends as a failed probe ends it. The silence is real:
// every packet is dropped, so no kernel acknowledges anything for the
// gateway, and the numbers are the ones the program ships.

#include "link/keepalive.h"
#include "monitor_fixture.h"
#include "support/privatenetwork.h"

#include <QElapsedTimer>
#include <QTest>

using namespace rz;

namespace
{

// The socket's keep-alive starts after 90 s of silence and gives up after
// three unanswered probes 10 s apart: the link ends about 120 s after the
// gateway's last packet. The wait allows for more.
constexpr int kEndBoundMs = 150000;
// Well before the first of the socket's probes.
constexpr qint64 kNotBeforeMs = 60000;

class GoneGatewayTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        // Before anything opens a socket or starts a thread.
        const bool ownNetwork = network_.enter();
        ProgramTest::SetUp();
        if (!ownNetwork)
            GTEST_SKIP() << "no network of the test's own: " << network_.whyNot().toStdString();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        network_.leave();
    }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
    QString label(int n) const { return QString::fromLatin1(program->shell.state().labels[n]); }

    rz::testing::PrivateNetwork network_;
};

TEST_F(GoneGatewayTest, IsFoundOverTelnetWhileALineIsUnfinished)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();

    ASSERT_TRUE(network_.dropEverything());
    QElapsedTimer silent;
    silent.start();
    const KeepAlive& keepAlive = program->connect.keepAlive();
    bool probed = false;
    const bool ended = waitUntil(
        [&] {
            probed = probed || keepAlive.probing();
            return !program->link.record().connected;
        },
        kEndBoundMs);
    ASSERT_TRUE(ended) << "still connected " << silent.elapsed() / 1000 << " s after the gateway went";
    EXPECT_GE(silent.elapsed(), kNotBeforeMs) << "a quiet link is not ended before its idle time";
    EXPECT_FALSE(probed) << "nothing may be written into the operator's line";
    // As a failed probe leaves it: the Disconnect command ran.
    MainWindow& main = program->mainWindow();
    EXPECT_EQ(main.statusPanel(0), "unnamed : " + label(214));
    EXPECT_EQ(main.statusPanel(1), label(741));
    EXPECT_FALSE(main.action("mDisconnect")->isEnabled());
    EXPECT_TRUE(main.action("mConnect")->isEnabled());
    EXPECT_FALSE(terminal().terminalMode);
    EXPECT_TRUE(terminal().isHidden());
}

} // namespace
