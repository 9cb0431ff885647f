// The far end ending the link, each link type in its own way, at the
// numbers the program ships: a Telnet peer closes its socket, a serial
// adapter is unplugged, the call behind a dial-up modem or an ISDN terminal
// adapter drops (the modem says NO CARRIER and answers "AT" itself from
// then on). Each one ends the link as the gateway's hang-up: a reader
// stops at once and the operator is told so, a page's Load or Save fails
// without a word to the modem, and an idle link takes the lost-link road.
// A recording's erase wait and countdown, and an erase whose answer the
// link's reader reads since its page was left, end with the call as the
// readers do.
// (The listings: monitor_hangup_test.)

#include "emulator/faultrule.h"
#include "emulator/voicestore.h"
#include "link/keepalive.h"
#include "linkroads_fixture.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "monitor/monitorlabels.h"
#include "pages/voice/voicepage.h"
#include "platform/waits.h"
#include "shell/topics.h"
#include "voice/voicerecordworkers.h"
#include "widgets/spinedit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace rz;

namespace
{

// The CPU time of the whole process, in milliseconds.
qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Lets the window run for `ms` without spinning.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class FarEndTest : public LinkRoadTest
{
  protected:
    bool connected() { return program->link.record().connected; }
    MainWindow& main() { return program->mainWindow(); }
    QStringList promptsSince(qsizetype from)
    {
        QStringList texts;
        for (qsizetype i = from; i < prompts->prompts().size(); ++i)
            if (prompts->prompts().at(i).kind == PromptScript::Prompt::Message)
                texts << prompts->prompts().at(i).text;
        return texts;
    }
    QString labelText(int n) { return QString::fromLatin1(program->shell.state().labels[n]); }
};

enum class Reader { Terminal, Tracing, TestCall, OnlineCommands, Diagnostics };

struct ReaderCase {
    const char* name;
    Reader reader;
};

const ReaderCase kReaders[] = {
    {"Terminal", Reader::Terminal},       {"tracing", Reader::Tracing},
    {"test call", Reader::TestCall},      {"online commands", Reader::OnlineCommands},
    {"diagnostics", Reader::Diagnostics},
};

class ReaderHangUpTest : public FarEndTest
{
  protected:
    // Starts `reader` on its page; it then waits for the gateway for good.
    void start(Reader reader)
    {
        switch (reader) {
        case Reader::Terminal:
            jump(topicTerminal);
            ASSERT_TRUE(waitFor([&] { return program->monitor.streamRunning(); }, 5000));
            break;
        case Reader::Tracing:
            emulator.state().monitor().setTrace({});
            jump(TracingPage::topic);
            child<QLineEdit>("edTracFile")->setText(programFolder + "trace.txt");
            press("sbTracStart");
            ASSERT_TRUE(program->monitor.tracing->running());
            break;
        case Reader::TestCall:
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT!SP32=123"));
            jump(TestCallsPage::topic);
            child<QLineEdit>("edFile")->setText(programFolder + "calls.txt");
            child<QLineEdit>("edNumber1")->setText("123");
            press("sbDial");
            ASSERT_TRUE(program->monitor.testCalls->running());
            break;
        case Reader::OnlineCommands:
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("at&g5=ATI"));
            jump(CommandsPage::topic);
            child<QLineEdit>("edCommand")->setText("ATI");
            child<SpinEdit>("seModule")->setValue(5);
            press("sbCommandsStart");
            ASSERT_TRUE(program->monitor.commands->running());
            break;
        case Reader::Diagnostics:
            // The link ends within the pause between the PRI query and its
            // answer.
            emulator.clearReceived();
            jump(26);
            ASSERT_TRUE(program->diagnostics->poller().isRunning());
            ASSERT_TRUE(waitFor([&] { return emulator.receivedCommands().contains("AT&SPR"); }, 5000));
            break;
        }
    }
};

