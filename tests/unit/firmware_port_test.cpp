#include "firmware/serial/porterrors.h"
#include "firmware/serial/portlogfile.h"
#include "firmware/serial/serialloaderport.h"
#include "firmware_support.h"
#include "platform/userfolders.h"
#include "support/ptypair.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using rz::SerialLoaderPort;

namespace
{

class FirmwarePort : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(dir.isValid());
        port.timing.scale = firmwareTestTimeScale;
        port.logName = logPath().toStdString();
        ASSERT_TRUE(port.openLog(nullptr, SerialLoaderPort::ModeAt));
        ASSERT_TRUE(port.open(pty.slavePath().toStdString(), 57600));
    }

    QString logPath() const { return dir.filePath("port.log"); }
    QByteArray log()
    {
        port.closeAll();
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Plays the unit: waits until `expected` came from the port, then answers.
    QByteArray unitAnswers(const QByteArray& expected, const QByteArray& answer)
    {
        QByteArray got;
        QDeadlineTimer deadline(5000);
        while (!got.contains(expected) && !deadline.hasExpired())
            got += pty.read(10);
        EXPECT_TRUE(got.contains(expected)) << got.toStdString();
        pty.write(answer);
        return got;
    }

    PtyPair pty;
    QTemporaryDir dir;
    SerialLoaderPort port;
};

} // namespace

TEST_F(FirmwarePort, TimeoutSettingsGiveEachValue)
{
    const struct {
        int setting;
        int value;
    } cases[] = {{0, 200}, {100, 5100}, {500, 5500}, {10000, 15000}};
    for (const auto& c : cases) {
        port.setTimeout(c.setting);
        EXPECT_EQ(port.timeoutValue(), c.value) << c.setting;
        EXPECT_EQ(port.timeoutMs, c.setting);
    }
}

