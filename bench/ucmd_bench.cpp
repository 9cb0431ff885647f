// A 1 MiB board upgrade over loopback against the emulated UDP board. The
// block phase, up to the reset the board takes, is timed apart from the
// fixed drain of replies after the reset.
//
// Without loss it stands next to a floor: the exchanges that wait for their
// answer one by one (MODE erase, an ERASE a sector, MODE write, the head
// block) take a round trip each, and the body's blocks take whichever is
// longer of one round trip per window of blocks and what the loader's own
// thread must do for every block, at the least: send its 1040-byte WRITE
// and take in its 16-byte WROK, one system call each.
//
// With 1 % of datagrams lost each way, over enough seeds for a median, it
// stands next to a model: that floor plus what the loader's timers make
// each lost datagram cost (the intervals are the loader's own, so the model
// follows them):
// - a MODE or its reply, in the erase or write exchange: the MODE goes again
//   after the mode repeat interval; a lost reset MODE likewise, but a lost
//   reset reply costs nothing here, the board has taken the reset;
// - an ERASE or its ERAOK: the ERASE goes again after the erase interval;
// - a WRITE or its WROK: nothing when a block sent after it in the same
//   loop is answered, which brings the block again at once; when none is
//   (the last block of a loop: the body's last, the head; and a block sent
//   again within the loop's last window, when every block after it has gone
//   already), the block goes again once its WROK is overdue: after the first
//   send's wait when its first send was lost, else after the write repeat
//   interval (twice the slowest round trip on loopback is below it).
// Losses that meet in one exchange are charged one by one. A block counts
// as written only by its own WROK, so a row that ends in success wrote
// every block.
#include "benchrow.h"
#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loadertimings.h"
#include "firmware/ucmd/loaderview.h"
#include "firmware/ucmd/ucmdlink.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

const std::uint32_t kStart = 0x100000;
const std::uint32_t kArea = 0x200000;
const std::uint32_t kSector = 0x10000;
const std::uint32_t kWindow = 0x4000;
const int kImage = 1024 * 1024;
const int kLossSeeds = 15;

class QuietView : public rz::ucmd::LoaderView
{
  public:
    void addLine(const QString&) override {}
    void setLine(int, const QString&) override {}
    bool isOpen() override { return true; }
    void console(const QString&) override {}
};

// The mean round trip of a MODE request to the board, in milliseconds.
double roundTripMs(quint16 port)
{
    rz::ucmd::UcmdLog log;
    QuietView view;
    rz::ucmd::UcmdLink link(log, view);
    link.ldrOpenSocket("127.0.0.1", port);
    const int trips = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < trips; ++i) {
        link.ucmdSend(rz::ucmd::MODE, 3, 0, 2, QByteArray(16, '\0'));
        while (link.ucmdRecv().kind != rz::ucmd::UcmdLink::Received::Datagram)
            link.waitReadable(50);
    }
    return double(timer.nsecsElapsed()) / 1e6 / trips;
}

int loopbackSocket(sockaddr_in& address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return fd;
}

// The loader's two system calls of a block, in milliseconds: the send of a
// WRITE and the receive of a WROK that is already there, each timed alone
// (the board's side runs untimed in between), less the clock's own cost;
// the best of a few batches.
double loopPerBlockMs()
{
    sockaddr_in loaderAddress{}, boardAddress{};
    const int loader = loopbackSocket(loaderAddress);
    const int board = loopbackSocket(boardAddress);
    if (loader < 0 || board < 0)
        return 0;
    const QByteArray write(rz::ucmd::headerSize + rz::ucmd::blockSize, '\x5A');
    const QByteArray wrok(rz::ucmd::headerSize, '\x93');
    char buffer[2048];
    const int blocks = 2000;
    double best = std::numeric_limits<double>::max();
    QElapsedTimer clock;
    for (int batch = 0; batch < 5; ++batch) {
        qint64 ns = 0;
        qint64 clockNs = 0;
        for (int i = 0; i < blocks; ++i) {
            clock.start();
            ::sendto(loader, write.constData(), size_t(write.size()), 0,
                     reinterpret_cast<const sockaddr*>(&boardAddress), sizeof boardAddress);
            ns += clock.nsecsElapsed();
            ::recv(board, buffer, sizeof buffer, 0);
            ::sendto(board, wrok.constData(), size_t(wrok.size()), 0,
                     reinterpret_cast<const sockaddr*>(&loaderAddress), sizeof loaderAddress);
            clock.start();
            ::recv(loader, buffer, sizeof buffer, 0);
            ns += clock.nsecsElapsed();
            clock.start();
            clockNs += 2 * clock.nsecsElapsed();
        }
        best = std::min(best, double(std::max<qint64>(0, ns - clockNs)) / 1e6 / blocks);
    }
    ::close(loader);
    ::close(board);
    return best;
}

