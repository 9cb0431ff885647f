/*
 * Plays a voice recording that takes the session's input until a timer or a CR ends it. take()
 * looks for the CR; finish() stores a silent WAV as long as the elapsed time, answers OK and gives
 * the leftover input back to the session. One timer serves first as the recording's length and,
 * after a CR, as the delay before the answer.
 */
#include "emulator/recordingpeer.h"

#include <QDeadlineTimer>
#include <QtEndian>

namespace rz::emu
{

RecordingPeer::RecordingPeer(Session& session, VoiceStore& voice, int ms,
                             std::function<void(const QByteArray&)> store)
    : session_(session), voice_(voice), store_(std::move(store))
{
    running_.start();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { finish(afterStop_); });
    timer_.start(ms);
}

void RecordingPeer::take(const QByteArray& bytes)
{
    if (finished_)
        return;
    if (stopping_) {
        afterStop_ += bytes;
        return;
    }
    // A gateway that lost the Stop records on; what comes is dropped.
    if (voice_.stopLost())
        return;
    const qsizetype cr = bytes.indexOf('\r');
    if (cr < 0)
        return;
    const int answerMs = voice_.stopAnswerTime();
    if (answerMs <= 0) {
        finish(bytes.mid(cr + 1));
        return;
    }
    stopping_ = true;
    // Of "\r\n\r\n" the first CR stops the recording, and "\n\r\n" is kept for the console.
    afterStop_ = bytes.mid(cr + 1);
    if (session_.echoOn())
        session_.push("\r\n");
    timer_.start(answerMs);
}

void RecordingPeer::finish(const QByteArray& rest)
{
    finished_ = true;
    timer_.stop();
    store_(recording(running_.elapsed()));
    voice_.noteRecordingEnd(QDeadlineTimer::current().deadline());
    session_.push("\r\nOK\r\n");
    session_.giveBack(rest);
}

QByteArray RecordingPeer::recording(qint64 ms)
{
    const quint32 samples = quint32(ms * 8);
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // The RIFF size leaves out the first 8 bytes: 1000 ms give 8000 samples, a size of 8036 and a
    // file of 8044 bytes.
    QByteArray wav = "RIFF" + le32(36 + samples) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
                     le32(8000) + le16(1) + le16(8) + "data" + le32(samples);
    // Unsigned 8-bit samples have their midpoint at 0x80, which is silence.
    wav += QByteArray(qsizetype(samples), char(0x80));
    return wav;
}

} // namespace rz::emu
