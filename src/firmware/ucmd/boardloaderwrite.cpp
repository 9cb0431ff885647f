// The write step of the board loader: body, head and the windowed write loop.
#include "firmware/ucmd/boardloader.h"

#include "firmware/ucmd/loaderimage.h"
#include "firmware/ucmd/loaderview.h"

#include <QHash>

#include <algorithm>
#include <limits>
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
    int timeouts = 0;     // its waits for a WROK that ran out while it was the oldest without one
    quint64 lastSend = 0; // order of its latest WRITE in the loop; 0 while unsent
    qint64 lastSentAt = 0;
    bool acked = false;    // its own WROK came: the board has it
    bool answered = false; // the board answered one of its WRITEs, with anything
    // A WRERR that answered one of its sends while another send of it may
    // still bring its WROK; -1 while none.
    qint64 refusedAt = -1;
    QString refusal;
};

// Which block a WRITE carried, and when it went.
struct SentWrite {
    std::size_t block = 0;
    quint64 order = 0;
    qint64 sentAt = 0;
    // Once WRITEs sent after it were answered first: the earliest time the
    // round trip of one of them promised this one's WROK.
    qint64 promisedAt = -1;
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
// reordering margin; it then goes again. The oldest block without its WROK
// also goes again once its WROK is overdue against the round trips measured,
// each time after a longer wait, for as long as the stall limit allows: a
// block that a short gap of the link swallowed several times still comes
// through. A board that takes blocks only in order has thrown away the
// blocks sent after a missing one and answers none of them, so the first
// time the oldest block goes again on its wait, the blocks sent with it
// follow it. The loop ends when no block gets its WROK within the stall
// limit.
//
// A board that writes a block only once answers a needless repeat with
// WRERR, while its WROK for the block's earlier send is still on its way or
// has come: a WRERR to a block sent more than once is held, the block goes
// no more, and the error ends the write only when the block's WROK has not
// come within the stall limit.
LoaderResult BoardLoader::ucmdWriteLoop(std::uint64_t next, std::uint64_t limit, std::uint64_t window)
{
    std::vector<Block> blocks;
    for (std::uint64_t addr = next; addr < limit; addr += blockSize) {
        Block block;
        block.addr = std::uint32_t(addr);
        blocks.push_back(block);
    }
    QHash<std::uint8_t, SentWrite> sentWrites; // by sequence number, until answered
    quint64 sendOrder = 0;
    // The latest WRITE a WROK has answered, and its round trip.
    quint64 answeredOrder = 0;
    qint64 answeredRoundTrip = 0;
    std::size_t unsent = 0;           // the first block never sent
    std::size_t open = 0;             // the first block without its WROK
    std::vector<std::size_t> refused; // blocks holding a WRERR, until their WROK comes
    // After the oldest block's first wait ran out: the blocks from here on
    // that went no later than this and still lack their WROK follow it.
    std::size_t goBackFrom = blocks.size();
    qint64 goBackSentBy = 0;
    // Restarts when a block gets its first WROK.
    qint64 progressAt = roundTrips_.now();
    qint64 lastDatagramAt = -1; // of any datagram from the board
    // The WRITEs up to this order went before the spread of the round trips was known.
    quint64 sentEarly = roundTrips_.spreadKnown() ? 0 : std::numeric_limits<quint64>::max();
    const auto nextAddress = [&] {
        return unsent < blocks.size() ? blocks[unsent].addr : std::uint32_t(limit);
    };
    const auto ackedAddress = [&] { return open < blocks.size() ? blocks[open].addr : std::uint32_t(limit); };
    // The oldest block's WROK is overdue a repeat wait after its send. A
    // board that writes a run of blocks answers each some time after the one
    // before, by about as much as the round trips vary: nor is it overdue
    // sooner than that after the latest progress.
    const auto overdueIn = [&] {
        const Block& oldest = blocks[open];
        const qint64 wait = roundTrips_.overdueMs(oldest.sends == 1, oldest.timeouts);
        const qint64 afterProgress =
            std::min<qint64>(wait, roundTrips_.reorderingMs(oldest.lastSend <= sentEarly));
        return std::max(oldest.lastSentAt + wait, progressAt + afterProgress) - roundTrips_.now();
    };
    // Milliseconds until a later answered WRITE shows the block lost.
    const auto passedIn = [&](const Block& block) {
        return block.lastSentAt + answeredRoundTrip + roundTrips_.reorderingMs(block.lastSend <= sentEarly) -
               roundTrips_.now();
    };

    while (open < blocks.size()) {
        if (!view_.isOpen())
            return escaped();
        for (const std::size_t i : refused) {
            if (roundTrips_.now() - blocks[i].refusedAt > timings_.writeStallMs)
                return LoaderResult::failure(LoaderError::ErrorReply, blocks[i].refusal);
        }
        if (roundTrips_.now() - progressAt > timings_.writeStallMs) {
            const Block& oldest = blocks[open];
            if (oldest.refusedAt >= 0)
                return LoaderResult::failure(LoaderError::ErrorReply, oldest.refusal);
            const bool lost =
                oldest.sends > 0 && !oldest.answered && boardAnsweredWrite_ && lastDatagramAt <= progressAt;
            return writeStalled(oldest.addr, oldest.sends, lost);
        }
        // Every answer waiting is taken before a block is judged overdue.
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Datagram) {
            lastDatagramAt = roundTrips_.now();
            link_.ucmdProgress(nextAddress(), ackedAddress(), std::uint32_t(limit));
            const UcmdPacket& reply = received.packet;
            const auto match = sentWrites.find(reply.seq);
            if (match == sentWrites.end())
                continue;
            const SentWrite answered = match.value();
            Block& block = blocks[answered.block];
            block.answered = true;
            boardAnsweredWrite_ = true;
            if (const auto error = ucmdCheckReply(reply)) {
                if (reply.opcode != WRERR || block.sends < 2)
                    return LoaderResult::failure(LoaderError::ErrorReply, *error);
                sentWrites.erase(match);
                if (!block.acked && block.refusedAt < 0) {
                    block.refusedAt = roundTrips_.now();
                    block.refusal = *error;
                    refused.push_back(answered.block);
                }
                continue;
            }
            if (reply.opcode != WROK || reply.addr != block.addr)
                continue;
            sentWrites.erase(match);
            const qint64 now = roundTrips_.now();
            // A late reply must not take back a window the board has already opened.
            window = qMax<std::uint64_t>(window, reply.param1);
            if (answered.promisedAt >= 0)
                roundTrips_.reorderingSeen(now - answered.promisedAt, answered.order < block.lastSend);
            if (answered.order > answeredOrder) {
                answeredOrder = answered.order;
                answeredRoundTrip = now - answered.sentAt;
                for (SentWrite& earlier : sentWrites) {
                    const qint64 promised = earlier.sentAt + answeredRoundTrip;
                    if (earlier.order < answered.order &&
                        (earlier.promisedAt < 0 || promised < earlier.promisedAt))
                        earlier.promisedAt = promised;
                }
            }
            if (block.acked)
                continue;
            block.acked = true;
            std::erase(refused, answered.block);
            if (!roundTrips_.spreadKnown())
                sentEarly = sendOrder;
            roundTrips_.blockAcknowledged(answered.sentAt);
            while (open < blocks.size() && blocks[open].acked)
                ++open;
            progressAt = now;
            continue;
        }
        // One block per pass: a block a later answered WRITE shows lost
        // first, else one that follows the oldest block, else the next new
        // one in the window, else the oldest block without its WROK once that
        // is overdue. A block holding a refusal does not go again.
        std::size_t toSend = blocks.size();
        bool overdue = false;
        qint64 waitMs = std::min<qint64>(timings_.waitSliceMs,
                                         progressAt + timings_.writeStallMs + 1 - roundTrips_.now());
        for (const std::size_t i : refused)
            waitMs = std::min(waitMs, blocks[i].refusedAt + timings_.writeStallMs + 1 - roundTrips_.now());
        for (std::size_t i = open; i < unsent && toSend == blocks.size(); ++i) {
            if (blocks[i].acked || blocks[i].lastSend >= answeredOrder || blocks[i].refusedAt >= 0)
                continue;
            const qint64 in = passedIn(blocks[i]);
            if (in <= 0)
                toSend = i;
            else
                waitMs = std::min(waitMs, in);
        }
        for (; goBackFrom < unsent && toSend == blocks.size(); ++goBackFrom) {
            const Block& later = blocks[goBackFrom];
            if (!later.acked && later.refusedAt < 0 && later.lastSentAt <= goBackSentBy)
                toSend = goBackFrom;
        }
        if (toSend == blocks.size() && unsent < blocks.size() && blocks[unsent].addr < window)
            toSend = unsent++;
        if (toSend == blocks.size() && open < unsent && blocks[open].refusedAt < 0) {
            const qint64 in = overdueIn();
            if (in <= 0) {
                toSend = open;
                overdue = true;
            } else {
                waitMs = std::min(waitMs, in);
            }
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
        // Sent with it: within the reordering margin of its own send.
        if (overdue && block.timeouts++ == 0) {
            goBackFrom = toSend + 1;
            goBackSentBy = block.lastSentAt + roundTrips_.reorderingMs(block.lastSend <= sentEarly);
        }
        block.lastSend = ++sendOrder;
        block.lastSentAt = roundTrips_.now();
        sentWrites.insert(link_.txSeq(), SentWrite{toSend, block.lastSend, block.lastSentAt});
        link_.ucmdProgress(nextAddress(), ackedAddress(), std::uint32_t(limit));
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

// No block got its WROK within the stall limit. `lost`: the board has
// answered WRITEs of this step but none of the oldest block's sends, and
// nothing came from it since; otherwise the board stopped answering, or
// answers without taking the block.
LoaderResult BoardLoader::writeStalled(std::uint32_t addr, int sends, bool lost) const
{
    if (lost)
        return LoaderResult::failure(
            LoaderError::WriteUnacknowledged,
            QString::asprintf(
                "\nERROR: UCMD write to (%08X) lost: none of its %i sends answered, no WROK for "
                "%i ms\n\n",
                addr, sends, timings_.writeStallMs));
    return LoaderResult::failure(
        LoaderError::WriteStalled,
        QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n", timings_.writeStallMs, addr));
}

} // namespace rz::ucmd
