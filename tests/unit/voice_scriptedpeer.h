#pragma once

#include "voice/bytechannel.h"
#include "voice/xmodemtransfer.h"

#include <QByteArray>
#include <QList>

#include <functional>

// A ByteChannel whose far end is a script: every write goes to `answer`,
// which returns the bytes the far end sends back. Time is simulated: an
// empty read costs its whole time-out, so tests of 10-second limits run at
// once. The line can go under the engine, as an adapter unplugged: from
// then on nothing comes, and a read says so at once.
class ScriptedPeer : public rz::ByteChannel
{
  public:
    std::function<QByteArray(const QByteArray& written)> answer;
    QList<QByteArray> writes; // every write, in order
    int interruptAfterWrites = -1;
    // The line goes right after this many writes: no answer to the last one.
    int goneAfterWrites = -1;
    // Reads made on the gone line, and writes made once the engine knew it gone.
    int readsWhileGone = 0;
    int writesAfterGoneSeen = 0;

    bool write(QByteArrayView bytes) override
    {
        const bool wasGone = gone();
        writes << bytes.toByteArray();
        if (goneSeen_)
            ++writesAfterGoneSeen;
        if (wasGone)
            return false;
        if (gone())
            incoming_.clear(); // what the far end had to say is lost with the line
        else if (answer)
            send(answer(writes.last()));
        return true;
    }

    std::optional<quint8> readByte(int timeoutMs) override
    {
        if (gone()) {
            ++readsWhileGone;
            return std::nullopt;
        }
        const int next = incoming_.isEmpty() ? gap : incoming_.takeFirst();
        if (next == gap) {
            elapsedMs_ += timeoutMs;
            return std::nullopt;
        }
        elapsedMs_ += 1;
        return quint8(next);
    }

    bool lineGone() override
    {
        goneSeen_ = goneSeen_ || gone();
        return goneSeen_;
    }

    bool interrupted() const override
    {
        // An engine that turns on the gone line is stopped, for the test to tell.
        return (interruptAfterWrites >= 0 && writes.size() >= interruptAfterWrites) || readsWhileGone > 1000;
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
    bool gone() const { return goneAfterWrites >= 0 && writes.size() >= goneAfterWrites; }

    static constexpr int gap = -1;
    QList<int> incoming_;
    qint64 elapsedMs_ = 0;
    bool goneSeen_ = false;
};
