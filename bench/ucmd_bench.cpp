// A 1 MiB board upgrade over loopback against the emulated UDP board, with
// and without 1 % of datagrams lost in each direction, next to the floor that
// the write window and the loader's timers allow: one round trip per window
// of blocks and per MODE and ERASE exchange, the second of listening after
// the reset, and for every datagram the board lost the repeat interval of its
// exchange (a lost WRITE or WROK costs nothing by itself: the WRITE goes again
// as soon as a later WROK shows the board lacks it, and a later WROK stands
// for a lost one). A lost WRITE or WROK of the last block of a loop cannot be
// told apart and ends the upgrade; the run then warns.
#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loaderview.h"
#include "firmware/ucmd/ucmdlink.h"
#include "platform/userfolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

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
    link.ldr_open_socket("127.0.0.1", port);
    const int trips = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < trips; ++i) {
        link.ucmd_send(rz::ucmd::MODE, 3, 0, 2, QByteArray(16, '\0'));
        while (link.ucmd_recv().kind != rz::ucmd::UcmdLink::Received::Datagram)
            link.waitReadable(50);
    }
    return double(timer.nsecsElapsed()) / 1e6 / trips;
}

struct Run {
    double ms = 0;
    double lossMs = 0; // the repeat intervals the lost datagrams cost at least
    int lost = 0;
};

Run upgrade(const QString& file, double loss)
{
    rz::emu::UdpBoard board;
    board.setArea(kStart, kArea, kSector, kWindow);
    rz::emu::UdpBoardFaults faults;
    faults.seed = 7;
    faults.dropToBoard = loss;
    faults.dropFromBoard = loss;
    board.setFaults(faults);
    board.start();
    QuietView view;
    rz::ucmd::BoardLoader loader(view);
    loader.ldr_reset_state();
    loader.ldr_parse_args(
        {"", "/write", "/kelp", QStringLiteral("127.0.0.1:%1").arg(board.port()), "bench:bench", file});
    loader.ldr_alloc_image();
    QElapsedTimer timer;
    timer.start();
    const rz::ucmd::LoaderResult result = loader.ldr_run();
    Run run;
    run.ms = double(timer.elapsed());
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
    loader.ldr_free_image();
    QFile written(file);
    written.open(QIODevice::ReadOnly);
    if (!result.ok() || board.flash(3).left(kImage) != written.readAll())
        std::printf("  warning: the upgrade failed or the flash differs: %s\n",
                    qPrintable(result.message.trimmed()));
    return run;
}

void report(const char* name, double measuredMs, double floorMs)
{
    std::printf("%-10s %8.0f ms, floor %8.0f ms, ratio %.2f\n", name, measuredMs, floorMs,
                floorMs / measuredMs);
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

    const rz::ucmd::LoaderTimings timings;
    const int blocks = kImage / 1024;
    const double exchanges = 3 + double(kArea / kSector) + double(blocks) / (kWindow / 1024);
    const double floorMs = exchanges * rtt + timings.resetDrainMs;
    std::printf("round trip %.3f ms, %d blocks, window %u blocks\n", rtt, blocks, kWindow / 1024);
    const Run clean = upgrade(file, 0);
    report("no loss", clean.ms, floorMs);
    const Run lossy = upgrade(file, 0.01);
    std::printf("  (%d datagrams lost)\n", lossy.lost);
    report("1 % loss", lossy.ms, floorMs + lossy.lossMs);
    return 0;
}
