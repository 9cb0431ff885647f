// The write step of the board loader: body, head and the windowed write loop.
#include "firmware/ucmd/boardloader.h"

#include "firmware/ucmd/loaderimage.h"
#include "firmware/ucmd/loaderview.h"

#include <QElapsedTimer>
#include <QHash>

#include <vector>

namespace rz::ucmd
{

namespace
{

constexpr std::uint32_t kCpuHead = 0x2000;

struct Block {
    std::uint32_t addr = 0;
    int sends = 0;
    bool acknowledged = false;
    QElapsedTimer lastSend;
};

int remaining(const QElapsedTimer& timer, int limitMs)
{
    return int(qMax<qint64>(0, limitMs - timer.elapsed()));
}

} // namespace

LoaderResult BoardLoader::ucmd_write_body()
{
    const LoaderResult fits = checkImageFits();
    if (!fits.ok())
        return fits;
    const std::uint64_t start = state_.flashStart;
    return ucmd_write_loop(start + kBlockSize, start + std::uint64_t(state_.imageSize),
                           start + state_.flashBlock);
}

LoaderResult BoardLoader::ucmd_write_head()
{
    const std::uint64_t start = state_.flashStart;
    if (state_.memory == MemoryCpu) {
        writeCpuWordSum(state_.image);
        return ucmd_write_loop(start + kCpuHead, start + kCpuHead + kBlockSize,
                               start + kCpuHead + kBlockSize);
    }
    return ucmd_write_loop(start, start + kBlockSize, start + kBlockSize);
}

LoaderResult BoardLoader::ucmd_write_loop(std::uint64_t next, std::uint64_t limit, std::uint64_t window)
{
    std::vector<Block> blocks;
    for (std::uint64_t addr = next; addr < limit; addr += kBlockSize)
        blocks.push_back(Block{std::uint32_t(addr), 0, false, {}});
    QHash<std::uint8_t, std::size_t> sentBlock; // sequence number -> block of that WRITE
    std::size_t unsent = 0;                     // the first block never sent
    std::size_t lowest = 0;                     // the first block not acknowledged
    std::size_t acknowledged = 0;
    QElapsedTimer progressClock;
    progressClock.start();
    const auto nextAddress = [&] {
        return unsent < blocks.size() ? blocks[unsent].addr : std::uint32_t(limit);
    };
    const auto ackedAddress = [&] {
        return lowest < blocks.size() ? blocks[lowest].addr : std::uint32_t(limit);
    };

    while (acknowledged < blocks.size()) {
        if (!view_.isOpen())
            return escaped();
        if (progressClock.elapsed() > timings_.writeStallMs)
            return LoaderResult::failure(LoaderError::WriteStalled,
                                         QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n",
                                                           timings_.writeStallMs, ackedAddress()));
        // One block per pass: the oldest one overdue for a resend, else the next new one in the window.
        std::size_t toSend = blocks.size();
        int untilResend = timings_.waitSliceMs;
        for (std::size_t i = lowest; i < unsent; ++i) {
            if (blocks[i].acknowledged)
                continue;
            const int left = remaining(blocks[i].lastSend, timings_.writeResendMs);
            if (left == 0) {
                if (blocks[i].sends >= timings_.writeSends)
                    return LoaderResult::failure(
                        LoaderError::WriteUnacknowledged,
                        QString::asprintf("\nERROR: UCMD write to (%08X) not acknowledged after %i sends\n\n",
                                          blocks[i].addr, blocks[i].sends));
                toSend = i;
                break;
            }
            untilResend = qMin(untilResend, left);
        }
        if (toSend == blocks.size() && unsent < blocks.size() && blocks[unsent].addr < window)
            toSend = unsent++;
        if (toSend < blocks.size()) {
            Block& block = blocks[toSend];
            const int offset = int(block.addr - state_.flashStart);
            const LoaderResult sent =
                link_.ucmd_send(WRITE, block.addr, 0, 0, state_.image.mid(offset, kBlockSize));
            if (!sent.ok())
                return sent;
            ++block.sends;
            block.lastSend.start();
            sentBlock.insert(link_.txSeq(), toSend);
            link_.ucmd_progress(nextAddress(), ackedAddress(), std::uint32_t(limit));
        }
        const UcmdLink::Received received = link_.ucmd_recv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Nothing) {
            if (toSend == blocks.size())
                link_.waitReadable(qMin(untilResend, remaining(progressClock, timings_.writeStallMs + 1)));
            continue;
        }
        link_.ucmd_progress(nextAddress(), ackedAddress(), std::uint32_t(limit));
        const ucmd_packet& reply = received.packet;
        const auto match = sentBlock.constFind(reply.seq);
        if (match == sentBlock.cend())
            continue;
        if (const auto error = ucmd_check_reply(reply))
            return LoaderResult::failure(LoaderError::ErrorReply, *error);
        Block& block = blocks[match.value()];
        if (reply.opcode != WROK || reply.addr != block.addr || block.acknowledged)
            continue;
        block.acknowledged = true;
        ++acknowledged;
        while (lowest < blocks.size() && blocks[lowest].acknowledged)
            ++lowest;
        // A late reply must not take back a window the board has already opened.
        window = qMax<std::uint64_t>(window, reply.param1);
        progressClock.start();
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

} // namespace rz::ucmd