TEST_P(ReaderHangUpTest, AReaderEndsAtOnceAndTheHangUpIsSaid)
{
    connectByRoad();
    for (const ReaderCase& c : kReaders) {
        SCOPED_TRACE(c.name);
        start(c.reader);
        if (HasFatalFailure())
            return;
        idleFor(300);
        const qsizetype messages = prompts->prompts().size();
        const qint64 cpuBefore = processCpuMs();
        QElapsedTimer sinceEnd;
        qint64 endedAfterMs = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (endedAfterMs < 0 && !connected())
                endedAfterMs = sinceEnd.elapsed();
        });
        watch.start(5);
        sinceEnd.start();
        farEndEnds();
        // The window's own waits do not spin here: what the process spends
        // is what the program does with the link gone.
        idleFor(2000);
        watch.stop();
        const qint64 cpuSpent = processCpuMs() - cpuBefore;
        EXPECT_FALSE(connected()) << "the link still counts as open";
        EXPECT_LT(endedAfterMs, 1200) << "the reader waited out a pause of its own";
        EXPECT_LT(cpuSpent, 600) << "a reader that turns without waiting";
        EXPECT_EQ(promptsSince(messages), QStringList{labelText(monitorlabel::HungUp)});
        EXPECT_FALSE(program->monitor.streamRunning());
        EXPECT_FALSE(program->diagnostics->poller().isRunning());
        EXPECT_FALSE(main().action("mDisconnect")->isEnabled());
        EXPECT_EQ(main().statusPanel(1).toStdString(), label(741));
        reconnect();
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ReaderHangUpTest, everyLinkRoadAndCarrier, linkRoadName);

// A GSM module ends a call it was given with a line "NO CARRIER" of its own,
// and the Terminal and the online commands page show module answers as they
// come. Where the modem's port reports the carrier line, the carrier alone
// ends the modem's call: the line is the gateway's text and the link goes
// on. A port without the line has only the modem's words, and the line ends
// the call there.
class GatewaysNoCarrierTest : public FarEndTest
{
  protected:
    // The module is given a voice call nobody takes; true once the reader
    // on the page of `reader` has shown what the gateway said of it.
    bool callEnded(Reader reader)
    {
        switch (reader) {
        case Reader::Terminal:
            jump(topicTerminal);
            if (!waitFor([&] { return program->monitor.streamRunning(); }, 5000))
                return false;
            QTest::keyClicks(program->monitor.terminal, QStringLiteral("at&g5=ATD5550100;"));
            QTest::keyClick(program->monitor.terminal, Qt::Key_Return);
            return waitFor([&] { return program->monitor.terminal->text().contains("NO CARRIER"); }, 3000);
        case Reader::OnlineCommands:
            jump(CommandsPage::topic);
            child<QLineEdit>("edCommand")->setText("ATD5550100;");
            child<SpinEdit>("seModule")->setValue(5);
            press("sbCommandsStart");
            return waitFor([&] { return child<MonitorMemo>("m1")->text().contains("NO CARRIER"); }, 3000);
        case Reader::Tracing:
        case Reader::TestCall:
        case Reader::Diagnostics:
            break;
        }
        return false;
    }
};

TEST_P(GatewaysNoCarrierTest, EndsTheCallOnlyOnAPortWithoutTheCarrierLine)
{
    connectByRoad();
    for (const ReaderCase& c : {kReaders[0], kReaders[3]}) {
        SCOPED_TRACE(c.name);
        const qsizetype messages = prompts->prompts().size();
        const QList<QByteArray> modemCommands = modem.commands();
        const bool shown = callEnded(c.reader);
        if (!carrierReported()) {
            EXPECT_FALSE(shown) << "the line that ended the call was shown as text";
            EXPECT_TRUE(waitFor([&] { return !connected(); }, 3000));
            EXPECT_EQ(promptsSince(messages), QStringList{labelText(monitorlabel::HungUp)});
            reconnect();
            if (HasFatalFailure())
                return;
            continue;
        }
        EXPECT_TRUE(shown);
        // Past a tick of the keep-alive, which would find an ended call.
        idleFor(2500);
        EXPECT_TRUE(connected());
        EXPECT_EQ(promptsSince(messages), QStringList());
        EXPECT_TRUE(modem.online());
        EXPECT_EQ(modem.commands(), modemCommands) << "the modem was given the gateway's commands";
        // The gateway answers the next command itself.
        jump(30);
        const QByteArray answer = ati3();
        EXPECT_TRUE(answer.contains("\r\nOK\r\n")) << answer.constData();
        EXPECT_TRUE(connected());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, GatewaysNoCarrierTest, everyModemRoad, linkRoadName);

// A recording: the erase wait and the countdown (on the dial-up link the
// page's workers, elsewhere the page's own timer) read the link until the
// gateway's OK. The far end's end under either ends it at once, with the
// words of the readers, and nothing calls it recorded.
class RecordingHangUpTest : public FarEndTest
{
  protected:
    QString statusText() { return child<QLabel>("lbVoiceStatus")->text(); }
    bool workersRunning()
    {
        return program->voicePage->findChild<DeleteVoiceWorker*>()->isRunning() ||
               program->voicePage->findChild<RecordVoiceWorker*>()->isRunning();
    }
    // What the page shows once the recording ended with the call.
    void expectEndedWithTheCall(qsizetype messages)
    {
        EXPECT_EQ(promptsSince(messages), QStringList{labelText(monitorlabel::HungUp)});
        EXPECT_FALSE(connected());
        EXPECT_FALSE(workersRunning());
        EXPECT_FALSE(program->voicePage->recording());
        // The status says how it ended.
        EXPECT_EQ(statusText().toStdString(), labelText(monitorlabel::HungUp).toStdString());
        EXPECT_TRUE(child<QLabel>("lbVoiceTime")->text().isEmpty());
        EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
    }
};

TEST_P(RecordingHangUpTest, TheEraseWaitAndTheCountdownEndAtOnceWithTheCall)
{
    const int voiceTopic = VoicePage::description.topic;
    // In the erase wait: the gateway's flash takes a minute.
    connectByRoad();
    emulator.voice().setEraseTime(60000);
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(2);
    qsizetype messages = prompts->prompts().size();
    QElapsedTimer sinceDrop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceDrop.isValid() && emulator.receivedCommands().contains("AT!M2=ERASE")) {
            sinceDrop.start();
            farEndEnds();
        }
    });
    watch.start(5);
    press("sbVoiceDial");
    watch.stop();
    ASSERT_TRUE(sinceDrop.isValid()) << "the erase never began";
    EXPECT_LT(sinceDrop.elapsed(), 3000) << "the erase wait outlived the call";
    expectEndedWithTheCall(messages);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());

    // In the countdown: the gateway records for a minute.
    reconnect();
    ASSERT_FALSE(HasFatalFailure());
    emulator.voice().setEraseTime(200);
    emulator.voice().setRecordTime(60000);
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    press("sbVoiceDial");
    ASSERT_TRUE(emulator.waitForCommand("AT!M3=RECORD", 5000));
    ASSERT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled());
    idleFor(1000);
    messages = prompts->prompts().size();
    sinceDrop.start();
    farEndEnds();
    EXPECT_TRUE(waitFor([&] { return prompts->prompts().size() > messages; }, 5000));
    EXPECT_LT(sinceDrop.elapsed(), 3000) << "the countdown outlived the call";
    idleFor(500);
    expectEndedWithTheCall(messages);
}

