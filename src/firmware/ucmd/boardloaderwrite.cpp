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

// One block of a write loop.
struct Block {
    std::uint32_t addr = 0;
    int sends = 0;
    quint64 lastSend = 0; // order of its latest WRITE in the loop; 0 while unsent
    bool acked = false;   // its own WROK came: the board has it
};

// Which block a WRITE carried, and when it went.
struct SentWrite {
    std::size_t block = 0;
    quint64 order = 0;
};

int remaining(const QElapsedTimer& timer, int limitMs)
{
    return int(qMax<qint64>(0, limitMs - timer.elapsed()));
}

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
// at once; when nothing comes for the repeat interval the oldest such block
// goes again. The loop ends when no block gets its WROK within the stall
// limit, or when one block has gone the allowed number of times.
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
    // Both restart when a block gets its first WROK; the repeat clock also
    // with every repeat it brings.
    QElapsedTimer progressClock;
    QElapsedTimer repeatClock;
    progressClock.start();
    repeatClock.start();
    const auto nextAddress = [&] {
        return unsent < blocks.size() ? blocks[unsent].addr : std::uint32_t(limit);
    };
    const auto ackedAddress = [&] { return open < blocks.size() ? blocks[open].addr : std::uint32_t(limit); };

    while (open < blocks.size()) {
        if (!view_.isOpen())
            return escaped();
        if (progressClock.elapsed() > timings_.writeStallMs)
            return LoaderResult::failure(LoaderError::WriteStalled,
                                         QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n",
                                                           timings_.writeStallMs, ackedAddress()));
        // One block per pass: a block passed by a later answered WRITE first,
        // else the next new one in the window, else after a quiet repeat
        // interval the oldest block without its WROK.
        std::size_t toSend = blocks.size();
        for (std::size_t i = open; i < unsent && toSend == blocks.size(); ++i) {
            if (!blocks[i].acked && blocks[i].lastSend < answeredOrder)
                toSend = i;
        }
        if (toSend < blocks.size() && blocks[toSend].sends >= timings_.writeSends)
            return LoaderResult::failure(
                LoaderError::WriteUnacknowledged,
                QString::asprintf("\nERROR: UCMD write to (%08X) lost after %i sends\n\n",
                                  blocks[toSend].addr, blocks[toSend].sends));
        if (toSend == blocks.size() && unsent < blocks.size() && blocks[unsent].addr < window)
            toSend = unsent++;
        // The stall limit, not a count of sends, ends a loop in which nothing comes.
        const bool mayRepeat = open < unsent && blocks[open].sends < timings_.writeSends;
        if (toSend == blocks.size() && mayRepeat && repeatClock.elapsed() >= timings_.writeRepeatMs) {
            toSend = open;
            repeatClock.start();
        }
        if (toSend < blocks.size()) {
            Block& block = blocks[toSend];
            const int offset = int(block.addr - state_.flashStart);
            const LoaderResult sent =
                link_.ucmdSend(WRITE, block.addr, 0, 0, state_.image.mid(offset, blockSize));
            if (!sent.ok())
                return sent;
            ++block.sends;
            block.lastSend = ++sendOrder;
            sentWrites.insert(link_.txSeq(), SentWrite{toSend, block.lastSend});
            link_.ucmdProgress(nextAddress(), ackedAddress(), std::uint32_t(limit));
        }
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Nothing) {
            if (toSend == blocks.size()) {
                int waitMs = qMin(timings_.waitSliceMs, remaining(progressClock, timings_.writeStallMs + 1));
                if (mayRepeat)
                    waitMs = qMin(waitMs, remaining(repeatClock, timings_.writeRepeatMs));
                link_.waitReadable(waitMs);
            }
            continue;
        }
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
        while (open < blocks.size() && blocks[open].acked)
            ++open;
        progressClock.start();
        repeatClock.start();
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

} // namespace rz::ucmd
