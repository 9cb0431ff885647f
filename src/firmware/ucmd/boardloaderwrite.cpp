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
    qint64 overtakenAt = -1; // when a WRITE sent after it was first answered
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
// WRITEs; how the board computes its window does not matter. WROKs may
// overtake each other, so a later WRITE's WROK shows a block lost only once
// the block is overdue against that WROK's round trip by more than the
// reordering seen so far; it then goes again. The oldest block without its
// WROK also goes again once its WROK is overdue against the round trips
// measured. A board that takes blocks only in order throws away the blocks
// after a missing one, so only the sends of a block while it is the oldest
// without its WROK count towards its limit. The loop ends when no block gets
// its WROK within the stall limit: the oldest block is lost once its sends
// have run out, else the board stopped answering.
LoaderResult BoardLoader::ucmdWriteLoop(std::uint64_t next, std::uint64_t limit, std::uint64_t window)
{
    std::vector<Block> blocks;
    for (std::uint64_t addr = next; addr < limit; addr += blockSize)
        blocks.push_back(Block{std::uint32_t(addr)});
    QHash<std::uint8_t, SentWrite> sentWrites; // by sequence number, until answered
    quint64 sendOrder = 0;
    // The latest WRITE a WROK has answered, and its round trip.
    quint64 answeredOrder = 0;
    qint64 answeredRoundTrip = 0;
    std::size_t unsent = 0; // the first block never sent
    std::size_t open = 0;   // the first block without its WROK
    // Restarts when a block gets its first WROK.
    qint64 progressAt = roundTrips_.now();
    const auto nextAddress = [&] {
        return unsent < blocks.size() ? blocks[unsent].addr : std::uint32_t(limit);
    };
    const auto ackedAddress = [&] { return open < blocks.size() ? blocks[open].addr : std::uint32_t(limit); };
    const auto sendsLeft = [&](std::size_t i) {
        return i != open || blocks[i].oldestSends < timings_.writeSends;
    };
    // A board that is writing a run of blocks answers each a round trip
    // after the one before: the wait runs from the later of the oldest
    // block's send and the latest progress.
    const auto overdueIn = [&] {
        const Block& oldest = blocks[open];
        return std::max(oldest.lastSentAt, progressAt) + roundTrips_.overdueMs(oldest.sends == 1) -
               roundTrips_.now();
    };
    // Milliseconds until a later answered WRITE shows the block lost.
    const auto passedIn = [&](const Block& block) {
        return block.lastSentAt + answeredRoundTrip + roundTrips_.reorderingMs(block.lastSentAt) -
               roundTrips_.now();
    };

    while (open < blocks.size()) {
        if (!view_.isOpen())
            return escaped();
        const Block& oldest = blocks[open];
        if (roundTrips_.now() - progressAt > timings_.writeStallMs) {
            if (oldest.oldestSends >= timings_.writeSends)
                return LoaderResult::failure(
                    LoaderError::WriteUnacknowledged,
                    QString::asprintf("\nERROR: UCMD write to (%08X) lost after %i sends\n\n", oldest.addr,
                                      oldest.sends));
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
            const auto match = sentWrites.find(reply.seq);
            if (match == sentWrites.end())
                continue;
            if (const auto error = ucmdCheckReply(reply))
                return LoaderResult::failure(LoaderError::ErrorReply, *error);
            const SentWrite answered = match.value();
            Block& block = blocks[answered.block];
            if (reply.opcode != WROK || reply.addr != block.addr)
                continue;
            sentWrites.erase(match);
            const qint64 now = roundTrips_.now();
            // A late reply must not take back a window the board has already opened.
            window = qMax<std::uint64_t>(window, reply.param1);
            if (answered.overtakenAt >= 0)
                roundTrips_.reorderingSeen(now - answered.overtakenAt, answered.order < block.lastSend);
            if (answered.order > answeredOrder) {
                answeredOrder = answered.order;
                answeredRoundTrip = now - answered.sentAt;
                for (SentWrite& earlier : sentWrites) {
                    if (earlier.order < answered.order && earlier.overtakenAt < 0)
                        earlier.overtakenAt = now;
                }
            }
            if (block.acked)
                continue;
            block.acked = true;
            roundTrips_.blockAcknowledged(answered.sentAt);
            while (open < blocks.size() && blocks[open].acked)
                ++open;
            progressAt = now;
            continue;
        }
        // One block per pass: a block a later answered WRITE shows lost
        // first, else the next new one in the window, else the oldest block
        // without its WROK once that is overdue.
        std::size_t toSend = blocks.size();
        qint64 waitMs = std::min<qint64>(timings_.waitSliceMs,
                                         progressAt + timings_.writeStallMs + 1 - roundTrips_.now());
        for (std::size_t i = open; i < unsent && toSend == blocks.size(); ++i) {
            if (blocks[i].acked || blocks[i].lastSend >= answeredOrder || !sendsLeft(i))
                continue;
            const qint64 in = passedIn(blocks[i]);
            if (in <= 0)
                toSend = i;
            else
                waitMs = std::min(waitMs, in);
        }
        if (toSend == blocks.size() && unsent < blocks.size() && blocks[unsent].addr < window)
            toSend = unsent++;
        const bool oldestWaits = open < unsent && sendsLeft(open);
        if (toSend == blocks.size() && oldestWaits) {
            const qint64 in = overdueIn();
            if (in <= 0)
                toSend = open;
            else
                waitMs = std::min(waitMs, in);
        }
        if (toSend == blocks.size()) {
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
