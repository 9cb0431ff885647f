/*
 * Runs the voice page's XMODEM engine against an emulated gateway over a serial line. A test sends
 * an AT!M command through exchange(), then hands the same channel to xmodemReceive or xmodemSend.
 * The outcome is judged from both ends: the engine's XmodemResult, and the emulator's TransferEnd,
 * which can arrive later and is therefore waited for. Messages, faults and the last end stay in
 * the emulator between the rounds of a loop, so loops set them afresh.
 */
#include "emulator/gatewayemulator.h"
#include "support/distinctbytes.h"
#include "support/rawline.h"
#include "voice/descriptorchannel.h"
#include "voice/xmodemtransfer.h"
#include "voice_recordingchannel.h"

#include <QBuffer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace
{

using rz::XmodemResult;
using rz::emu::TransferEnd;
using rz::emu::TransferFault;

QByteArray pattern(int size)
{
    return distinctBytes(size, 3);
}

// Zeros fill the last block: 300 bytes leave 44 over and get 84 more, making 384. The outer modulo
// keeps whole blocks, and empty data, from gaining a block of 128.
QByteArray paddedToBlocks(const QByteArray& data)
{
    return data + QByteArray((128 - data.size() % 128) % 128, '\0');
}

// The engine over the emulator's serial line, as the voice page will drive it.
class VoiceTransfer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(emulator.start());
        line = std::make_unique<RawLine>(emulator.serialPath());
        ASSERT_TRUE(line->isOpen());
        channel = std::make_unique<rz::DescriptorChannel>(line->fd());
    }

    // Writes a command and collects what comes until the line is quiet.
    QByteArray exchange(const QByteArray& text, int quietMs = 300)
    {
        channel->write(text);
        QByteArray answer;
        // The quiet time starts anew with each byte, so quietMs limits the gap between bytes and
        // not the length of the answer. An exchange therefore lasts at least quietMs beyond its
        // last byte.
        while (const std::optional<quint8> byte = channel->readByte(quietMs))
            answer += char(*byte);
        return answer;
    }

    // A clock ten times as fast and short reads, so that the 10-second
    // limits of the protocol pass in about a second.
    static rz::XmodemOptions fastLimits()
    {
        rz::XmodemOptions options;
        options.byteTimeoutMs = 20;
        options.startPauseMs = 300;
        // Counts tenths of a second where the engine expects seconds, so a limit of 10 passes
        // after one real second.
        options.clockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 100; };
        return options;
    }

    XmodemResult read(int slot, QByteArray* file, const rz::XmodemOptions& options = {})
    {
        // Anything besides the echo, such as ERROR or BUSY, fails here before the transfer starts.
        // The quiet time is short because the transfer is already pending while exchange() waits.
        // EXPECT is used since ASSERT cannot return from a function with a result.
        EXPECT_EQ(exchange("AT!M" + QByteArray::number(slot) + "=READ\r\n", 70),
                  "AT!M" + QByteArray::number(slot) + "=READ\r\n");
        QBuffer buffer(file);
        buffer.open(QIODevice::WriteOnly);
        return rz::xmodemReceive(*channel, buffer, options);
    }

    // `via` stands between the engine and the line when a test looks at the writes.
    XmodemResult write(int slot, const QByteArray& data, const rz::XmodemOptions& options = {},
                       rz::ByteChannel* via = nullptr)
    {
        // The answer is read only to clear it from the line; otherwise the engine would take the
        // echo for the gateway's reply to a frame.
        exchange("AT!M" + QByteArray::number(slot) + "=WRITE\r\n", 70);
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        return rz::xmodemSend(via ? *via : *channel, buffer, options);
    }

    // Takes the gateway out of a broken transfer with a run of CR LF, as the
    // voice page does; true when its console answers again.
    bool consoleBack()
    {
        for (int i = 0; i < 10; ++i)
            channel->write("\r\n");
        // Writes nothing and only drains what the CR LFs brought, so the AT that follows is judged
        // by its own answer.
        exchange({}, 300);
        return exchange("AT\r\n").endsWith("\r\nOK\r\n");
    }

    // The engine can return before the emulator has noted its own end, so this polls for up to 5
    // s. The caller must have reset the mark, or an earlier transfer's end would satisfy it at
    // once.
    bool waitForEnd(TransferEnd end)
    {
        const QDeadlineTimer deadline(5000);
        while (emulator.voice().lastTransferEnd() != end && !deadline.hasExpired())
            QThread::msleep(10);
        return emulator.voice().lastTransferEnd() == end;
    }

    // Members are destroyed in reverse order: the channel goes before the line whose descriptor it
    // uses, and the emulator goes last.
    rz::emu::GatewayEmulator emulator;
    std::unique_ptr<RawLine> line;
    std::unique_ptr<rz::DescriptorChannel> channel;
};

