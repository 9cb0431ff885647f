// The link's reader reading off the answer to a command an act left unread:
// the answer ends at its result line wherever that stands in what came, and
// whoever asked hears whether it ended with "OK". Once it has ended there,
// the read-off ends at the link's own quiet after an answer: a line the
// gateway prints right after it is still read off, one it prints later is
// the next read's.

#include "link/link.h"
#include "platform/waits.h"
#include "support/ptylink.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Far longer than any case takes: a read-off that waits for it has missed
// the answer's end.
constexpr int kFirstTextMs = 60000;
// The quiet that ends a rest which is no whole answer.
const qint64 kRestQuietMs = rz::RestReadOff{}.quietMs;

struct AnswerCase {
    const char* name;
    // What the gateway sends, piece by piece, `pauseMs` apart.
    QList<QByteArray> pieces;
    int pauseMs;
    bool ok;
};

void PrintTo(const AnswerCase& answer, std::ostream* os)
{
    *os << answer.name;
}

class RestReaderAnswer : public ::testing::TestWithParam<AnswerCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(useSerialLine(link, pty));
    }
    // A whole answer read off, with its end told.
    rz::RestReadOff answerReadOff()
    {
        rz::RestReadOff rest = link.answerRest();
        rest.firstTextMs = kFirstTextMs;
        rest.answered = [this](bool ok) {
            this->ok = ok;
            told = true;
        };
        return rest;
    }
    PtyPair pty;
    rz::Link link;
    std::atomic<bool> told{false};
    std::atomic<bool> ok{false};
};

const AnswerCase kAnswers[] = {
    {"OkAlone", {"\r\nOK\r\n"}, 0, true},
    {"OkWithAnEchoAfterItInOneRead", {"AT!M3=RECORD\r\n\r\nOK\r\n\r\n"}, 0, true},
    {"EchoThenOkLater", {"AT!M3=RECORD\r\n", "\r\nOK\r\n"}, 400, true},
    {"OkThenALineOfTheGatewaysOwn", {"\r\nOK\r\nRING\r\n"}, 0, true},
    {"OkThenALineOfTheGatewaysOwnAMomentLater", {"\r\nOK\r\n", "RING\r\n"}, 50, true},
    {"OkAfterALongLine", {QByteArray(300, 'v') + "\r\n", "\r\nOK\r\n\r\n"}, 100, true},
    {"OkSplitAcrossReads", {"\r\nO", "K\r\n\r\n"}, 300, true},
    {"Error", {"\r\nERROR\r\n\r\n"}, 0, false},
    // The first result line is the answer's own: a line after it is not.
    {"OkThenAnotherResultLine", {"\r\nOK\r\n\r\nERROR\r\n"}, 0, true},
    {"ErrorThenAnotherResultLine", {"\r\nERROR\r\n\r\nOK\r\n"}, 0, false},
    {"OkOnlyInsideALine", {"AT!OK=1\r\n", "\r\nERROR\r\n"}, 100, false},
};

} // namespace

TEST_P(RestReaderAnswer, EndsAtTheResultLineAndTellsWhetherItWasOk)
{
    QElapsedTimer running;
    running.start();
    link.readOffRest(answerReadOff());
    // How long after the piece before it the last piece went out.
    QElapsedTimer sincePiece;
    qint64 lastGapMs = 0;
    for (const QByteArray& piece : GetParam().pieces) {
        if (sincePiece.isValid())
            lastGapMs = sincePiece.elapsed();
        pty.write(piece);
        sincePiece.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().pauseMs));
    }
    // The quiet after the answer ends it, long before the answer's own wait.
    ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, kFirstTextMs / 2));
    EXPECT_LT(running.elapsed(), kFirstTextMs / 2);
    EXPECT_TRUE(told);
    EXPECT_EQ(ok, GetParam().ok);
    // Nothing of it is left for the next read, a line printed within the
    // link's quiet after the result line included. (A test gateway held up
    // past that quiet by a loaded machine printed its line later.)
    const QByteArray left = link.transport().readFor(4096, 300);
    if (lastGapMs < link.transport().answerEndQuietMs()) {
        EXPECT_EQ(left.toStdString(), "") << "after " << lastGapMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RestReaderAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// The result line ends the answer: the read-off waits only the link's own
// quiet after an answer, not a flat second, and what the gateway prints
// after that is the next read's.
TEST_F(RestReaderAnswer, AnAnswerEndedAtItsResultLineEndsAtTheLinksQuietAfterAnAnswer)
{
    for (const QByteArray& result : {QByteArray("\r\nOK\r\n"), QByteArray("\r\nERROR\r\n")}) {
        SCOPED_TRACE(result.trimmed().toStdString());
        told = false;
        link.readOffRest(answerReadOff());
        pty.write(result);
        QElapsedTimer sinceResult;
        sinceResult.start();
        ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 5000));
        EXPECT_LT(sinceResult.elapsed(), kRestQuietMs)
            << "the read-off waited a rest's quiet after the result";
        EXPECT_TRUE(told);
        EXPECT_EQ(ok, result.contains("OK"));
        pty.write("RING\r\n");
        EXPECT_EQ(link.transport().readFor(4096, 1000).toStdString(), "RING\r\n");
    }
}

