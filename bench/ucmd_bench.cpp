// A board upgrade over loopback against the emulated UDP board, timed up to
// the reset the board takes (the fixed drain of replies after it is left out).
//
// Without loss, a 6 MiB image is timed against a bare windowed loader run
// beside it, turn about, on the same emulated board: the same exchanges in
// the same order (MODE erase, an ERASE a sector, MODE write, the body's
// blocks as the window lets them go, the head, MODE reset), each request
// sent once and its answer awaited with nothing else done: no log, no
// progress line, no bookkeeping. The ratio is what the loader adds; both
// meet the same machine load, so it holds from run to run where a computed
// floor does not. Each of the nine runs takes the quickest of five upgrades
// of each.
//
// The loader's figures before a change are not kept here: build the bench
// on both and compare what each prints.
//
// With 5, 10 and 20 % of datagrams lost each way, on a board that takes
// blocks in any order and on one that throws away what comes after a
// missing block, each seed gives whether the upgrade completed, the WRITEs
// it sent (lost ones included) and the seconds the repeats added (its time
// less the loss-free time of the same board), beside a model of what the loader waits for each lost datagram:
// - a MODE or its answer, in the erase or write exchange, and an ERASE or
//   its ERAOK: one repeat interval of that exchange; a lost reset answer
//   costs nothing here, the board has taken the reset;
// - a WRITE or its WROK: nothing when a later WROK brings the block again
//   (a lost WROK; a lost WRITE on a board taking any order), else the
//   loader's wait for an overdue WROK (the round trips on loopback are far
//   below its least repeat wait, which it doubles for each wait of the same
//   block that ran out, up to its longest backed-off wait): a lost WRITE on
//   a board taking blocks in order, and the last block of a loop (the
//   body's last, the head). WRITEs lost within a window after one so
//   charged would have been thrown away by a board taking blocks in order
//   and are repaired with it; a WRITE of that block, or of one before it,
//   that is lost again is charged.
// Other losses that meet are charged one by one.
//
// Loss and late answers together: on the board taking blocks in order, 5 %
// lost each way and every WROK late by its own 0 to 300 ms. Each seed gives
// the seconds added to the time without loss and lateness, beside what loss
// alone (the same seed, answers on time) and lateness alone (the same
// lateness, nothing lost) added, and the WRITEs it sent.
#include "benchrow.h"
#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loadertimings.h"
#include "firmware/ucmd/loaderview.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using rz::emu::UdpBoard;
using WriteWindow = UdpBoard::WriteWindow;

const std::uint32_t kStart = 0x100000;
const std::uint32_t kArea = 0x200000;
const std::uint32_t kCleanArea = 0x700000;
const std::uint32_t kSector = 0x10000;
const std::uint32_t kWindow = 0x4000;
const int kCleanImage = 6 * 1024 * 1024;
const int kCleanRuns = 9;
const int kCleanTurns = 5; // upgrades of each in one run, the quickest counted
const int kLossImage = 148 * 1024;
const int kLossSeeds = 4;
const int kLossPercents[] = {5, 10, 20};
const int kLateJitterMs = 300;

class QuietView : public rz::ucmd::LoaderView
{
  public:
    void addLine(const QString&) override {}
    void setLine(int, const QString&) override {}
    bool isOpen() override { return true; }
    void console(const QString&) override {}
};

// The bare windowed loader: one blocking UDP socket, each request sent once.
class BareLoader
{
  public:
    explicit BareLoader(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        board_.sin_family = AF_INET;
        board_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        board_.sin_port = htons(port);
    }
    ~BareLoader() { ::close(fd_); }
    BareLoader(const BareLoader&) = delete;
    BareLoader& operator=(const BareLoader&) = delete;

    bool run(const QByteArray& image)
    {
        Reply r;
        if (!ask(rz::ucmd::MODE, rz::ucmd::MemoryKelp, 0, rz::ucmd::ModeErase, QByteArray(16, '\0'), r))
            return false;
        const std::uint32_t start = r.addr, end = r.param2;
        for (std::uint32_t at = start; at < end; at += r.param1) {
            if (!ask(rz::ucmd::ERASE, at, 0, 0, {}, r) || r.param1 == 0)
                return false;
        }
        if (!ask(rz::ucmd::MODE, rz::ucmd::MemoryKelp, 0, rz::ucmd::ModeWrite, QByteArray(16, '\0'), r))
            return false;
        const std::uint32_t window = start + r.param1;
        const auto block = [&](std::uint32_t at) { return image.mid(int(at - start), rz::ucmd::blockSize); };
        return writeLoop(start + 1024, start + std::uint32_t(image.size()), window, block) &&
               writeLoop(start, start + 1024, start + 1024, block) &&
               ask(rz::ucmd::MODE, rz::ucmd::MemoryKelp, 0, rz::ucmd::ModeReset, QByteArray(16, '\0'), r);
    }

