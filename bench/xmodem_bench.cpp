// A 64 KiB voice-message transfer each way over a line paced to 57600 Bd
// (5760 bytes/s, 8N1), as a ratio to what the wire allows for the data
// frames, and the receive direction next to lrzsz's own rx on the same line.
// The far end is lrzsz (sx, rx); run scripts/install-deps.sh first.
#include "emulator/ptymaster.h"
#include "voice/descriptorchannel.h"
#include "voice/xmodemtransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int bytesPerSecond = 57600 / 10;
constexpr int messageSize = 64 * 1024;
// 512 data frames and the end frame, 133 bytes each.
constexpr double wireSeconds = double((messageSize / 128 + 1) * 133) / bytesPerSecond;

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
                if (n > 0)
                    d->queue.append(buffer, n);
                // Credit for the time the queue was waiting is not kept: an
                // idle line does not send faster afterwards.
                if (d->queue.isEmpty()) {
                    d->sent = clock.elapsed() * bytesPerSecond / 1000;
                    continue;
                }
                const qint64 allowed = clock.elapsed() * bytesPerSecond / 1000 - d->sent;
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
};

// Send runs repeated, so that runs where rx lost its own acknowledgement can be left out.
constexpr int sendRuns = 3;

qint64 receivedBytes(const QString& path)
{
    return QFileInfo(path).size();
}

QByteArray message()
{
    QByteArray bytes(messageSize, '\0');
    for (int i = 0; i < messageSize; ++i)
        bytes[i] = char(i * 31 % 253);
    return bytes;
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

void report(const char* name, bool ok, qint64 ms)
{
    const double seconds = double(ms) / 1000;
    std::printf("%-28s %s %6.2f s, wire limit %5.2f s, ratio %.2f\n", name, ok ? "ok    " : "FAILED", seconds,
                wireSeconds, wireSeconds / seconds);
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
    QElapsedTimer timer;
    // The send row is judged by what crossed the line: rx sometimes loses
    // its own last acknowledgement while it reports the transfer complete,
    // and our sender then ends by its 10 s rule. Such runs are told apart
    // and left out of the ratio.
    qint64 cleanMs = 0;
    int cleanRuns = 0;
    for (int run = 1; run <= sendRuns; ++run) {
        PacedLine line;
        QProcess rx;
        const QString received = dir.filePath("by-rx.wav");
        QFile::remove(received);
        startPeer(rx, dir.path(), line.farEnd(), "rx", {"-c", "-b", "by-rx.wav"});
        rz::DescriptorChannel channel(line.nearEnd());
        // rx wants the lone EOT of standard XMODEM, not the gateway's end frame.
        rz::XmodemOptions options;
        options.plainEnd = true;
        timer.start();
        const rz::XmodemResult result = rz::xmodemSendFile(channel, dir.filePath("message.wav"), options);
        const qint64 ms = timer.elapsed();
        const bool rxDone = rx.waitForFinished(5000) && rx.exitStatus() == QProcess::NormalExit;
        if (!rxDone) {
            std::printf("  send run %d: rx did not finish\n", run);
            rx.kill();
            rx.waitForFinished(1000);
        }
        const int rxExit = rxDone ? rx.exitCode() : -1;
        const bool crossed = rxExit == 0 && receivedBytes(received) >= messageSize;
        const bool ours = result == rz::XmodemResult::Done;
        std::printf("  send run %d: rx exit %d, %lld bytes received, our sender %s after %.2f s\n", run,
                    rxExit, static_cast<long long>(receivedBytes(received)), ours ? "done" : "not confirmed",
                    double(ms) / 1000);
        if (crossed && !ours)
            std::printf("  send run %d: rx has the whole message but lost its last acknowledgement\n", run);
        if (crossed && ours) {
            cleanMs += ms;
            ++cleanRuns;
        }
    }
    if (cleanRuns > 0) {
        report("send, ours to rx", true, cleanMs / cleanRuns);
        std::printf("  (mean of %d clean runs of %d)\n", cleanRuns, sendRuns);
    } else
        std::printf("%-28s no clean run of %d\n", "send, ours to rx", sendRuns);
    {
        PacedLine line;
        QProcess sx;
        startPeer(sx, dir.path(), line.farEnd(), "sx", {"-b", "message.wav"});
        rz::DescriptorChannel channel(line.nearEnd());
        timer.start();
        const bool ok = rz::xmodemReceiveFile(channel, dir.filePath("by-us.wav")) == rz::XmodemResult::Done;
        report("receive, sx to ours", ok, timer.elapsed());
        sx.waitForFinished(5000);
    }
    {
        PacedLine line;
        QProcess rx, sx;
        // rx on the near end through a pty of its own: the same paced line.
        const QString near = QString::fromLocal8Bit(::ttyname(line.nearEnd()));
        timer.start();
        startPeer(rx, dir.path(), near, "rx", {"-c", "-b", "by-rx-from-sx.wav"});
        startPeer(sx, dir.path(), line.farEnd(), "sx", {"-b", "message.wav"});
        const bool ok = rx.waitForFinished(60000) && rx.exitCode() == 0;
        report("receive, sx to lrzsz rx", ok, timer.elapsed());
        sx.waitForFinished(5000);
    }
    return 0;
}
