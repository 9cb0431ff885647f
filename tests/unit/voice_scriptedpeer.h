#pragma once

#include "voice/bytechannel.h"
#include "voice/xmodemtransfer.h"

#include <QByteArray>
#include <QList>

#include <functional>

// A ByteChannel whose far end is a script: every write goes to `answer`,
// which returns the bytes the far end sends back. Time is simulated: an
// empty read costs its whole time-out, so tests of 10-second limits run at
// once.
class ScriptedPeer : public rz::ByteChannel
{
  public:
    std::function<QByteArray(const QByteArray& written)> answer;
    QList<QByteArray> writes; // every write, in order
    int interruptAfterWrites = -1;

    bool write(QByteArrayView bytes) override
    {
        writes << bytes.toByteArray();
        if (answer)
            send(answer(writes.last()));
        return true;
    }

    std::optional<quint8> readByte(int timeoutMs) override
    {
        const int next = incoming_.isEmpty() ? gap : incoming_.takeFirst();
        if (next == gap) {
            elapsedMs_ += timeoutMs;
            return std::nullopt;
        }
        elapsedMs_ += 1;
        return quint8(next);
    }

    bool interrupted() const override
    {
        return interruptAfterWrites >= 0 && writes.size() >= interruptAfterWrites;
    }

    void send(const QByteArray& bytes)
    {
        for (const char c : bytes)
            incoming_ << quint8(c);
    }
    // The next read finds nothing, as when the far end is slow to answer.
    void sendGap() { incoming_ << gap; }
    qint64 elapsedSeconds() const { return elapsedMs_ / 1000; }

    // Options on the simulated clock, without real pauses.
    rz::XmodemOptions options()
    {
        rz::XmodemOptions o;
        o.startPauseMs = 0;
        o.ackGapMs = 0;
        o.clockSeconds = [this] { return elapsedMs_ / 1000; };
        return o;
    }

    // The writes that are single control bytes, as one text ("C", ACK, ...).
    QByteArray controlBytes() const
    {
        QByteArray bytes;
        for (const QByteArray& w : writes)
            if (w.size() == 1)
                bytes += w;
        return bytes;
    }

  private:
    static constexpr int gap = -1;
    QList<int> incoming_;
    qint64 elapsedMs_ = 0;
};