// The page left during the erase hands the erase's answer to the link's
// reader; the far end ending the link then is said as it is in the page's
// own wait, once, and the page tells it on return.
TEST_P(RecordingHangUpTest, TheFarEndDuringAnEraseLeftToTheReaderIsSaid)
{
    const int voiceTopic = VoicePage::description.topic;
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    emulator.voice().setEraseTime(60000);
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(4);
    const qsizetype messages = prompts->prompts().size();
    QElapsedTimer sinceLeave;
    QElapsedTimer sinceDrop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceLeave.isValid() && emulator.receivedCommands().contains("AT!M4=ERASE")) {
            sinceLeave.start();
            jump(30);
        } else if (sinceLeave.isValid() && !sinceDrop.isValid() && sinceLeave.elapsed() >= 500) {
            EXPECT_TRUE(program->link.readingOff()) << "the erase's answer is not the reader's";
            sinceDrop.start();
            farEndEnds();
        }
    });
    watch.start(5);
    press("sbVoiceDial");
    ASSERT_TRUE(waitFor([&] { return prompts->prompts().size() > messages; }, 5000));
    watch.stop();
    ASSERT_TRUE(sinceDrop.isValid()) << "the far end never ended the link";
    EXPECT_LT(sinceDrop.elapsed(), 3000) << "the erase's read-off outlived the call";
    idleFor(500);
    EXPECT_FALSE(program->link.readingOff());
    EXPECT_FALSE(emulator.receivedCommands().contains("AT!M4=RECORD"));
    jump(voiceTopic);
    expectEndedWithTheCall(messages);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordingHangUpTest, everyLinkRoadAndCarrier, linkRoadName);

// Behind a modem the gateway's end is the call's end.
class CallEndTest : public FarEndTest
{
  protected:
    // The call drops. The modem says NO CARRIER and is back in command
    // mode at once, or only after it waited `lossMs` for the carrier in
    // vain: then this returns while it still waits.
    void dropTheCall(int lossMs = 0)
    {
        modem.setCarrierLossTime(lossMs);
        modemCommands = modem.commands();
        gatewayCommands = emulator.receivedCommands().size();
        modem.dropCall();
        if (lossMs == 0) {
            ASSERT_TRUE(modem.waitForOnline(false, 5000));
            return;
        }
        ASSERT_TRUE(modem.waitForCarrier(false, 5000));
        ASSERT_TRUE(modem.online()) << "the modem told of the drop before its time";
    }
    // Neither the modem nor the gateway was given anything since the drop.
    void expectNothingSentSinceTheDrop()
    {
        EXPECT_EQ(modem.commands(), modemCommands) << "the modem was given the gateway's commands";
        EXPECT_EQ(emulator.receivedCommands().size(), gatewayCommands);
    }
    KeepAlive& keepAlive() { return program->connect.keepAlive(); }

