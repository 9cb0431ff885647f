// The link shared by the GUI thread, workers and the keep-alive: stops that
// never wait on the GUI thread, closes that never pull the port from under a
// read, and one exchange at a time.
#include "connect_support.h"
#include "support/linksettings.h"

#include "link/keepalive.h"
#include "link/linkworker.h"
#include "link/okanswer.h"
#include "link/serialtransport.h"
#include "link/workerslot.h"
#include "platform/serialport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;
using namespace connecttest;

namespace
{
// Reads the link without end, as the terminal and trace readers do.
class EndlessReader : public LinkWorker
{
  public:
    using LinkWorker::LinkWorker;
    std::atomic<int> readsStarted{0};

  protected:
    bool step() override
    {
        ++readsStarted;
        const QByteArray text = link().commReadTimeout(4096, 10);
        if (!text.isEmpty())
            report(text);
        return true;
    }
};

// A serial link to the emulator whose reads wait long for their first byte.
bool openSlowSerial(Link& link, const emu::GatewayEmulator& emulator)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkSerial; });
    link.usePort(SerialTransport::openComPort(emulator.serialPath(), 57600), 0);
    if (!link.record().handle)
        return false;
    link.record().handle->setReadTimeouts({70, 70, 20000});
    link.setConnected(true);
    return true;
}

bool openLan(Link& link, TelnetConnector& connector, RecordingUi& ui, const emu::GatewayEmulator& emulator)
{
    if (!openTelnet(link, connector, ui, emulator.telnetPort()))
        return false;
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.lanTimeout = 10000; });
    link.setConnected(true);
    drain(link);
    return true;
}

// An emulated gateway that logs in without a prompt, and a link to it over
// Telnet or the slow serial line. Faults and registers go onto the emulator
// before open() starts it.
struct OpenedLink {
    OpenedLink() { emulator.setLoginVariant(emu::LoginVariant::NoPrompt); }

    bool open(bool overTelnet)
    {
        startEmulator(emulator);
        return overTelnet ? openLan(link, connector, ui, emulator) : openSlowSerial(link, emulator);
    }

    emu::GatewayEmulator emulator;
    Link link;
    TelnetConnector connector{link};
    RecordingUi ui;
};

// Holds the link for one exchange of a fixed length per step, counting the
// exchanges it has begun.
class BusyWorker : public LinkWorker
{
  public:
    BusyWorker(Link& link, QObject* owner, std::atomic<int>& begun, int exchangeMs)
        : LinkWorker(link, owner), begun_(begun), exchangeMs_(exchangeMs)
    {
    }

  protected:
    bool step() override
    {
        const Link::Hold hold(link());
        if (!hold)
            return true;
        ++begun_;
        link().pause(exchangeMs_);
        return true;
    }

  private:
    std::atomic<int>& begun_;
    const int exchangeMs_;
};

// Sends the keep-alive's probe now, on a link idle long enough, with its
// timer stopped; each disconnect verdict counts one.
void probeNow(KeepAlive& keepAlive, Link& link, int& disconnects)
{
    keepAlive.timer().stop();
    keepAlive.setDisconnect([&disconnects] { ++disconnects; });
    link.lastActivityTime = secondsClock() - 20;
    keepAlive.tick();
}
} // namespace

TEST(LinkWorkerStop, AReaderInsideAReadJoinsWithinItsBoundOverPtyAndTelnet)
{
    for (const bool overTelnet : {false, true}) {
        SCOPED_TRACE(overTelnet ? "Telnet" : "serial");
        OpenedLink opened;
        ASSERT_TRUE(opened.open(overTelnet));
        Link& link = opened.link;

        QObject window;
        auto* reader = new EndlessReader(link, &window);
        QList<QByteArray> shown;
        QObject::connect(reader, &LinkWorker::output, &window,
                         [&](quint64 generation, const QByteArray& text) {
                             if (generation == reader->generation())
                                 shown << text;
                         });
        ASSERT_TRUE(reader->startRun());
        ASSERT_TRUE(waitFor([&] { return reader->readsStarted >= 1; }, 5000));
        QThread::msleep(100); // well inside its 10 s read now

        // The GUI thread runs no events while it stops the worker.
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(reader->stop(3000));
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_TRUE(reader->isFinished());

        // A new run is a new generation; the worker is still the window's.
        const quint64 first = reader->generation();
        ASSERT_TRUE(reader->startRun());
        EXPECT_EQ(reader->generation(), first + 1);
        EXPECT_TRUE(reader->stop());
    }
}

