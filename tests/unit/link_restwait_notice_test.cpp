// A command of the window's thread that waits for the link while its reader
// reads off a rest is told why, with a Cancel: behind a voice message's
// erase at once and for as long as the erase takes, behind the rest of an
// answer after a moment. The Cancel ends the wait and those of the
// command's run, with nothing sent; the window hears when the erase is
// under way and when it is over.
#include "link/link.h"
#include "platform/waits.h"
#include "support/ptylink.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

// The wait for the erase's OK, far longer than any case takes.
constexpr int kEraseWaitMs = 50000;
// A Cancel ends a wait within this.
constexpr qint64 kCancelEndsWithinMs = 1000;

// What the link tells the window.
class WaitUi : public LinkUi
{
  public:
    void showProgress(const QByteArray&) override {}
    void showRestUnderway(RestKind kind, bool underway) override
    {
        underwayTold << qMakePair(kind, underway);
    }
    void showRestWait(RestKind kind, std::function<void()> cancel) override
    {
        told << kind;
        toldAfterMs = sinceStart.elapsed();
        cancel_ = std::move(cancel);
    }
    void endRestWait() override
    {
        ++ended;
        cancel_ = {};
    }
    void cancel()
    {
        if (cancel_)
            cancel_();
    }
    bool waitShown() const { return bool(cancel_); }

    QElapsedTimer sinceStart;
    QList<RestKind> told;
    qint64 toldAfterMs = -1;
    int ended = 0;
    QList<QPair<RestKind, bool>> underwayTold;

  private:
    std::function<void()> cancel_;
};

class RestWaitNotice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(useSerialLine(link, pty));
        link.setUi(&ui);
        ui.sinceStart.start();
    }
    void TearDown() override { link.setUi(nullptr); }
    void readOffAnErase()
    {
        RestReadOff erase = link.answerRest(kEraseWaitMs);
        erase.kind = RestKind::VoiceErase;
        link.readOffRest(erase);
    }
    // Presses the window's Cancel once it is offered; the milliseconds
    // from the Cancel to the end of `command`.
    qint64 cancelWhenOffered(const std::function<void()>& command)
    {
        QElapsedTimer sinceCancel;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sinceCancel.isValid() && ui.waitShown()) {
                sinceCancel.start();
                ui.cancel();
            }
        });
        watch.start(5);
        command();
        watch.stop();
        return sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    }
    qint32 writeCommand() { return link.commWrite("ATI3\r\n"); }

    PtyPair pty;
    Link link;
    WaitUi ui;
};

} // namespace

TEST_F(RestWaitNotice, BehindAnEraseACommandIsToldAtOnceAndItsCancelEndsItsRun)
{
    readOffAnErase();
    {
        const Link::CommandRun run(link);
        qint32 written = -1;
        const qint64 cancelToEndMs = cancelWhenOffered([&] { written = writeCommand(); });
        ASSERT_GE(cancelToEndMs, 0) << "no Cancel was offered";
        EXPECT_LT(cancelToEndMs, kCancelEndsWithinMs);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(ui.told, QList<RestKind>{RestKind::VoiceErase});
        EXPECT_LT(ui.toldAfterMs, kCancelEndsWithinMs) << "told only after a while";
        EXPECT_EQ(ui.ended, 1);
        // The run's next command does not wait for the erase again.
        QElapsedTimer next;
        next.start();
        EXPECT_EQ(writeCommand(), 0);
        EXPECT_LT(next.elapsed(), kCancelEndsWithinMs);
        EXPECT_EQ(ui.told.size(), 1);
    }
    EXPECT_TRUE(pty.read(200).isEmpty()) << "a command went into the erase";
    EXPECT_TRUE(link.readingOff());
    // The erase is over: its OK is the reader's, the next command goes.
    pty.write("\r\nOK\r\n");
    ASSERT_TRUE(waitFor([&] { return !link.readingOff(); }, 5000));
    EXPECT_EQ(writeCommand(), 6);
    EXPECT_EQ(pty.read(500), "ATI3\r\n");
    ASSERT_TRUE(waitFor([&] { return ui.underwayTold.size() >= 2; }, 2000));
    const QList<QPair<RestKind, bool>> underway{{RestKind::VoiceErase, true}, {RestKind::VoiceErase, false}};
    EXPECT_EQ(ui.underwayTold, underway);
}

TEST_F(RestWaitNotice, BehindAnEraseACommandWaitsForItsOkAndThenGoes)
{
    readOffAnErase();
    // The erase ends after a while of quiet.
    QTimer::singleShot(1500, [this] { pty.write("\r\nOK\r\n"); });
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(writeCommand(), 6);
    EXPECT_GE(waited.elapsed(), 1400);
    EXPECT_EQ(pty.read(500), "ATI3\r\n");
    EXPECT_EQ(ui.told, QList<RestKind>{RestKind::VoiceErase});
    EXPECT_EQ(ui.ended, 1);
}

TEST_F(RestWaitNotice, BehindTheRestOfAnAnswerACommandIsToldAfterAMomentAndItsCancelEndsIt)
{
    // An answer still to come, which the reader waits for quietly.
    RestReadOff late = link.answerRest(kEraseWaitMs);
    link.readOffRest(late);
    qint32 written = -1;
    const qint64 cancelToEndMs = cancelWhenOffered([&] { written = writeCommand(); });
    ASSERT_GE(cancelToEndMs, 0) << "no Cancel was offered";
    EXPECT_LT(cancelToEndMs, kCancelEndsWithinMs);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(ui.told, QList<RestKind>{RestKind::Answer});
    EXPECT_GE(ui.toldAfterMs, 900) << "told of a rest that may be over at once";
    EXPECT_TRUE(pty.read(200).isEmpty());
    EXPECT_TRUE(ui.underwayTold.isEmpty());
    link.stopReadingOff();
}
