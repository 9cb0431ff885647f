// The write step of the board loader: body, head and the windowed write loop.
#include "firmware/ucmd/boardloader.h"

#include "firmware/ucmd/loaderimage.h"
#include "firmware/ucmd/loaderview.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace rz::ucmd
{

namespace
{

constexpr std::uint32_t kCpuHead = 0x2000;

// One block of a write loop.
struct Block {
    std::uint32_t addr = 0;
    int sends = 0;        // every WRITE of it
    int oldestSends = 0;  // its WRITEs while it was the oldest block without its WROK
    quint64 lastSend = 0; // order of its latest WRITE in the loop; 0 while unsent
    qint64 lastSentAt = 0;
    bool acked = false; // its own WROK came: the board has it
};

// Which block a WRITE carried, and when it went.
struct SentWrite {
    std::size_t block = 0;
    quint64 order = 0;
    qint64 sentAt = 0;
};

} // namespace

LoaderResult BoardLoader::ucmdWriteBody()
{
    const LoaderResult fits = checkImageFits();
    if (!fits.ok())
        return fits;
    const std::uint64_t start = state_.flashStart;
    return ucmdWriteLoop(start + blockSize, start + std::uint64_t(state_.imageSize),
                         start + state_.flashBlock);
}

LoaderResult BoardLoader::ucmdWriteHead()
{
    const std::uint64_t start = state_.flashStart;
    if (state_.memory == MemoryCpu) {
        writeCpuWordSum(state_.image);
        return ucmdWriteLoop(start + kCpuHead, start + kCpuHead + blockSize, start + kCpuHead + blockSize);
    }
    return ucmdWriteLoop(start, start + blockSize, start + blockSize);
}

// A block counts as written only when a WROK naming it answers one of its
// WRITEs; how the board computes its window does not matter. A block still
// without its WROK when a WRITE sent after it has been answered goes again
// at once; the oldest block without its WROK also goes again once its WROK
// is overdue against the round trips measured. A board that takes blocks
// only in order throws away the blocks after a missing one, so only the
// sends of a block while it is the oldest without its WROK count towards
// its limit. The loop ends when no block gets its WROK within the stall
// limit, or when the oldest block has gone the allowed number of times.
LoaderResult BoardLoader::ucmdWriteLoop(std::uint64_t next, std::uint64_t limit, std::uint64_t window)
{
    std::vector<Block> blocks;
    for (std::uint64_t addr = next; addr < limit; addr += blockSize)
        blocks.push_back(Block{std::uint32_t(addr)});
    QHash<std::uint8_t, SentWrite> sentWrites; // by sequence number
    quint64 sendOrder = 0;
    quint64 answeredOrder = 0; // the latest WRITE a WROK has answered
    std::size_t unsent = 0;    // the first block never sent
    std::size_t open = 0;      // the first block without its WROK
    // Restarts when a block gets its first WROK.
    qint64 progressAt = roundTrips_.now();
    const auto nextAddress = [&] {
        return unsent < blocks.size() ? blocks[unsent].addr : std::uint32_t(limit);
    };
    const auto ackedAddress = [&] { return open < blocks.size() ? blocks[open].addr : std::uint32_t(limit); };
    const auto lost = [&](const Block& block) {
        return LoaderResult::failure(
            LoaderError::WriteUnacknowledged,
            QString::asprintf("\nERROR: UCMD write to (%08X) lost after %i sends\n\n", block.addr,
                              block.sends));
    };
    // A board that is writing a run of blocks answers each a round trip
    // after the one before: the wait runs from the later of the oldest
    // block's send and the latest progress.
    const auto overdueIn = [&] {
        const Block& oldest = blocks[open];
        return std::max(oldest.lastSentAt, progressAt) + roundTrips_.overdueMs(oldest.sends == 1) -
               roundTrips_.now();
    };

    while (open < blocks.size()) {
        if (!view_.isOpen())
            return escaped();
        const Block& oldest = blocks[open];
        if (roundTrips_.now() - progressAt > timings_.writeStallMs) {
            if (oldest.oldestSends >= timings_.writeSends)
                return lost(oldest);
            return LoaderResult::failure(LoaderError::WriteStalled,
                                         QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n",
                                                           timings_.writeStallMs, oldest.addr));
        }
        // Every answer waiting is taken before a block is judged overdue.
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Datagram) {
            link_.ucmdProgress(nextAddress(), ackedAddress(), std::uint32_t(limit));
            const UcmdPacket& reply = received.packet;
            const auto match = sentWrites.constFind(reply.seq);
            if (match == sentWrites.cend())
                continue;
            if (const auto error = ucmdCheckReply(reply))
                return LoaderResult::failure(LoaderError::ErrorReply, *error);
            const SentWrite answered = match.value();
            Block& block = blocks[answered.block];
            if (reply.opcode != WROK || reply.addr != block.addr)
                continue;
            answeredOrder = qMax(answeredOrder, answered.order);
            // A late reply must not take back a window the board has already opened.
            window = qMax<std::uint64_t>(window, reply.param1);
            if (block.acked)
                continue;
            block.acked = true;
            roundTrips_.blockAcknowledged(answered.sentAt);
            while (open < blocks.size() && blocks[open].acked)
                ++open;
            progressAt = roundTrips_.now();
            continue;
        }
        // One block per pass: a block passed by a later answered WRITE first,
        // else the next new one in the window, else the oldest block without
        // its WROK once that is overdue.
        std::size_t toSend = blocks.size();
        for (std::size_t i = open; i < unsent && toSend == blocks.size(); ++i) {
            if (!blocks[i].acked && blocks[i].lastSend < answeredOrder)
                toSend = i;
        }
        if (toSend == blocks.size() && unsent < blocks.size() && blocks[unsent].addr < window)
            toSend = unsent++;
        const bool oldestSent = open < unsent;
        if (toSend == blocks.size() && oldestSent && overdueIn() <= 0)
            toSend = open;
        if (toSend == open && oldest.oldestSends >= timings_.writeSends)
            return lost(oldest);
        if (toSend == blocks.size()) {
            qint64 waitMs = std::min<qint64>(timings_.waitSliceMs,
                                             progressAt + timings_.writeStallMs + 1 - roundTrips_.now());
            if (oldestSent)
                waitMs = std::min(waitMs, overdueIn());
            link_.waitReadable(int(std::max<qint64>(0, waitMs)));
            continue;
        }
        Block& block = blocks[toSend];
        const int offset = int(block.addr - state_.flashStart);
        const LoaderResult sent =
            link_.ucmdSend(WRITE, block.addr, 0, 0, state_.image.mid(offset, blockSize));
        if (!sent.ok())
            return sent;
        ++block.sends;
        if (toSend == open)
            ++block.oldestSends;
        block.lastSend = ++sendOrder;
        block.lastSentAt = roundTrips_.now();
        sentWrites.insert(link_.txSeq(), SentWrite{toSend, block.lastSend, block.lastSentAt});
        link_.ucmdProgress(nextAddress(), ackedAddress(), std::uint32_t(limit));
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

} // namespace rz::ucmd