TEST_F(FirmwarePort, AtEchoChecks)
{
    const struct {
        const char* name;
        QByteArray answer;
        bool ok;
        int error;
        QByteArray logged;
    } cases[] = {
        {"plain echo", "at\r\n", true, 0, "at\r"},
        {"unsolicited line first", "*Alarm 3\r\nat\r\n", true, 0, "<*Alarm 3\r\n>at\r"},
        {"echo after an earlier answer's line end", "\r\nat\r\n", true, 0, "at\r"},
        {"wrong printable character", "ax\r\n", false, rz::ErrWrongEcho, "ax"},
        // Line ends alone never make an echo: the check must not count them as one.
        {"only line ends", QByteArray(600, '\n'), false, rz::ErrReadTimeout, "Error: (8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.mode = SerialLoaderPort::ModeAt;
        port.lastError = 0;
        auto sent = std::async(std::launch::async, [&] { return port.writeEcho("at\r"); });
        unitAnswers("at\r", c.answer);
        EXPECT_EQ(sent.get(), c.ok);
        EXPECT_EQ(port.lastError, c.error);
        pty.read(50);
    }
    const QByteArray written = log();
    for (const auto& c : cases)
        EXPECT_TRUE(written.contains(c.logged)) << c.name;
    EXPECT_TRUE(written.contains("Error: (9) Error while reading unit (wrong echo). [15]\n"));
}

TEST_F(FirmwarePort, AtCommandIsSentAgainOnError)
{
    const struct {
        QList<QByteArray> answers;
        bool ok;
        int error;
    } cases[] = {
        {{"ERROR", "ERROR", "OK"}, true, 0},
        {{"ERROR", "ERROR", "ERROR"}, false, rz::ErrRefused},
        {{"Gateway ready", "OK"}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.join(',').toStdString());
        port.mode = SerialLoaderPort::ModeAt;
        port.lastError = 0;
        auto sent = std::async(std::launch::async, [&] { return port.sendCommand("at\r"); });
        bool sending = true; // the first sending, and one after every "ERROR"
        for (const QByteArray& answer : c.answers) {
            if (sending)
                unitAnswers("at\r", "at\r\n\r\n" + answer + "\r\n");
            else
                pty.write(answer + "\r\n");
            sending = answer.startsWith("ERROR");
        }
        EXPECT_EQ(sent.get(), c.ok);
        EXPECT_EQ(port.lastError, c.error);
        EXPECT_TRUE(pty.read(100).isEmpty()) << "no further sending";
    }
}

TEST_F(FirmwarePort, BootCommandAnswers)
{
    const struct {
        QList<QByteArray> answers; // one per sending of the command
        bool ok;
        int error;
    } cases[] = {
        {{"R", "R", "R", "."}, true, 0},
        {{"R", "R", "R", "R"}, false, rz::ErrRepeated},
        {{"X"}, false, rz::ErrRefused},
        {{"Boot: Ready\r\n."}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.join(',').toStdString());
        port.mode = SerialLoaderPort::ModeBoot;
        port.lastError = 0;
        auto sent = std::async(std::launch::async, [&] { return port.sendCommand(":00000005FB"); });
        for (const QByteArray& answer : c.answers)
            EXPECT_EQ(unitAnswers(":00000005FB", answer + "\r\n"), ":00000005FB");
        EXPECT_EQ(sent.get(), c.ok);
        EXPECT_EQ(port.lastError, c.error);
        EXPECT_TRUE(pty.read(100).isEmpty()) << "no further sending";
    }
    const QByteArray written = log();
    EXPECT_TRUE(written.contains("Error: (10) Repeated error. [27]\n"));
    EXPECT_TRUE(written.contains("Error: (11) Command was refused. [26]\n"));
}

TEST_F(FirmwarePort, AtSendGivesUpAfterThreeResends)
{
    port.mode = SerialLoaderPort::ModeAt;
    auto sent = std::async(std::launch::async, [&] { return port.send("at\r"); });
    for (int attempt = 0; attempt < 4; ++attempt)
        unitAnswers("at\r", "x");
    EXPECT_FALSE(sent.get());
    EXPECT_EQ(port.lastError, rz::ErrRepeated);
    EXPECT_TRUE(log().contains("Error: (10) Repeated error. [19]\n"));
}

TEST_F(FirmwarePort, LineLengthLimit)
{
    const struct {
        int length;
        bool ok;
    } cases[] = {{510, true}, {511, false}};
    for (const auto& c : cases) {
        port.lastError = 0;
        pty.write(QByteArray(c.length, 'a') + "\r\n");
        std::string line;
        EXPECT_EQ(port.readLine(line, 510, true), c.ok) << c.length;
        if (c.ok)
            EXPECT_EQ(line.size(), size_t(c.length));
        else
            EXPECT_EQ(port.lastError, rz::ErrRead);
    }
}

TEST_F(FirmwarePort, NoModeSendsNothingAndFails)
{
    port.mode = SerialLoaderPort::ModeNone;
    EXPECT_FALSE(port.send("at\r"));
    EXPECT_EQ(port.lastError, rz::ErrPortMode);
    EXPECT_FALSE(port.sendCommand("at\r"));
    EXPECT_EQ(port.lastError, rz::ErrPortMode);
    EXPECT_TRUE(pty.read(100).isEmpty());
}

TEST_F(FirmwarePort, ClosingAClosedPortFails)
{
    EXPECT_TRUE(port.close());
    EXPECT_FALSE(port.close());
    EXPECT_EQ(port.lastError, rz::ErrPortClosed);
    EXPECT_TRUE(port.openLog(nullptr, SerialLoaderPort::ModeBoot));
    ASSERT_TRUE(port.open(pty.slavePath().toStdString(), 57600));
    EXPECT_FALSE(port.openLog(nullptr, SerialLoaderPort::ModeBoot))
        << "the log changes only while the port is closed";
    EXPECT_EQ(port.lastError, rz::ErrPortOpen);
}

TEST_F(FirmwarePort, TheLogStopsAtItsLimitAndSaysSo)
{
    port.logLimit = 100;
    for (int i = 0; i < 30; ++i)
        port.logText(QByteArray::number(i % 10).repeated(10).toStdString());
    port.logChar('x');
    port.logError(23);
    QByteArray expected;
    for (int i = 0; i < 10; ++i)
        expected += QByteArray::number(i).repeated(10);
    EXPECT_EQ(log(),
              expected + "\r\nLog stopped: it reached 100 bytes; nothing more of this run is written.\r\n");
}

namespace
{

// A unit that never echoes but keeps talking at its own pace, from the
// moment the tool has written its text until it is stopped.
struct TalkingUnit {
    const char* name;
    QByteArray chunk;
    int everyMs; // unscaled
};

void PrintTo(const TalkingUnit& unit, std::ostream* os)
{
    *os << unit.name;
}

const TalkingUnit kTalkingUnits[] = {
    // Lines as long as a line may be, one after another without end.
    {"StarLinesWithoutEnd", "*" + QByteArray(507, 'z') + "\r\n", 1000},
    {"ALineEndNowAndThen", "\n", 5000},
};

// Waits read 4 % of their real time here: the bound of one answer is 880 ms,
// and a read ends after 440 ms without a byte. A unit's talk that a busy
// machine holds back for less than that is still talk.
constexpr double kTalkScale = 0.04;
// Past this a wait counts as unbounded; the test then stops it.
constexpr auto kHangLimit = std::chrono::seconds(15);

// What the tool wrote to the unit, and when (ms since the call began).
struct Written {
    qint64 atMs;
    QByteArray bytes;
};

class FirmwarePortTalking : public FirmwarePort
{
  protected:
    // Runs `call` while `unit` talks; its result and how long it took.
    // What the tool writes meanwhile is in `written`.
    std::pair<bool, qint64> whileTalking(const TalkingUnit& unit, const QByteArray& awaited,
                                         const std::function<bool()>& call)
    {
        port.timing.scale = kTalkScale;
        std::atomic<bool> talking = true;
        std::atomic<bool> heard = false;
        QElapsedTimer clock;
        clock.start();
        std::mutex writtenMutex;
        written.clear();
        std::thread listener([&] {
            QByteArray got;
            while (talking) {
                const QByteArray bytes = pty.read(5);
                if (bytes.isEmpty())
                    continue;
                {
                    const std::lock_guard lock(writtenMutex);
                    written.append({clock.elapsed(), bytes});
                }
                got += bytes;
                if (got.contains(awaited))
                    heard = true;
            }
        });
        std::thread peer([&] {
            while (talking && !heard)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto pace = std::chrono::milliseconds(int(unit.everyMs * kTalkScale));
            while (talking) {
                pty.write(unit.chunk);
                std::this_thread::sleep_for(pace);
            }
        });
        clock.restart();
        auto done = std::async(std::launch::async, call);
        if (done.wait_for(kHangLimit) == std::future_status::timeout)
            port.requestStop();
        const bool result = done.get();
        const qint64 ms = clock.elapsed();
        talking = false;
        peer.join();
        listener.join();
        return {result, ms};
    }
    // The bound of one answer at the port's time-out setting of 500.
    static qint64 answerBoundMs() { return qint64(4 * 5500 * kTalkScale); }
    // The longest `waits` bounded waits in a row may take: a wait ends a few
    // scheduling delays after its bound, also on a busy machine, and the
    // pauses between resends are short; a wait that runs on for more than
    // half a bound fails.
    static qint64 withinBoundsMs(int waits) { return waits * answerBoundMs() + answerBoundMs() / 2; }
    // One wait of several in a row: it ends at its bound, but a busy machine
    // may hold the waiting thread back now and then (half a second was seen
    // beside a CPU hog on every core), never for a whole bound. A wait that
    // the unit's talk keeps going, or that only its bytes end (2.5 s of star
    // lines), runs on far longer.
    static qint64 oneWaitLimitMs() { return 2 * answerBoundMs(); }

    QList<Written> written;
};

// The tool's sendings in what it wrote, each one of `texts` (the first that
// fits), each at the time its first byte came; one read may bring several.
QList<Written> sendingsOf(const QList<Written>& written, const QList<QByteArray>& texts)
{
    QList<Written> sendings;
    QByteArray rest;
    qint64 restAt = 0;
    for (const Written& w : written) {
        if (rest.isEmpty())
            restAt = w.atMs;
        rest += w.bytes;
        for (bool found = true; found && !rest.isEmpty();) {
            found = false;
            for (const QByteArray& text : texts) {
                if (rest.startsWith(text)) {
                    sendings.append({restAt, text});
                    rest.remove(0, text.size());
                    restAt = w.atMs;
                    found = true;
                    break;
                }
            }
        }
    }
    if (!rest.isEmpty())
        sendings.append({restAt, rest});
    return sendings;
}

class FirmwarePortTalkingUnit : public FirmwarePortTalking, public ::testing::WithParamInterface<TalkingUnit>
{
};

} // namespace

TEST_P(FirmwarePortTalkingUnit, TheEchoCheckEndsWithinTheBoundOfAnAnswer)
{
    port.mode = SerialLoaderPort::ModeAt;
    const auto [echoed, ms] = whileTalking(GetParam(), "at\r", [this] { return port.writeEcho("at\r"); });
    EXPECT_FALSE(echoed);
    EXPECT_EQ(port.lastError, rz::ErrReadTimeout);
    // The whole echo is one wait.
    EXPECT_LT(ms, withinBoundsMs(1));
    EXPECT_TRUE(log().contains("Wait ended: the unit kept sending without the awaited answer."));
}

TEST_P(FirmwarePortTalkingUnit, ASendEndsAfterItsResendsEachWithinItsBound)
{
    port.mode = SerialLoaderPort::ModeAt;
    const auto [sent, ms] = whileTalking(GetParam(), "at\r", [this] { return port.send("at\r"); });
    EXPECT_FALSE(sent);
    EXPECT_EQ(port.lastError, rz::ErrRepeated);
    // Four sendings of the text and three of a carriage return between them.
    const QList<Written> sendings = sendingsOf(written, {"at\r", "\r"});
    QList<QByteArray> texts;
    for (const Written& sending : sendings)
        texts.append(sending.bytes);
    EXPECT_EQ(texts, (QList<QByteArray>{"at\r", "\r", "at\r", "\r", "at\r", "\r", "at\r"}));
    // Each is followed by one bounded wait: the next sending, or the send's
    // end after the last, comes within its bound. Each wait is held to a
    // limit of its own, so a busy machine's delays do not add up against
    // one margin.
    QString times;
    for (const Written& sending : sendings)
        times += QString::number(sending.atMs) + " ";
    for (qsizetype i = 0; i < sendings.size(); ++i) {
        const qint64 waitEnd = i + 1 < sendings.size() ? sendings[i + 1].atMs : ms;
        EXPECT_LT(waitEnd - sendings[i].atMs, oneWaitLimitMs())
            << "the wait after sending " << i << "; the sendings at " << times.toStdString()
            << "ms, the end at " << ms << " ms";
    }
    EXPECT_TRUE(log().contains("Error: (10) Repeated error. [19]\n"));
}

// The answer to the report record comes a character at a time, never a
// whole line: the read of that line ends within the bound of an answer.
TEST_F(FirmwarePortTalking, TheBootTestEndsWithinItsBoundsAgainstAUnitThatDribbles)
{
    ASSERT_TRUE(port.close());
    port.mode = SerialLoaderPort::ModeBoot;
    const std::string path = pty.slavePath().toStdString();
    const TalkingUnit dribbler{"ACharacterNowAndThen", "z", 5000};
    const auto [found, ms] =
        whileTalking(dribbler, ":00000012EE", [this, path] { return port.testPort(path); });
    EXPECT_FALSE(found);
    EXPECT_EQ(port.lastError, rz::ErrNoResponse);
    // The wait for an "AT" line, which ends when nothing comes for a read's
    // time-out (half a bound), then the wait for the answer to the report record.
    EXPECT_LT(ms, answerBoundMs() / 2 + withinBoundsMs(1));
}

INSTANTIATE_TEST_SUITE_P(Units, FirmwarePortTalkingUnit, ::testing::ValuesIn(kTalkingUnits),
                         [](const ::testing::TestParamInfo<TalkingUnit>& info) {
                             return std::string(info.param.name);
                         });

TEST(FirmwarePortErrors, TextsByNumber)
{
    EXPECT_STREQ(rz::portErrorText(3), "Port can't be open (blocked or open by another application).");
    EXPECT_STREQ(rz::portErrorText(14), "File can't be open");
    EXPECT_STREQ(rz::portErrorText(0), "Unknown error.");
    EXPECT_STREQ(rz::portErrorText(15), "Unknown error.");
    EXPECT_STREQ(rz::portErrorText(-1), "Unknown error.");
}

TEST(FirmwarePortLog, LivesInTheUserDataFolderForItsOwnerOnly)
{
    QTemporaryDir roots;
    ASSERT_TRUE(roots.isValid());
    rz::setUserFolderRootsForTest(roots.filePath("docs"), roots.filePath("data"));
    const QString path = QString::fromStdString(rz::defaultPortLogPath());
    EXPECT_EQ(path, roots.filePath("data") + "/Vozizorad/Radozir/V_2.0/Q6wd-com.log");

    // An older, more open file of the same name is closed to others too.
    QFile::remove(path);
    for (bool truncate : {true, false}) {
        std::FILE* file = rz::openPortLog(path.toStdString(), truncate);
        ASSERT_NE(file, nullptr);
        std::fputs(truncate ? "first " : "second", file);
        std::fclose(file);
        ::chmod(path.toLocal8Bit().constData(), 0644);
    }
    std::FILE* file = rz::openPortLog(path.toStdString(), false);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    struct stat info {
    };
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "first second");
    rz::setUserFolderRootsForTest({}, {});
}