// A reader paused for the window's exchange leaves its long read at once;
// the exchange gets its own answer, and the same run reads on afterwards.
// A reader stopped while paused stays stopped.
TEST(LinkWorkerPause, TheWindowsExchangeGoesOutAtOnceAndTheSameRunReadsOn)
{
    for (const bool overTelnet : {false, true}) {
        SCOPED_TRACE(overTelnet ? "Telnet" : "serial");
        OpenedLink opened;
        ASSERT_TRUE(opened.open(overTelnet));
        Link& link = opened.link;

        QObject window;
        WorkerSlot<EndlessReader> slot(link, &window);
        QByteArray shown;
        QObject::connect(slot.worker(), &LinkWorker::output, &window,
                         [&](quint64 generation, const QByteArray& text) {
                             if (slot.accepts(generation))
                                 shown += text;
                         });
        slot.start(QThread::NormalPriority);
        ASSERT_TRUE(waitFor([&] { return slot.worker()->readsStarted >= 1; }, 5000));
        QThread::msleep(100); // well inside its 10 s read now
        const quint64 run = slot.worker()->generation();
        {
            QElapsedTimer t;
            t.start();
            const ReadPause pause(slot);
            EXPECT_FALSE(slot.worker()->isRunning());
            if (!overTelnet)
                SerialTransport::setCommTimeouts(link.record());
            QByteArray answer;
            EXPECT_TRUE(isOkAnswer(link.sendCommand("AT\r\n", answer, 128))) << answer.constData();
            EXPECT_LT(t.elapsed(), 1000);
        }
        EXPECT_TRUE(slot.isSet());
        EXPECT_EQ(slot.worker()->generation(), run);
        opened.emulator.push("\r\nRING\r\n");
        EXPECT_TRUE(waitFor([&] { return shown.contains("RING"); }, 5000)) << shown.constData();

        {
            const ReadPause pause(slot);
            slot.stop();
        }
        EXPECT_FALSE(slot.worker()->isRunning());
    }
}

TEST(LinkWorkerStop, AStopBetweenTwoReadsLeavesTheNextExchangeWhole)
{
    for (const bool overTelnet : {false, true}) {
        SCOPED_TRACE(overTelnet ? "Telnet" : "serial");
        OpenedLink opened;
        ASSERT_TRUE(opened.open(overTelnet));
        Link& link = opened.link;
        if (!overTelnet)
            SerialTransport::setCommTimeouts(link.record());

        // A worker stopped while it was between two reads: nobody took the wake.
        link.wakeWaiters();
        QByteArray answer;
        EXPECT_TRUE(isOkAnswer(link.sendCommand("AT\r\n", answer, 128))) << answer.constData();
    }
}

TEST(LinkClose, ADisconnectDuringASerialReadWaitsForTheReadThenCloses)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Link link;
    ASSERT_TRUE(openSlowSerial(link, emulator));
    std::weak_ptr<SerialPort> port = link.record().handle;

    // The Disconnect click arrives while the GUI thread is inside the read.
    QTimer::singleShot(150, [&] {
        link.record().handle->close();
        link.releasePort();
        link.setConnected(false);
    });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(link.commRead(1024).isEmpty());
    EXPECT_LT(t.elapsed(), 2000) << "the close ends the read";
    EXPECT_TRUE(port.expired()) << "freed once the read has returned";
}

TEST(LinkClose, ADisconnectFromAnotherThreadWaitsForTheWorkersRead)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Link link;
    ASSERT_TRUE(openSlowSerial(link, emulator));
    QObject window;
    auto* reader = new EndlessReader(link, &window);
    ASSERT_TRUE(reader->startRun());
    ASSERT_TRUE(waitFor([&] { return reader->readsStarted >= 1; }, 5000));
    QThread::msleep(100);
    QElapsedTimer t;
    t.start();
    link.record().handle->close(); // the worker is inside its read
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(link.record().handle->isOpen());
    EXPECT_TRUE(reader->stop());
    link.releasePort();
}