TEST_F(VoiceTransfer, CommandsAnswerAsTheGatewayDoes)
{
    // The length is given because the header contains zero bytes. Its 16 bytes and the 84 of the
    // pattern make the 100 that the view must report.
    emulator.voice().setMessage(0, QByteArray("RIFF\x24\x08\0\0WAVEfmt ", 16) + pattern(84));
    emulator.voice().setMessage(3, pattern(40));
    const QByteArray head0 = "52 49 46 46 24 08 00 00 57 41 56 45 66 6D 74 20\r\n";
    // The rows run in order on one emulator: slot 3 holds a message until its ERASE row, and the
    // view after it must show an empty slot.
    const struct {
        QByteArray command;
        QByteArray answer; // after the echo
    } cases[] = {
        {"AT!M0=view", head0 + "Length : 100\r\n\r\nOK\r\n"},
        {"AT!M9=view", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\r\n\r\nOK\r\n"},
        {"AT!M5=view", "\r\nERROR\r\n"},
        {"AT!M3=ERASE", "\r\nOK\r\n"},
        {"AT!M3=view", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\r\n\r\nOK\r\n"},
        {"AT!M7=ERASE", "\r\nERROR\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange(c.command + "\r\n"), c.command + "\r\n" + c.answer) << c.command.constData();
    EXPECT_FALSE(emulator.voice().message(3).has_value());
    EXPECT_TRUE(emulator.voice().message(0).has_value());

    emulator.voice().setBusy(true);
    for (const QByteArray command : {"AT!M0=READ", "AT!M0=WRITE", "AT!M0=ERASE", "AT!M0=RECORD"})
        EXPECT_EQ(exchange(command + "\r\n"), command + "\r\n\r\nBUSY\r\n") << command.constData();
    EXPECT_TRUE(exchange("AT!M0=view\r\n").endsWith("\r\nOK\r\n")) << "the header can still be seen";
}

TEST_F(VoiceTransfer, ReadBringsTheStoredMessageInWholeBlocks)
{
    // One byte comes back as 128, 129 as 256, and 5000 as 5120.
    for (const int size : {1, 129, 5000}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        emulator.voice().setMessage(2, data);
        QByteArray file;
        ASSERT_EQ(read(2, &file), XmodemResult::Done);
        EXPECT_EQ(file, paddedToBlocks(data));
        ASSERT_TRUE(waitForEnd(TransferEnd::Done));
        // Without this reset the next round's wait would accept this round's Done.
        emulator.voice().setLastTransferEnd(TransferEnd::None);
        EXPECT_TRUE(exchange("\r\nAT\r\n").endsWith("\r\nOK\r\n")) << "the console is back";
    }
}

TEST_F(VoiceTransfer, WriteStoresTheFileWithItsEndFrameTaken)
{
    // Size 0 sends no data, yet the slot must then hold an empty message rather than none.
    for (const int size : {0, 128, 300}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        ASSERT_EQ(write(4, data), XmodemResult::Done);
        ASSERT_TRUE(waitForEnd(TransferEnd::Done));
        emulator.voice().setLastTransferEnd(TransferEnd::None);
        EXPECT_EQ(emulator.voice().message(4), paddedToBlocks(data));
        // The zeros of the end frame and the two XONs do not reach the console.
        EXPECT_EQ(exchange("\r\nAT\r\n"), "\r\nAT\r\n\r\nOK\r\n");
    }
}

TEST_F(VoiceTransfer, LostAckOnReadStillGivesTheWholeMessage)
{
    // Whole blocks, so the file needs no padding to compare. A block sent again after the lost ACK
    // and stored twice would make it longer.
    const QByteArray data = pattern(4 * 128);
    emulator.voice().setMessage(1, data);
    emulator.voice().setTransferFault({TransferFault::LostAck, 2});
    QByteArray file;
    ASSERT_EQ(read(1, &file), XmodemResult::Done);
    EXPECT_EQ(file, data);
}

TEST_F(VoiceTransfer, GatewayFaultsEndTheTransferWithTheRightResult)
{
    // tool is what the engine returns and gateway what the emulator notes. None in the gateway
    // column means that its end is not checked.
    const struct {
        const char* name;
        TransferFault fault;
        bool reading;
        XmodemResult tool;
        TransferEnd gateway;
        bool waitsOutALimit; // runs on the fast clock
    } cases[] = {
        {"corrupt frames on read", TransferFault::CorruptFrames, true, XmodemResult::TooManyBadFrames,
         TransferEnd::Cancelled, false},
        {"NAK storm on write", TransferFault::NakStorm, false, XmodemResult::TooManyResends,
         TransferEnd::Cancelled, false},
        {"silence on read", TransferFault::Silence, true, XmodemResult::TimedOut, TransferEnd::Cancelled,
         true},
        {"silence on write", TransferFault::Silence, false, XmodemResult::TimedOut, TransferEnd::None, true},
        {"lost ACK on write", TransferFault::LostAck, false, XmodemResult::TimedOut, TransferEnd::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.voice().setLastTransferEnd(TransferEnd::None);
        emulator.voice().setTransferFault({c.fault, 2});
        emulator.voice().setMessage(0, pattern(6 * 128));
        QByteArray file;
        // Only the cases that end by a time limit get the fast clock; the others run with the
        // shipped options.
        const rz::XmodemOptions options = c.waitsOutALimit ? fastLimits() : rz::XmodemOptions();
        const XmodemResult result = c.reading ? read(0, &file, options) : write(0, pattern(6 * 128), options);
        EXPECT_EQ(result, c.tool);
        if (c.gateway != TransferEnd::None) {
            EXPECT_TRUE(waitForEnd(c.gateway));
        }
        // The fault is withdrawn first, then the console is brought back, because the next case
        // begins with a command that needs it.
        emulator.voice().setTransferFault({});
        EXPECT_TRUE(consoleBack());
    }
}

// The line unplugged under a transfer at the shipped limits: the engine
// learns it at its next read, not after 10 s of reads that return at once.
TEST_F(VoiceTransfer, AnUnpluggedLineEndsTheTransferAtOnce)
{
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "read" : "write");
        // The first round ended with stop(), so the second needs a running emulator, a newly
        // opened line, and a channel built on that line's descriptor.
        if (!reading) {
            ASSERT_TRUE(emulator.start());
            line = std::make_unique<RawLine>(emulator.serialPath());
            channel = std::make_unique<rz::DescriptorChannel>(line->fd());
        }
        emulator.voice().setMessage(1, pattern(40 * 128));
        QElapsedTimer sinceUnplug;
        rz::XmodemOptions options;
        options.progress = [&](const rz::XmodemProgress& progress) {
            // The timer doubles as the mark that the line was already cut, so a second report of
            // frame 3 neither hangs up again nor restarts the measurement. With 40 blocks to move,
            // the transfer is far from done at this point.
            if (progress.frames == 3 && !sinceUnplug.isValid()) {
                sinceUnplug.start();
                emulator.hangUp(rz::emu::Channel::Serial);
            }
        };
        QByteArray file;
        const XmodemResult result = reading ? read(1, &file, options) : write(1, pattern(40 * 128), options);
        ASSERT_TRUE(sinceUnplug.isValid());
        EXPECT_EQ(result, XmodemResult::LineGone);
        EXPECT_LT(sinceUnplug.elapsed(), 2000) << "the transfer waited out its own time";
        emulator.stop();
    }
}

TEST_F(VoiceTransfer, AnEndInsteadOfTheFirstFrameIsNoMessage)
{
    emulator.voice().erase(2);
    QByteArray file;
    EXPECT_EQ(read(2, &file, fastLimits()), XmodemResult::NoStart);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_TRUE(consoleBack());
}

TEST_F(VoiceTransfer, ARefusedEndFrameGoesOutAgainAsItWas)
{
    emulator.voice().setTransferFault({TransferFault::RefusedEnd, 1});
    const QByteArray data = pattern(300);
    // Passes the engine's writes on to the real channel and keeps them, so the test can check the
    // bytes sent as well as the stored message.
    RecordingChannel recorder(*channel);
    ASSERT_EQ(write(4, data, {}, &recorder), XmodemResult::Done);
    ASSERT_TRUE(waitForEnd(TransferEnd::Done));
    EXPECT_EQ(emulator.voice().message(4), paddedToBlocks(data));
    const QByteArray endFrame = QByteArray(1, 0x04) + QByteArray(132, '\0');
    const QByteArray xon(1, 0x11);
    // The whole list is compared: one refusal gives exactly two identical end frames of 133 bytes,
    // and the two XONs follow only after the second.
    EXPECT_EQ(recorder.endWrites(), (QList<QByteArray>{endFrame, endFrame, xon, xon}));
}

TEST_F(VoiceTransfer, AReadStopsPastTheLimitOfBothRoads)
{
    const qint64 limit = rz::voiceMessageLimit;
    // Rounded up to whole frames, so a message may run past the limit by as much as 127 bytes and
    // still be taken. The last case is one byte longer than these frames hold, which forces one
    // frame too many.
    const qint64 framesTaken = (limit + 127) / 128;
    const struct {
        qint64 size;
        XmodemResult tool;
        TransferEnd gateway;
    } cases[] = {
        {rz::largestVoiceMessage + 1000, XmodemResult::Done, TransferEnd::Done},
        {limit, XmodemResult::Done, TransferEnd::Done},
        {128 * framesTaken + 1, XmodemResult::TooLong, TransferEnd::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        emulator.voice().setLastTransferEnd(TransferEnd::None);
        const QByteArray data = pattern(int(c.size));
        emulator.voice().setMessage(0, data);
        QByteArray file;
        EXPECT_EQ(read(0, &file), c.tool);
        EXPECT_TRUE(waitForEnd(c.gateway));
        // The frames up to the limit are taken, not one more.
        EXPECT_EQ(file, paddedToBlocks(data.left(128 * framesTaken)));
        EXPECT_TRUE(consoleBack());
    }
}

TEST_F(VoiceTransfer, RecordingEndsByItsTimeOrByCr)
{
    emulator.voice().setRecordTime(300);
    // The quiet time of 600 ms must exceed the record time of 300 ms, or the exchange would return
    // before the closing OK.
    EXPECT_EQ(exchange("AT!M9=RECORD\r", 600), "AT!M9=RECORD\r\n\r\nOK\r\n");
    ASSERT_TRUE(emulator.voice().message(9).has_value());
    EXPECT_TRUE(emulator.voice().message(9)->startsWith("RIFF"));

    // A minute is far longer than the test waits, so the OK below can come only from the CR and
    // not from the time running out.
    emulator.voice().setRecordTime(60000);
    EXPECT_EQ(exchange("AT!M1=RECORD\r", 200), "AT!M1=RECORD\r\n");
    EXPECT_EQ(exchange("\r\n\r\n", 300), "\r\nOK\r\n\r\n");
    EXPECT_TRUE(emulator.voice().message(1).has_value());
}

} // namespace