// What the loader's timers make the lost datagrams of a run cost, at least.
double lossCostMs(const QList<rz::emu::UdpBoard::LostDatagram>& lost, const rz::ucmd::LoaderTimings& timings)
{
    using namespace rz::ucmd;
    // The blocks no later block of their loop can bring again: the body's
    // last, and the head, which goes alone; and a block sent again within
    // the body's last window.
    const std::uint32_t lastOfBody = kStart + kImage - blockSize;
    const std::uint32_t lastWindow = kStart + kImage - kWindow;
    const std::uint32_t head = kStart;
    const auto noLaterBlock = [&](const rz::emu::UdpBoard::LostDatagram& d) {
        return d.addr == lastOfBody || d.addr == head || (d.occurrence > 1 && d.addr >= lastWindow);
    };
    double ms = 0;
    for (const rz::emu::UdpBoard::LostDatagram& d : lost) {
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
        case WROK:
            if (noLaterBlock(d))
                ms += d.occurrence == 1 ? timings.writeFirstRepeatMs : timings.writeRepeatMs;
            break;
        default:
            break;
        }
    }
    return ms;
}

struct Run {
    double blockMs = 0; // from the start until the board took the reset
    double totalMs = 0;
    double lossMs = 0;
    int lost = 0;
    QString failure;
};

Run upgrade(const QString& file, double loss, int seed)
{
    rz::emu::UdpBoard board;
    board.setArea(kStart, kArea, kSector, kWindow);
    rz::emu::UdpBoardFaults faults;
    faults.seed = seed;
    faults.dropToBoard = loss;
    faults.dropFromBoard = loss;
    board.setFaults(faults);
    board.start();
    QuietView view;
    const rz::ucmd::LoaderTimings timings;
    rz::ucmd::BoardLoader loader(view, timings);
    loader.ldrResetState();
    loader.ldrParseArgs(
        {"", "/write", "/kelp", QStringLiteral("127.0.0.1:%1").arg(board.port()), "bench:bench", file});
    loader.ldrAllocImage();
    QElapsedTimer timer;
    timer.start();
    // The board's reset ends the block phase; the fixed drain after it is timed apart.
    std::atomic<qint64> resetAtMs = -1;
    std::atomic<bool> running = true;
    std::thread watch([&] {
        while (running && board.resets() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (board.resets() > 0)
            resetAtMs = timer.elapsed();
    });
    const rz::ucmd::LoaderResult result = loader.ldrRun();
    Run run;
    run.totalMs = double(timer.elapsed());
    running = false;
    watch.join();
    run.blockMs = double(resetAtMs);
    const QList<rz::emu::UdpBoard::LostDatagram> lost = board.lostDatagrams();
    run.lost = int(lost.size());
    run.lossMs = lossCostMs(lost, timings);
    loader.ldrFreeImage();
    QFile written(file);
    written.open(QIODevice::ReadOnly);
    if (!result.ok() || board.flash(3).left(kImage) != written.readAll() || resetAtMs < 0)
        run.failure = QStringLiteral("seed %1: the upgrade failed or the flash differs: %2")
                          .arg(seed)
                          .arg(result.message.trimmed());
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    rz::setUserFolderRootsForTest(dir.path(), dir.path());
    QByteArray image(kImage, '\0');
    for (int i = 0; i < kImage; ++i)
        image[i] = char(i * 31 + i / 1024);
    image[0] = char(0xC2);
    image[1] = '\0';
    const QString file = dir.filePath("bench.out");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(image);
    out.close();

    rz::emu::UdpBoard pingBoard;
    pingBoard.setArea(kStart, kArea, kSector, kWindow);
    pingBoard.start();
    const double rtt = roundTripMs(pingBoard.port());
    pingBoard.stop();
    const double perBlockMs = loopPerBlockMs();

    const int bodyBlocks = kImage / rz::ucmd::blockSize - 1;
    const int windowBlocks = int(kWindow) / rz::ucmd::blockSize;
    // MODE erase, an ERASE a sector, MODE write and the head block.
    const double oneByOneMs = (2 + double(kArea / kSector) + 1) * rtt;
    const double bodyMs = std::max(double(bodyBlocks) / windowBlocks * rtt, bodyBlocks * perBlockMs);
    const double floorMs = oneByOneMs + bodyMs;
    std::printf("round trip %.3f ms, loop %.4f ms a block, %d blocks, window %d blocks: floor %.1f ms\n", rtt,
                perBlockMs, bodyBlocks + 1, windowBlocks, floorMs);

    bench::BenchRow clean("blocks, no loss");
    double drainMs = 0;
    for (int seed = 1; seed <= bench::benchRuns && !clean.failed(); ++seed) {
        const Run run = upgrade(file, 0, seed);
        if (!run.failure.isEmpty()) {
            clean.fail(run.failure.toStdString());
            break;
        }
        clean.add(run.blockMs, floorMs);
        drainMs = run.totalMs - run.blockMs;
    }
    clean.print();
    std::printf("  then the reset drain: %.0f ms (fixed at %d ms)\n", drainMs,
                rz::ucmd::LoaderTimings().resetDrainMs);

    bench::BenchRow lossy("blocks, 1 % loss", "model");
    for (int seed = 1; seed <= kLossSeeds && !lossy.failed(); ++seed) {
        const Run run = upgrade(file, 0.01, seed);
        if (!run.failure.isEmpty()) {
            lossy.fail(run.failure.toStdString());
            break;
        }
        std::printf("  seed %d: %d datagrams lost, charged %.0f ms, %.0f ms\n", seed, run.lost, run.lossMs,
                    run.blockMs);
        lossy.add(run.blockMs, floorMs + run.lossMs);
    }
    lossy.print();
    return clean.passed() && lossy.passed() ? 0 : 1;
}
