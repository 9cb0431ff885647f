// A 1 MiB board upgrade over loopback against the emulated UDP board. The
// block phase, up to the reset the board takes, is timed apart from the
// fixed drain of replies after the reset. Without loss it stands next to the
// floor of the write window: one round trip per window of blocks and per
// MODE and ERASE exchange. With 1 % of datagrams lost in each direction,
// over several seeds, it stands next to an ideal that is no lower bound: the
// floor plus the repeat interval of every lost exchange (a lost WRITE or
// WROK in the middle of a loop costs little: the block goes again as soon
// as a later block's WROK comes without its own; at the end of a loop it
// goes again after the write's repeat interval). A block counts as written
// only by its own WROK, so a row that ends in success wrote every block.
#include "benchrow.h"
#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loaderview.h"
#include "firmware/ucmd/ucmdlink.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

const std::uint32_t kStart = 0x100000;
const std::uint32_t kArea = 0x200000;
const std::uint32_t kSector = 0x10000;
const std::uint32_t kWindow = 0x4000;
const int kImage = 1024 * 1024;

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

struct Run {
    double blockMs = 0; // from the start until the board took the reset
    double totalMs = 0;
    double lossMs = 0; // the repeat intervals the lost datagrams cost at least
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
    rz::ucmd::BoardLoader loader(view);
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
    const rz::ucmd::LoaderTimings timings;
    using namespace rz::ucmd;
    for (const auto& [opcode, repeatMs] : {std::pair{WRITE, 0},
                                           {WROK, 0},
                                           {MODE, timings.modeRepeatMs},
                                           {MODOK, timings.modeRepeatMs},
                                           {PSWERR, timings.modeRepeatMs},
                                           {ERASE, timings.eraseRepeatMs},
                                           {ERAOK, timings.eraseRepeatMs}}) {
        run.lost += board.dropped(opcode);
        run.lossMs += board.dropped(opcode) * repeatMs;
    }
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

    const int blocks = kImage / 1024;
    // MODE erase, one ERASE a sector, MODE write and one window of blocks a
    // round trip, up to the MODE reset the board takes.
    const double exchanges = 2 + double(kArea / kSector) + double(blocks) / (kWindow / 1024);
    const double floorMs = exchanges * rtt;
    std::printf("round trip %.3f ms, %d blocks, window %u blocks\n", rtt, blocks, kWindow / 1024);

    bench::BenchRow clean("blocks, no loss");
    double drainMs = 0;
    for (int seed = 1; seed <= bench::benchRuns; ++seed) {
        const Run run = upgrade(file, 0, seed);
        if (!run.failure.isEmpty())
            clean.fail(run.failure.toStdString());
        clean.add(run.blockMs, floorMs);
        drainMs = run.totalMs - run.blockMs;
    }
    clean.print();
    std::printf("  then the reset drain: %.0f ms (fixed at %d ms)\n", drainMs,
                rz::ucmd::LoaderTimings().resetDrainMs);

    // Loss is no lower bound's matter: the row compares with the ideal, the
    // no-loss floor plus the repeat interval of every lost exchange.
    const int lossSeeds = 7;
    bench::BenchRow lossy("blocks, 1 % loss", "ideal");
    for (int seed = 1; seed <= lossSeeds; ++seed) {
        const Run run = upgrade(file, 0.01, seed);
        std::printf("  seed %d: %d datagrams lost, %.0f ms\n", seed, run.lost, run.blockMs);
        if (!run.failure.isEmpty())
            lossy.fail(run.failure.toStdString());
        lossy.add(run.blockMs, floorMs + run.lossMs);
    }
    lossy.print();
    return 0;
}