TEST(KeepAliveSharing, ADisconnectDuringTheProbeEndsItCleanly)
{
    for (const bool overTelnet : {false, true}) {
        SCOPED_TRACE(overTelnet ? "Telnet" : "serial");
        OpenedLink opened;
        emu::GatewayEmulator& emulator = opened.emulator;
        emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT"));
        ASSERT_TRUE(opened.open(overTelnet));
        Link& link = opened.link;
        KeepAlive keepAlive(link);
        int disconnects = 0;
        probeNow(keepAlive, link, disconnects);
        ASSERT_TRUE(waitFor([&] { return emulator.receivedCommands().contains("AT"); }, 5000));

        // Disconnect as the command does: the probe first, then the link.
        QElapsedTimer t;
        t.start();
        keepAlive.stopProbe();
        if (overTelnet) {
            opened.connector.closeClient();
        } else {
            link.record().handle->close();
            link.releasePort();
        }
        link.setConnected(false);
        EXPECT_LT(t.elapsed(), 1500);
        EXPECT_FALSE(keepAlive.probing());
        sleepProcessing(200);
        EXPECT_EQ(disconnects, 0) << "a stopped probe gives no verdict";
    }
}

TEST(KeepAliveSharing, APageLoadDuringTheProbeGetsItsOwnAnswer)
{
    // The probe's answer comes late, yet within its own read: on a serial
    // line a pause longer than the port's read time-out is silence.
    const struct {
        bool overTelnet;
        int answerPauseMs;
    } cases[] = {{false, 150}, {true, 600}};
    for (const auto& [overTelnet, answerPauseMs] : cases) {
        SCOPED_TRACE(overTelnet ? "Telnet" : "serial");
        OpenedLink opened;
        emu::GatewayEmulator& emulator = opened.emulator;
        emulator.addFault(emu::FaultKind::Slow, emu::CommandPattern::exact("AT"), answerPauseMs);
        emulator.setRegister("S70", "10.0.0.7");
        ASSERT_TRUE(opened.open(overTelnet));
        Link& link = opened.link;
        if (!overTelnet)
            SerialTransport::setCommTimeouts(link.record());
        KeepAlive keepAlive(link);
        int disconnects = 0;
        probeNow(keepAlive, link, disconnects);
        ASSERT_TRUE(waitFor([&] { return emulator.receivedCommands().contains("AT"); }, 5000));

        QByteArray answer;
        const QByteArray result = link.sendCommand("AT&V\r\n", answer, 4096);
        EXPECT_TRUE(result.contains("S70=10.0.0.7")) << answer.constData();
        EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"AT", "AT&V"}));
        waitFor([&] { return !keepAlive.probing(); }, 5000);
        EXPECT_EQ(disconnects, 0);
    }
}

// Two workers that take the link back as soon as they let it go, and the
// window asking for it between their exchanges: the window's exchange comes
// next, whoever else is waiting. Exchanges shorter and longer than a
// worker's pause between its steps.
class LinkHandOver : public ::testing::TestWithParam<int>
{
};

TEST_P(LinkHandOver, TheWindowWaitsForNoMoreThanTheExchangeInProgress)
{
    const int exchangeMs = GetParam();
    Link link;
    QObject window;
    std::atomic<int> begun{0};
    BusyWorker first(link, &window, begun, exchangeMs);
    BusyWorker second(link, &window, begun, exchangeMs);
    ASSERT_TRUE(first.startRun());
    ASSERT_TRUE(second.startRun());
    ASSERT_TRUE(waitFor([&] { return begun >= 2; }, 10000));

    int mostTurnsWaited = 0;
    for (int round = 0; round < 12; ++round) {
        // Ask at a different point of the exchange in progress each time.
        sleepProcessing(exchangeMs * (round % 4) / 4 + 1);
        const int before = begun;
        // Bounded by many exchanges, so a window that is passed over fails
        // here instead of waiting out the link's own bound.
        const Link::Hold hold(link, 20 * exchangeMs + 2000);
        ASSERT_TRUE(hold) << "round " << round;
        // The exchange in progress may have counted itself only now.
        mostTurnsWaited = qMax(mostTurnsWaited, begun - before);
    }
    EXPECT_LE(mostTurnsWaited, 1);
    first.stop();
    second.stop();
}

INSTANTIATE_TEST_SUITE_P(ExchangeLength, LinkHandOver, ::testing::Values(20, 300),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Exchange" + std::to_string(info.param) + "ms";
                         });