TEST_F(RestReaderAnswer, AnAnswerThatNeverComesIsToldNotOkAfterItsWait)
{
    rz::RestReadOff rest = answerReadOff();
    rest.firstTextMs = 1500;
    link.readOffRest(rest);
    ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 20000));
    EXPECT_TRUE(told);
    EXPECT_FALSE(ok);
}

// The link closing drops what is still to be read off; whoever waits for an
// answer's end hears it never came, the rests queued behind the one being
// read included.
TEST_F(RestReaderAnswer, ADroppedAnswerIsToldNotOk)
{
    std::atomic<int> toldLater{0};
    link.readOffRest(answerReadOff());
    rz::RestReadOff later = link.answerRest();
    later.answered = [&](bool laterOk) { toldLater = laterOk ? 2 : 1; };
    link.readOffRest(later);
    ASSERT_TRUE(link.readingOff());
    link.stopReadingOff();
    ASSERT_TRUE(rz::waitFor([&] { return told && toldLater != 0; }, 5000));
    EXPECT_FALSE(ok);
    EXPECT_EQ(toldLater, 1);
}

// An answer the act has begun, or the reader finds begun, is read on to its
// result line however long the gateway pauses inside it, past the rest's
// own wait for text; an echo alone is no answer begun, and the read-off
// ends at its wait as before.
TEST_F(RestReaderAnswer, AnAnswerBegunIsReadOnToItsResultLinePastItsWait)
{
    struct Begun {
        const char* name;
        QByteArray head;
        bool readOn;
    };
    const Begun cases[] = {
        {"the echo and half the answer", "AT!RX\r\n\r\nTRACE L2 stopped\r\n", true},
        {"half the answer, no echo", "\r\nTRACE L2 stopped\r\n", true},
        {"the echo alone", "AT!RX\r\n", false},
    };
    const QByteArray rest = "TRACE L3 stopped\r\n\r\nOK\r\n";
    for (const Begun& c : cases) {
        SCOPED_TRACE(c.name);
        told = false;
        ok = false;
        ASSERT_EQ(link.commWrite("AT!RX\r"), 6);
        ASSERT_EQ(pty.read(300), "AT!RX\r");
        rz::RestReadOff answer = answerReadOff();
        answer.firstTextMs = 500;
        link.readOffRest(answer);
        pty.write(c.head);
        // Far past the rest's wait and its quiet.
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        pty.write(rest);
        ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 20000));
        EXPECT_TRUE(told);
        EXPECT_EQ(ok, c.readOn);
        EXPECT_EQ(link.transport().readFor(4096, 500).toStdString(), c.readOn ? "" : rest.toStdString());
    }
}

// A step that waits for its answer's result line: an echo and a pause past
// the line's quiet do not end that answer, so the next step goes out only
// after the result line, or once the step's own bound has passed.
TEST_F(RestReaderAnswer, AStepWaitingForItsResultLineWritesTheNextOnlyAfterIt)
{
    const QByteArray stop = "\r\n\r\n";
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "never confirmed");
        told = false;
        rz::RestReadOff rest = answerReadOff();
        // As a recording's end is waited for: no longer than its time.
        rest.firstTextMs = confirmed ? kFirstTextMs : 1500;
        // The second Stop brings only its echo: the answer read is the first's.
        rest.steps = {{stop, 0, rest.firstTextMs}, {stop, 0, 0, false}};
        link.readOffRest(rest);
        EXPECT_EQ(pty.read(300).toStdString(), stop.toStdString());
        pty.write(stop);
        EXPECT_EQ(pty.read(1000).toStdString(), "") << "the next step went out after the echo";
        if (confirmed)
            pty.write("\r\nOK\r\n");
        EXPECT_EQ(pty.read(1500).toStdString(), stop.toStdString());
        pty.write(stop);
        ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 10000));
        EXPECT_TRUE(told);
        EXPECT_EQ(ok, confirmed);
    }
}

// A key typed in the Terminal ends the read-off at once; whoever waits to
// hear how the answer ends hears it from the text read after the key,
// whoever reads it. Closing the link ends that wait: never confirmed.
TEST_F(RestReaderAnswer, AKeyHandsTheAnswerOnToTheTextReadAfterIt)
{
    for (const QByteArray& result : {QByteArray("\r\nOK\r\n"), QByteArray("\r\nERROR\r\n")}) {
        SCOPED_TRACE(result.trimmed().toStdString());
        told = false;
        link.readOffRest(answerReadOff());
        pty.write("AT!M3=ERASE\r\n");
        EXPECT_EQ(pty.read(300).toStdString(), "");
        EXPECT_EQ(link.sendTerminalKey('A'), rz::Link::KeySent::Sent);
        EXPECT_FALSE(link.readingOff());
        EXPECT_EQ(pty.read(300).toStdString(), "A");
        pty.write("A");
        EXPECT_EQ(link.commRead(4096).toStdString(), "A");
        EXPECT_FALSE(told) << "told before the gateway's answer came";
        pty.write(result);
        ASSERT_TRUE(rz::waitFor([&] { return !link.commRead(4096).isEmpty() || told; }, 3000));
        EXPECT_TRUE(told);
        EXPECT_EQ(ok, result.contains("OK"));
    }
    told = false;
    link.readOffRest(answerReadOff());
    ASSERT_EQ(link.sendTerminalKey('A'), rz::Link::KeySent::Sent);
    link.stopReadingOff();
    EXPECT_TRUE(told);
    EXPECT_FALSE(ok);
}
