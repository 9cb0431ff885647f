// A 64 KiB voice-message transfer each way over a line paced to 57600 Bd
// (5760 bytes/s, 8N1), next to the floor the wire allows for the data
// frames, and the receive direction next to lrzsz's own rx on the same line.
// Every row checks the received bytes against the message. The send row
// times every run to the moment rx's acknowledgement of the last data frame
// entered the line.
// The far end is lrzsz (sx, rx); run scripts/install-deps.sh first.
#include "benchrow.h"
#include "emulator/ptymaster.h"
#include "voice/descriptorchannel.h"
#include "voice/xmodemtransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kBytesPerSecond = 57600 / 10;
constexpr int kMessageSize = 64 * 1024;
constexpr char kAck = 0x06;
// One acknowledgement per data frame and one for the end.
constexpr int kDataFrames = kMessageSize / 128;
constexpr int kAcks = kDataFrames + 1;
// 512 data frames and the end frame, 133 bytes each.
constexpr double kWireSeconds = double((kDataFrames + 1) * 133) / kBytesPerSecond;
// The 512 data frames alone.
constexpr double kDataWireSeconds = double(kDataFrames * 133) / kBytesPerSecond;

// Two pty pairs joined by a relay that lets bytes through no faster than the
// line speed, each way.
class PacedLine
{
  public:
    PacedLine() : a_(rz::emu::openPtyMaster(B57600, true)), b_(rz::emu::openPtyMaster(B57600, true))
    {
        relay_ = std::thread([this] { run(); });
    }
    ~PacedLine()
    {
        stop_ = true;
        relay_.join();
        for (const rz::emu::PtyMaster& p : {a_, b_}) {
            ::close(p.master);
            ::close(p.slave);
        }
    }
    // One end as a descriptor, the other as a device for a program.
    int nearEnd() const { return a_.slave; }
    QString farEnd() const { return b_.path; }
    // The acknowledgements the far end sent, counted as they entered the line.
    int acksFromFarEnd() const { return acksFromFar_; }
    // When the far end's acknowledgement of the last data frame entered the
    // line; the epoch while it has not.
    std::chrono::steady_clock::time_point dataAcknowledged() const
    {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(dataAckedAt_.load()));
    }

  private:
    struct Direction {
        int from, to;
        QByteArray queue;
        qint64 sent = 0;
    };

    void run()
    {
        Direction ab{a_.master, b_.master, {}, 0};
        Direction ba{b_.master, a_.master, {}, 0};
        QElapsedTimer clock;
        clock.start();
        while (!stop_) {
            pollfd fds[2] = {{a_.master, POLLIN, 0}, {b_.master, POLLIN, 0}};
            ::poll(fds, 2, 1);
            for (Direction* d : {&ab, &ba}) {
                char buffer[4096];
                const ssize_t n = ::read(d->from, buffer, sizeof buffer);
                if (n > 0) {
                    d->queue.append(buffer, n);
                    if (d == &ba &&
                        (acksFromFar_ += int(std::count(buffer, buffer + n, kAck))) >= kDataFrames &&
                        dataAckedAt_ == 0)
                        dataAckedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
                }
                // Credit for the time the queue was waiting is not kept: an
                // idle line does not send faster afterwards.
                if (d->queue.isEmpty()) {
                    d->sent = clock.elapsed() * kBytesPerSecond / 1000;
                    continue;
                }
                const qint64 allowed = clock.elapsed() * kBytesPerSecond / 1000 - d->sent;
                if (allowed <= 0)
                    continue;
                const ssize_t w =
                    ::write(d->to, d->queue.constData(), size_t(qMin<qint64>(allowed, d->queue.size())));
                if (w > 0) {
                    d->queue.remove(0, w);
                    d->sent += w;
                }
            }
        }
    }

    rz::emu::PtyMaster a_, b_;
    std::thread relay_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> acksFromFar_ = 0;
    std::atomic<std::chrono::steady_clock::rep> dataAckedAt_ = 0;
};

QByteArray message()
{
    QByteArray bytes(kMessageSize, '\0');
    for (int i = 0; i < kMessageSize; ++i)
        bytes[i] = char(i * 31 % 253);
    return bytes;
}

// What a receiver wrote is the message, byte for byte.
bool receivedWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == message();
}

bool startPeer(QProcess& peer, const QString& folder, const QString& line, const QString& program,
               const QStringList& arguments)
{
    peer.setWorkingDirectory(folder);
    peer.setStandardInputFile(line);
    peer.setStandardOutputFile(line);
    peer.start(program, arguments);
    return peer.waitForStarted();
}

bool finished(QProcess& peer, int ms)
{
    if (peer.waitForFinished(ms) && peer.exitStatus() == QProcess::NormalExit)
        return true;
    peer.kill();
    peer.waitForFinished(1000);
    return false;
}