  private:
    struct Reply {
        std::uint8_t opcode = 0, seq = 0;
        std::uint32_t addr = 0, param1 = 0, param2 = 0;
    };
    void send(std::uint8_t opcode, std::uint32_t addr, std::uint32_t p1, std::uint32_t p2,
              const QByteArray& payload)
    {
        QByteArray bytes(16, '\0');
        auto* p = reinterpret_cast<uchar*>(bytes.data());
        p[0] = opcode;
        p[1] = ++seq_;
        qToLittleEndian<quint32>(addr, p + 4);
        qToLittleEndian<quint32>(p1, p + 8);
        qToLittleEndian<quint32>(p2, p + 12);
        bytes += payload;
        ::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&board_),
                 sizeof board_);
    }
    bool receive(Reply& r)
    {
        pollfd wait{fd_, POLLIN, 0};
        char buffer[2048];
        if (::poll(&wait, 1, 2000) <= 0 || ::recv(fd_, buffer, sizeof buffer, 0) < 16)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(buffer);
        r = {p[0], p[1], qFromLittleEndian<quint32>(p + 4), qFromLittleEndian<quint32>(p + 8),
             qFromLittleEndian<quint32>(p + 12)};
        return true;
    }
    bool ask(std::uint8_t opcode, std::uint32_t addr, std::uint32_t p1, std::uint32_t p2,
             const QByteArray& payload, Reply& r)
    {
        send(opcode, addr, p1, p2, payload);
        while (receive(r)) {
            if (r.seq == seq_)
                return r.opcode == opcode + 0x60;
        }
        return false;
    }
    bool writeLoop(std::uint32_t next, std::uint32_t limit, std::uint32_t window,
                   const std::function<QByteArray(std::uint32_t)>& block)
    {
        std::uint32_t acked = 0;
        const std::uint32_t blocks = (limit - next) / 1024;
        Reply r;
        while (acked < blocks) {
            while (next < window && next < limit) {
                send(rz::ucmd::WRITE, next, 0, 0, block(next));
                next += 1024;
            }
            if (!receive(r) || r.opcode != rz::ucmd::WROK)
                return false;
            ++acked;
            window = std::max(window, r.param1);
        }
        return true;
    }

    int fd_ = -1;
    sockaddr_in board_{};
    std::uint8_t seq_ = 0;
};