    QList<QByteArray> modemCommands;
    qsizetype gatewayCommands = 0;
};

TEST_P(CallEndTest, AnIdleLinkEndsWithoutAskingTheModem)
{
    connectByRoad();
    const qsizetype messages = prompts->prompts().size();
    dropTheCall();
    // Within a tick or two of the keep-alive, long before its idle time.
    EXPECT_TRUE(waitFor([&] { return !connected(); }, 6000));
    expectNothingSentSinceTheDrop();
    EXPECT_EQ(prompts->prompts().size(), messages);
    EXPECT_EQ(main().statusPanel(1).toStdString(), label(741));
}

TEST_P(CallEndTest, APageSaveOrLoadFailsWithItsOwnMessageAndTheLinkEnds)
{
    // The Save comes after the modem told of the drop, or while it still
    // waits for the carrier (without the carrier line the program cannot
    // know yet; what it sends then is lost with the call).
    for (const int lossMs : {0, 1500}) {
        SCOPED_TRACE(lossMs);
        reconnect();
        if (HasFatalFailure())
            return;
        jump(18);
        // The page's own road alone, then the keep-alive's.
        keepAlive().timer().stop();
        dropTheCall(lossMs);
        if (HasFatalFailure())
            return;
        child<QLineEdit>("eDate")->setText("05.03.2014");
        child<QLineEdit>("eTime")->setText("09:07:45");
        press("sbDateTimeSave");
        EXPECT_EQ(prompts->lastText().toStdString(), label(56));
        jump(30);
        press("sbSystemLoad");
        EXPECT_TRUE(prompts->lastText().startsWith(labelText(218))) << prompts->lastText().toStdString();
        for (const auto& prompt : prompts->prompts())
            EXPECT_NE(prompt.text.toStdString(), label(66)) << "a save said saved";
        expectNothingSentSinceTheDrop();
        keepAlive().timer().start();
        EXPECT_TRUE(waitFor([&] { return !connected(); }, 6000));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CallEndTest, everyModemRoad, linkRoadName);

// The port read the carrier up at CONNECT and then can no longer read the
// line while the data still flows: the modem's NO CARRIER ends the call
// again, as the gateway's hang-up, and nothing more goes to the modem.
class UnreadableCarrierTest : public CallEndTest
{
  protected:
    void connectAndLoseTheLine()
    {
        connectByRoad();
        ASSERT_TRUE(carrierLine);
        carrierLine->failReading();
        // The call goes on as before.
        const QByteArray answer = ati3();
        ASSERT_TRUE(answer.contains("\r\nOK\r\n")) << answer.constData();
        ASSERT_TRUE(connected());
    }
};

TEST_P(UnreadableCarrierTest, AnIdleLinkEndsWithoutAskingTheModem)
{
    connectAndLoseTheLine();
    ASSERT_FALSE(HasFatalFailure());
    const qsizetype messages = prompts->prompts().size();
    dropTheCall();
    ASSERT_FALSE(HasFatalFailure());
    // Within a tick or two of the keep-alive, long before its idle time.
    EXPECT_TRUE(waitFor([&] { return !connected(); }, 6000));
    expectNothingSentSinceTheDrop();
    EXPECT_EQ(prompts->prompts().size(), messages);
    EXPECT_EQ(main().statusPanel(1).toStdString(), label(741));
}

TEST_P(UnreadableCarrierTest, APageLoadFailsWithItsOwnMessageAndTheLinkEnds)
{
    connectAndLoseTheLine();
    ASSERT_FALSE(HasFatalFailure());
    jump(30);
    // The page's own road alone, then the keep-alive's.
    keepAlive().timer().stop();
    dropTheCall();
    ASSERT_FALSE(HasFatalFailure());
    press("sbSystemLoad");
    EXPECT_TRUE(prompts->lastText().startsWith(labelText(218))) << prompts->lastText().toStdString();
    expectNothingSentSinceTheDrop();
    keepAlive().timer().start();
    EXPECT_TRUE(waitFor([&] { return !connected(); }, 6000));
}

INSTANTIATE_TEST_SUITE_P(Roads, UnreadableCarrierTest,
                         ::testing::Values(LinkRoad::DialUpCarrier, LinkRoad::IsdnCarrier), linkRoadName);

} // namespace
