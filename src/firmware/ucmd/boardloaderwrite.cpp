// The write step of the board loader: body, head and the windowed write loop.
#include "firmware/ucmd/boardloader.h"

#include "firmware/ucmd/blocksinflight.h"
#include "firmware/ucmd/loaderimage.h"
#include "firmware/ucmd/loaderview.h"

namespace rz::ucmd
{

namespace
{

constexpr std::uint32_t kCpuHead = 0x2000;

} // namespace

LoaderResult BoardLoader::ucmdWriteBody()
{
    const LoaderResult fits = checkImageFits();
    if (!fits.ok())
        return fits;
    const std::uint64_t start = state_.flashStart;
    return ucmdWriteLoop(start + blockSize, start + std::uint64_t(state_.imageSize),
                         start + state_.flashBlock, {});
}

// An image is more than a kilobyte: when the head goes, the board has
// answered every block of the body.
LoaderResult BoardLoader::ucmdWriteHead()
{
    const std::uint64_t start = state_.flashStart;
    const BlockRange body{start + blockSize, start + std::uint64_t(state_.imageSize)};
    if (state_.memory == MemoryCpu) {
        writeCpuWordSum(state_.image);
        return ucmdWriteLoop(start + kCpuHead, start + kCpuHead + blockSize, start + kCpuHead + blockSize,
                             body);
    }
    return ucmdWriteLoop(start, start + blockSize, start + blockSize, body);
}

// Sends the blocks from `next` up to `limit` (WRITEs may go below `window`
// until a WROK moves it on) as BlocksInFlight judges: send, wait for an
// answer, judge it. `writtenBefore`: the blocks an earlier loop of this step
// wrote.
LoaderResult BoardLoader::ucmdWriteLoop(std::uint64_t next, std::uint64_t limit, std::uint64_t window,
                                        const BlockRange& writtenBefore)
{
    BlocksInFlight blocks(next, limit, window, roundTrips_, timings_, writtenBefore);
    const auto progress = [&] {
        link_.ucmdProgress(blocks.nextAddress(), blocks.acknowledgedAddress(), blocks.limit());
    };
    while (!blocks.allAcknowledged()) {
        if (!view_.isOpen())
            return escaped();
        if (const auto stall = blocks.stalled())
            return *stall;
        // Every answer waiting is taken before a block is judged overdue.
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Datagram) {
            progress();
            const auto end = blocks.answered(received.packet);
            for (const QString& note : blocks.takeNotes())
                log_.write(note);
            if (end)
                return *end;
            continue;
        }
        const BlocksInFlight::Next judged = blocks.next();
        if (!judged.sends()) {
            link_.waitReadable(judged.waitMs);
            continue;
        }
        const std::uint32_t addr = blocks.address(judged.block);
        const LoaderResult sent =
            link_.ucmdSend(WRITE, addr, 0, 0, state_.image.mid(int(addr - state_.flashStart), blockSize));
        if (!sent.ok())
            return sent;
        blocks.sent(judged, link_.txSeq());
        progress();
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

} // namespace rz::ucmd