// Milliseconds from the start of `run` until the board took the reset, or
// -1 when it never did.
double untilReset(const UdpBoard& board, const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> resetAtMs = -1;
    std::atomic<bool> running = true;
    std::thread watch([&] {
        while (running && board.resets() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (board.resets() > 0)
            resetAtMs = timer.elapsed();
    });
    run();
    running = false;
    watch.join();
    return double(resetAtMs);
}

// A board with its faults: `loss` of the datagrams each way, every WROK late
// by its own 0 to `jitterMs`.
void setUpBoard(UdpBoard& board, WriteWindow window, double loss, int seed, int jitterMs = 0,
                std::uint32_t area = kArea)
{
    board.setArea(kStart, area, kSector, kWindow);
    board.setWriteWindow(window);
    rz::emu::UdpBoardFaults faults;
    faults.seed = std::uint32_t(seed);
    faults.dropToBoard = loss;
    faults.dropFromBoard = loss;
    faults.wrokJitterMs = jitterMs;
    board.setFaults(faults);
    board.start();
}

struct Run {
    double ms = -1; // until the board took the reset
    bool ok = false;
    bool flashDiffers = false;
    QList<UdpBoard::LostDatagram> lost;
    int writes = 0; // WRITEs sent, lost ones included
    QString message;
};

Run upgrade(const QString& file, const QByteArray& image, WriteWindow window, double loss, int seed,
            int jitterMs = 0, std::uint32_t area = kArea)
{
    UdpBoard board;
    setUpBoard(board, window, loss, seed, jitterMs, area);
    QuietView view;
    rz::ucmd::BoardLoader loader(view);
    loader.ldrResetState();
    loader.ldrParseArgs(
        {"", "/write", "/kelp", QStringLiteral("127.0.0.1:%1").arg(board.port()), "bench:bench", file});
    loader.ldrAllocImage();
    rz::ucmd::LoaderResult result;
    Run run;
    run.ms = untilReset(board, [&] { result = loader.ldrRun(); });
    loader.ldrFreeImage();
    run.ok = result.ok() && run.ms >= 0;
    run.flashDiffers = result.ok() && board.flash(3).left(image.size()) != image;
    run.lost = board.lostDatagrams();
    run.writes = int(board.addressesOf(rz::ucmd::WRITE).size()) + board.dropped(rz::ucmd::WRITE);
    run.message = result.message.trimmed();
    return run;
}

double bareRun(const QByteArray& image)
{
    UdpBoard board;
    setUpBoard(board, WriteWindow::PastFirstGap, 0, 1, 0, kCleanArea);
    bool ok = false;
    const double ms = untilReset(board, [&] {
        BareLoader bare(board.port());
        ok = bare.run(image);
    });
    return ok && board.flash(3).left(image.size()) == image ? ms : -1;
}

// What the loader waits for the lost datagrams of a run, by the model above.
double modelMs(const QList<UdpBoard::LostDatagram>& lost, WriteWindow window, int imageSize)
{
    using namespace rz::ucmd;
    const LoaderTimings timings;
    const std::uint32_t lastOfBody = kStart + std::uint32_t(imageSize) - blockSize;
    double ms = 0;
    // On a board taking blocks in order, a WRITE lost within a window after
    // the one last charged was thrown away with the blocks after that one; a
    // WRITE of that block itself, or of one before it, lost again is charged.
    std::uint32_t chargedAt = 0;
    std::uint32_t chargedUpTo = 0;
    // Waits of each block already charged: the next one is twice as long.
    QHash<std::uint32_t, int> waitsRunOut;
    const auto overdueWait = [&](std::uint32_t addr) {
        const int ranOut = waitsRunOut[addr]++;
        const double wait = std::ldexp(double(timings.writeRepeatMs), std::min(ranOut, 16));
        return std::min(wait, double(std::max(timings.writeRepeatMs, timings.writeLongestBackoffMs)));
    };
    for (const UdpBoard::LostDatagram& d : lost) {
        switch (d.opcode) {
        case MODE:
            ms += timings.modeRepeatMs;
            break;
        case MODOK:
        case PSWERR:
            ms += d.operation == ModeReset ? 0 : timings.modeRepeatMs;
            break;
        case ERASE:
        case ERAOK:
            ms += timings.eraseRepeatMs;
            break;
        case WRITE:
        case WROK: {
            const bool lastOfLoop = d.addr == lastOfBody || d.addr == kStart;
            const bool writeInOrder = d.opcode == WRITE && window == WriteWindow::InOrder;
            if (writeInOrder && d.addr > chargedAt && d.addr < chargedUpTo && d.addr != kStart)
                break;
            if (lastOfLoop || writeInOrder)
                ms += overdueWait(d.addr);
            if (writeInOrder) {
                chargedAt = d.addr;
                chargedUpTo = d.addr + kWindow;
            }
            break;
        }
        default:
            break;
        }
    }
    return ms;
}

QByteArray imageOf(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char(i * 31 + i / 1024);
    image[0] = char(0xC2);
    image[1] = '\0';
    return image;
}

QString writeImage(const QTemporaryDir& dir, const QByteArray& image, const char* name)
{
    const QString file = dir.filePath(name);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(image);
    return file;
}

const char* windowName(WriteWindow window)
{
    return window == WriteWindow::InOrder ? "in order" : "in any order";
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The 6 MiB image against the bare loader, turn about. Each run takes the
// quickest of a few upgrades of each: a pause the machine imposes only adds
// time, so the ratio holds from one run of the bench to the next.
bool cleanRow(const QTemporaryDir& dir)
{
    const QByteArray clean = imageOf(kCleanImage);
    const QString cleanFile = writeImage(dir, clean, "clean.out");
    bench::BenchRow row("6 MiB, no loss", "bare");
    for (int run = 1; run <= kCleanRuns && !row.failed(); ++run) {
        double loadedMs = -1;
        double bareMs = -1;
        for (int turn = 0; turn < kCleanTurns && !row.failed(); ++turn) {
            const double bare = bareRun(clean);
            const Run loaded = upgrade(cleanFile, clean, WriteWindow::PastFirstGap, 0, run, 0, kCleanArea);
            if (bare < 0)
                row.fail("the bare loader failed");
            else if (!loaded.ok || loaded.flashDiffers)
                row.fail(loaded.message.toStdString());
            bareMs = bareMs < 0 ? bare : std::min(bareMs, bare);
            loadedMs = loadedMs < 0 ? loaded.ms : std::min(loadedMs, loaded.ms);
        }
        if (!row.failed())
            row.add(loadedMs, bareMs);
    }
    row.print();
    return row.passed();
}

bool lossRows(const QString& lossFile, const QByteArray& lossImage)
{
    bool passed = true;
    for (const int percent : kLossPercents) {
        for (const WriteWindow window : {WriteWindow::PastFurthestBlock, WriteWindow::InOrder}) {
            const Run base = upgrade(lossFile, lossImage, window, 0, 1);
            if (!base.ok) {
                std::printf("%d %% loss, blocks %s: FAILED without loss: %s\n", percent, windowName(window),
                            qPrintable(base.message));
                passed = false;
                continue;
            }
            std::printf("%d %% loss each way, %d blocks, board taking blocks %s (%.0f ms without loss):\n",
                        percent, kLossImage / 1024, windowName(window), base.ms);
            int completed = 0;
            std::vector<double> added;
            for (int seed = 1; seed <= kLossSeeds; ++seed) {
                const Run run = upgrade(lossFile, lossImage, window, percent / 100.0, seed);
                const double model = modelMs(run.lost, window, kLossImage);
                if (run.flashDiffers) {
                    std::printf("  seed %d: SUCCESS OVER A FLASH THAT DIFFERS\n", seed);
                    passed = false;
                } else if (run.ok) {
                    ++completed;
                    added.push_back((run.ms - base.ms) / 1000);
                    std::printf(
                        "  seed %d: completed, %d lost, %d WRITEs, repeats added %.1f s (model %.1f s)\n",
                        seed, int(run.lost.size()), run.writes, (run.ms - base.ms) / 1000, model / 1000);
                } else {
                    std::printf("  seed %d: failed (%s), %d lost\n", seed, qPrintable(run.message),
                                int(run.lost.size()));
                }
            }
            std::printf("  completed %d of %d, median added %.1f s\n", completed, kLossSeeds, median(added));
        }
    }
    return passed;
}

// 5 % loss each way and WROKs 0-300 ms late on the board taking blocks in
// order, beside loss alone and lateness alone.
bool lossAndLateRow(const QString& lossFile, const QByteArray& lossImage)
{
    const WriteWindow window = WriteWindow::InOrder;
    const double loss = 0.05;
    const Run base = upgrade(lossFile, lossImage, window, 0, 1);
    if (!base.ok) {
        std::printf("5 %% loss and late WROKs: FAILED without either: %s\n", qPrintable(base.message));
        return false;
    }
    std::printf("5 %% loss each way and WROKs 0-%d ms late, %d blocks, board taking blocks in order "
                "(%.0f ms without either):\n",
                kLateJitterMs, kLossImage / 1024, base.ms);
    bool passed = true;
    int completed = 0;
    std::vector<double> added, apart;
    for (int seed = 1; seed <= kLossSeeds; ++seed) {
        const Run both = upgrade(lossFile, lossImage, window, loss, seed, kLateJitterMs);
        const Run lossAlone = upgrade(lossFile, lossImage, window, loss, seed);
        const Run lateAlone = upgrade(lossFile, lossImage, window, 0, seed, kLateJitterMs);
        if (both.flashDiffers || lossAlone.flashDiffers || lateAlone.flashDiffers) {
            std::printf("  seed %d: SUCCESS OVER A FLASH THAT DIFFERS\n", seed);
            passed = false;
            continue;
        }
        if (!lossAlone.ok || !lateAlone.ok) {
            std::printf("  seed %d: %s alone failed (%s)\n", seed, lossAlone.ok ? "lateness" : "loss",
                        qPrintable(lossAlone.ok ? lateAlone.message : lossAlone.message));
            continue;
        }
        const double sumApart = (lossAlone.ms - base.ms + lateAlone.ms - base.ms) / 1000;
        if (!both.ok) {
            std::printf("  seed %d: failed (%s), %d lost; loss alone added %.1f s, lateness alone %.1f s\n",
                        seed, qPrintable(both.message), int(both.lost.size()),
                        (lossAlone.ms - base.ms) / 1000, (lateAlone.ms - base.ms) / 1000);
            continue;
        }
        ++completed;
        added.push_back((both.ms - base.ms) / 1000);
        apart.push_back(sumApart);
        std::printf(
            "  seed %d: completed, %d lost, %d WRITEs, added %.1f s; loss alone added %.1f s, lateness "
            "alone %.1f s\n",
            seed, int(both.lost.size()), both.writes, (both.ms - base.ms) / 1000,
            (lossAlone.ms - base.ms) / 1000, (lateAlone.ms - base.ms) / 1000);
    }
    std::printf("  completed %d of %d, median added %.1f s; loss alone and lateness alone together %.1f s\n",
                completed, kLossSeeds, median(added), median(apart));
    return passed;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    rz::setUserFolderRootsForTest(dir.path(), dir.path());
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&](const char* row) { return only.isEmpty() || only.contains(QLatin1String(row)); };
    bool passed = true;
    if (wanted("clean"))
        passed &= cleanRow(dir);
    const QByteArray lossImage = imageOf(kLossImage);
    const QString lossFile = writeImage(dir, lossImage, "loss.out");
    if (wanted("loss"))
        passed &= lossRows(lossFile, lossImage);
    if (wanted("late"))
        passed &= lossAndLateRow(lossFile, lossImage);
    return passed ? 0 : 1;
}