// Ours to lrzsz rx, every run timed to the moment rx acknowledged the last
// data frame: our sender's own end comes after the end and its
// acknowledgement, which rx sometimes never sends although it reports the
// transfer complete; our sender then ends by its 10 s rule. Such a run still
// counts: it is told apart by the acknowledgements the relay counted (when
// rx sent them all, a run that did not end is ours).
bool sendRow(const QString& folder)
{
    bench::BenchRow row("send, ours to rx");
    for (int run = 1; run <= bench::benchRuns && !row.failed(); ++run) {
        PacedLine line;
        QProcess rx;
        const QString received = QDir(folder).filePath("by-rx.wav");
        QFile::remove(received);
        startPeer(rx, folder, line.farEnd(), "rx", {"-c", "-b", "by-rx.wav"});
        rz::DescriptorChannel channel(line.nearEnd());
        // rx wants the lone EOT of standard XMODEM, not the gateway's end frame.
        rz::XmodemOptions options;
        options.plainEnd = true;
        const auto started = std::chrono::steady_clock::now();
        const rz::XmodemResult result =
            rz::xmodemSendFile(channel, QDir(folder).filePath("message.wav"), options);
        const auto acknowledged = line.dataAcknowledged();
        const double ms = std::chrono::duration<double, std::milli>(acknowledged - started).count();
        const bool rxOk = finished(rx, 5000) && rx.exitCode() == 0;
        const bool whole = receivedWhole(received);
        const bool ours = result == rz::XmodemResult::Done;
        const bool timed = acknowledged > started;
        if (timed && rxOk && whole && (ours || line.acksFromFarEnd() < kAcks)) {
            if (!ours)
                std::printf("  send run %d: rx has the message but sent %d of %d acknowledgements\n", run,
                            line.acksFromFarEnd(), kAcks);
            row.add(ms, kDataWireSeconds * 1000);
        } else {
            row.fail("run " + std::to_string(run) + ": our sender " + (ours ? "done" : "not confirmed") +
                     ", rx " + (rxOk ? "ok" : "failed") + ", message " + (whole ? "whole" : "differs") +
                     ", " + std::to_string(line.acksFromFarEnd()) + " of " + std::to_string(kAcks) +
                     " acknowledgements from rx");
        }
    }
    row.print();
    return row.passed();
}

// sx to ours.
bool receiveRow(const QString& folder)
{
    bench::BenchRow row("receive, sx to ours");
    QElapsedTimer timer;
    for (int run = 1; run <= bench::benchRuns; ++run) {
        PacedLine line;
        QProcess sx;
        const QString received = QDir(folder).filePath("by-us.wav");
        QFile::remove(received);
        startPeer(sx, folder, line.farEnd(), "sx", {"-b", "message.wav"});
        rz::DescriptorChannel channel(line.nearEnd());
        timer.start();
        const bool ours = rz::xmodemReceiveFile(channel, received) == rz::XmodemResult::Done;
        const double ms = double(timer.elapsed());
        const bool sxOk = finished(sx, 5000) && sx.exitCode() == 0;
        if (ours && receivedWhole(received))
            row.add(ms, kWireSeconds * 1000);
        else
            row.fail("run " + std::to_string(run) + ": our receiver " + (ours ? "done" : "failed") + ", sx " +
                     (sxOk ? "ok" : "failed") + ", message " +
                     (receivedWhole(received) ? "whole" : "differs"));
    }
    row.print();
    return row.passed();
}

// sx to lrzsz's own rx on the same paced line, for comparison.
bool peerRow(const QString& folder)
{
    bench::BenchRow row("receive, sx to lrzsz rx");
    QElapsedTimer timer;
    for (int run = 1; run <= bench::benchRuns; ++run) {
        PacedLine line;
        QProcess rx, sx;
        const QString received = QDir(folder).filePath("by-rx-from-sx.wav");
        QFile::remove(received);
        // rx on the near end through a pty of its own: the same paced line.
        const QString near = QString::fromLocal8Bit(::ttyname(line.nearEnd()));
        timer.start();
        startPeer(rx, folder, near, "rx", {"-c", "-b", "by-rx-from-sx.wav"});
        startPeer(sx, folder, line.farEnd(), "sx", {"-b", "message.wav"});
        const bool rxOk = finished(rx, 60000) && rx.exitCode() == 0;
        const double ms = double(timer.elapsed());
        finished(sx, 5000);
        if (rxOk && receivedWhole(received))
            row.add(ms, kWireSeconds * 1000);
        else
            row.fail("run " + std::to_string(run) + ": rx " + (rxOk ? "ok, message differs" : "failed"));
    }
    row.print();
    return row.passed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("message.wav"));
        file.open(QIODevice::WriteOnly);
        file.write(message());
    }
    bool allPassed = sendRow(dir.path());
    allPassed &= receiveRow(dir.path());
    allPassed &= peerRow(dir.path());
    return allPassed ? 0 : 1;
}
