/*
 * Keeps the books for writing a run of blocks with several WRITEs unanswered at once. next()
 * chooses the block to send or the time to wait, sent() must then record that send under its
 * sequence number, answered() matches replies to recorded sends, and stalled() tells when to give
 * up. `open_` is the oldest block without its WROK and `unsent_` the first one not yet sent, so
 * the sends in doubt lie between them. Each send gets a rising order number, and comparing these
 * numbers shows which sends a later answer has overtaken.
 */
#include "firmware/ucmd/blocksinflight.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace rz::ucmd
{

// The limit is rounded up to a whole block: with a range of one and a half blocks, an address at
// the end of the second block is still held. Testing `addr >= first` before the subtraction keeps
// the unsigned difference from wrapping.
bool BlockRange::holds(std::uint64_t addr) const
{
    return !empty() && addr >= first &&
           (addr - first) / blockSize < (limit - first + blockSize - 1) / blockSize;
}

// While the spread is unknown, `lastOrderBeforeSpread_` starts at the maximum and acknowledged()
// lowers it to the latest send number. A non-empty `writtenBefore` counts as the board having
// answered already, which writeStalled() relies on.
BlocksInFlight::BlocksInFlight(std::uint64_t first, std::uint64_t limit, std::uint64_t window,
                               RoundTrips& roundTrips, const LoaderTimings& timings, BlockRange writtenBefore)
    : roundTrips_(roundTrips), timings_(timings), limit_(limit), window_(window),
      progressAt_(roundTrips.now()),
      lastOrderBeforeSpread_(roundTrips.spreadKnown() ? 0 : std::numeric_limits<quint64>::max()),
      writtenBefore_(writtenBefore), boardAnswered_(!writtenBefore.empty())
{
    for (std::uint64_t addr = first; addr < limit; addr += blockSize) {
        Block block;
        block.addr = std::uint32_t(addr);
        blocks_.push_back(block);
    }
}

// One block at a time: a block a later answered WRITE shows lost first, else
// one that goes back behind the oldest block, else the next new one in the
// window, else the oldest block without its WROK once that is overdue. A
// block holding a refusal does not go again.
BlocksInFlight::Next BlocksInFlight::next() const
{
    Next next;
    qint64 waitMs = std::min<qint64>(timings_.waitSliceMs, untilStall(progressAt_));
    // A held refusal has its own deadline, so the wait must end in time for stalled() to report
    // it.
    for (const std::size_t i : held_)
        waitMs = std::min(waitMs, untilStall(blocks_[i].heldSince));
    if (const auto passed = passedBlock(waitMs)) {
        next.block = *passed;
        next.reason = Reason::Passed;
    } else if (const auto later = goingBack()) {
        next.block = *later;
        next.reason = Reason::SentWithOldest;
    } else if (unsent_ < blocks_.size() && blocks_[unsent_].addr < window_) {
        // The window is exclusive: a block starting exactly at `window_` has to wait until a WROK
        // moves it further.
        next.block = unsent_;
        next.reason = Reason::New;
    } else if (open_ < unsent_ && !isHeld(open_)) {
        const qint64 in = oldestOverdueIn();
        if (in <= 0) {
            next.block = open_;
            next.reason = Reason::Overdue;
        } else {
            waitMs = std::min(waitMs, in);
        }
    }
    // A deadline already past gives a negative time, which becomes a wait of 0.
    next.waitMs = int(std::max<qint64>(0, waitMs));
    return next;
}

void BlocksInFlight::sent(const Next& next, std::uint8_t seq)
{
    Block& block = blocks_[next.block];
    if (next.reason == Reason::New)
        ++unsent_;
    if (next.reason == Reason::SentWithOldest)
        goBackFrom_ = next.block + 1;
    ++block.sends;
    ++block.unanswered;
    // Only the first time-out of a block starts going back. This must run before the lines below
    // renew `lastOrder` and `lastSentAt`, because startGoBack() needs the values of the previous
    // send.
    if (next.reason == Reason::Overdue && block.timeouts++ == 0)
        startGoBack(next.block);
    block.lastOrder = ++sendOrder_;
    block.lastSentAt = roundTrips_.now();
    Write write;
    write.block = next.block;
    write.order = block.lastOrder;
    write.sentAt = block.lastSentAt;
    // Sequence numbers have 8 bits and come round again, so several sends can stand under one
    // number; the multi-hash keeps them all.
    onTheWay_.insert(seq, write);
}

std::optional<LoaderResult> BlocksInFlight::answered(const UcmdPacket& reply)
{
    const qint64 now = roundTrips_.now();
    // Noted before the reply is matched, so a datagram that fits no send still shows
    // writeStalled() that the board is talking.
    lastDatagramAt_ = now;
    const auto match = sendAnswered(reply);
    if (match == onTheWay_.end()) {
        // An unmatched WRERR for a block that was sent is taken as a leftover and ignored, while
        // one for an address outside those blocks ends the write.
        if (reply.opcode == WRERR && !namesSentBlock(reply.addr))
            return LoaderResult::failure(LoaderError::ErrorReply, ucmdCheckReply(reply).value_or(QString()));
        return std::nullopt;
    }
    // A copy, because the entry is erased below while its order and times are still needed.
    const Write write = match.value();
    Block& block = blocks_[write.block];
    block.answered = true;
    boardAnswered_ = true;
    if (const auto error = ucmdCheckReply(reply)) {
        if (reply.opcode != WRERR)
            return LoaderResult::failure(LoaderError::ErrorReply, *error);
        onTheWay_.erase(match);
        --block.unanswered;
        // The board holds a block whose WROK came: a WRITE of it that the
        // network delayed past its repeat is refused as a repeat.
        if (block.acked) {
            notes_.append(QString::asprintf("WRERR to (%08X) ignored: the block has its WROK\n", block.addr));
            return std::nullopt;
        }
        // The refusal may answer a send that came after another one the
        // board stored: that one's answer decides.
        if (block.unanswered > 0) {
            if (!isHeld(write.block))
                notes_.append(QString::asprintf(
                    "WRERR to (%08X) held: another send of the block is still unanswered\n", block.addr));
            hold(write.block, *error);
            return std::nullopt;
        }
        // No other send of the block can still bring a WROK. With two sends out, the first refusal
        // is held and a second one ends here without waiting for the hold to run out.
        return LoaderResult::failure(LoaderError::ErrorReply, *error);
    }
    if (reply.opcode != WROK)
        return std::nullopt;
    onTheWay_.erase(match);
    --block.unanswered;
    // A late reply must not take back a window the board has already opened.
    window_ = std::max<std::uint64_t>(window_, reply.param1);
    // An answer to an overtaken send: how late it comes after its promised time is reported, along
    // with whether the block has been sent again since.
    if (write.promisedAt >= 0)
        roundTrips_.reorderingSeen(now - write.promisedAt, write.order < block.lastOrder);
    if (write.order > answeredOrder_) {
        answeredOrder_ = write.order;
        answeredRoundTrip_ = now - write.sentAt;
        for (Write& earlier : onTheWay_) {
            // What the earlier send would have needed at the same round trip: if the later one
            // went at 100 and was answered at 130, one sent at 95 was due at 125. The earliest
            // such time is kept.
            const qint64 promised = earlier.sentAt + answeredRoundTrip_;
            if (earlier.order < write.order && (earlier.promisedAt < 0 || promised < earlier.promisedAt))
                earlier.promisedAt = promised;
        }
    }
    // A second WROK, for a repeat of the block, does not count as progress.
    if (!block.acked)
        acknowledged(write.block, write, now);
    return std::nullopt;
}

QMultiHash<std::uint8_t, BlocksInFlight::Write>::iterator
BlocksInFlight::sendAnswered(const UcmdPacket& reply)
{
    // WROK and WRERR name the block; the other error replies answer the
    // request whatever it was.
    auto match = onTheWay_.end();
    const std::optional<std::size_t> named =
        reply.opcode == WRERR ? blockHolding(reply.addr) : std::optional<std::size_t>();
    for (auto [it, end] = onTheWay_.equal_range(reply.seq); it != end; ++it) {
        if (reply.opcode == WROK && blocks_[it->block].addr != reply.addr)
            continue;
        // An address outside the blocks leaves `named` empty, which differs from every index, so
        // such a WRERR matches no send.
        if (reply.opcode == WRERR && named != it->block)
            continue;
        // Among sends sharing the sequence number and block, the oldest one is taken as answered.
        if (match == onTheWay_.end() || it->order < match->order)
            match = it;
    }
    return match;
}

std::optional<std::size_t> BlocksInFlight::blockHolding(std::uint32_t addr) const
{
    if (blocks_.empty() || addr < blocks_.front().addr)
        return std::nullopt;
    const std::size_t index = (addr - blocks_.front().addr) / blockSize;
    if (index >= blocks_.size())
        return std::nullopt;
    return index;
}

bool BlocksInFlight::namesSentBlock(std::uint32_t addr) const
{
    const std::optional<std::size_t> block = blockHolding(addr);
    return (block && blocks_[*block].sends > 0) || writtenBefore_.holds(addr);
}

std::optional<LoaderResult> BlocksInFlight::stalled() const
{
    if (const auto refusal = heldRefusalDue())
        return refusal;
    // Tested before `blocks_[open_]` is read, since `open_` equals the number of blocks once all
    // have their WROK.
    if (allAcknowledged() || untilStall(progressAt_) > 0)
        return std::nullopt;
    const Block& oldest = blocks_[open_];
    if (isHeld(open_))
        return LoaderResult::failure(LoaderError::ErrorReply, oldest.refusal);
    return writeStalled(oldest);
}

std::optional<std::size_t> BlocksInFlight::passedBlock(qint64& waitMs) const
{
    const qint64 now = roundTrips_.now();
    for (std::size_t i = open_; i < unsent_; ++i) {
        const Block& block = blocks_[i];
        // With sends 1, 2 and 3 of three blocks and only 3 answered, the first two are candidates.
        // A repeat gets number 4 and drops out until a still later send is answered.
        if (block.acked || block.lastOrder >= answeredOrder_ || isHeld(i))
            continue;
        const qint64 in =
            roundTrips_.passedAt(block.lastSentAt, answeredRoundTrip_, sentBeforeSpread(block)) - now;
        if (in <= 0)
            return i;
        waitMs = std::min(waitMs, in);
    }
    return std::nullopt;
}

qint64 BlocksInFlight::oldestOverdueIn() const
{
    const Block& oldest = blocks_[open_];
    // next() calls this only when `open_` is below `unsent_`, so the block has been sent and its
    // send time is set.
    return roundTrips_.overdueAt(oldest.lastSentAt, oldest.sends == 1, oldest.timeouts,
                                 sentBeforeSpread(oldest), progressAt_) -
           roundTrips_.now();
}

std::optional<std::size_t> BlocksInFlight::goingBack() const
{
    for (std::size_t i = goBackFrom_; i < goBackEnd_; ++i) {
        const Block& later = blocks_[i];
        if (!later.acked && !isHeld(i) && later.lastOrder < goBackBefore_ &&
            later.lastSentAt <= goBackSentBy_)
            return i;
    }
    return std::nullopt;
}

// Before the oldest block's repeat goes: the blocks sent with its last send
// follow it, as far as they went before the repeat.
void BlocksInFlight::startGoBack(std::size_t oldest)
{
    // With blocks 0 to 4 sent as 1 to 5 and block 0 overdue, the range becomes 1 up to 5 and the
    // order limit 6. The repeat of block 0 takes number 6 and that of block 1 number 7, so a block
    // does not go back twice in one round.
    const Block& block = blocks_[oldest];
    goBackFrom_ = oldest + 1;
    goBackEnd_ = unsent_;
    goBackBefore_ = sendOrder_ + 1;
    goBackSentBy_ = roundTrips_.sentWithBy(block.lastSentAt, sentBeforeSpread(block));
}

void BlocksInFlight::hold(std::size_t index, const QString& refusal)
{
    Block& block = blocks_[index];
    // A further refusal leaves `heldSince` as it was, so repeated refusals cannot push the
    // deadline out.
    if (block.acked || isHeld(index))
        return;
    block.heldSince = roundTrips_.now();
    block.refusal = refusal;
    held_.push_back(index);
}

QStringList BlocksInFlight::takeNotes()
{
    return std::exchange(notes_, {});
}

std::optional<LoaderResult> BlocksInFlight::heldRefusalDue() const
{
    for (const std::size_t i : held_) {
        if (untilStall(blocks_[i].heldSince) <= 0)
            return LoaderResult::failure(LoaderError::ErrorReply, blocks_[i].refusal);
    }
    return std::nullopt;
}

void BlocksInFlight::acknowledged(std::size_t index, const Write& write, qint64 now)
{
    Block& block = blocks_[index];
    block.acked = true;
    // Has to be asked before the hold is cleared below.
    if (isHeld(index))
        notes_.append(QString::asprintf("WRERR to (%08X) ignored: the block has its WROK\n", block.addr));
    block.heldSince = -1;
    std::erase(held_, index);
    // Must come before blockAcknowledged(), so that the sends made up to now are still counted as
    // before the spread if this acknowledgement makes it known.
    if (!roundTrips_.spreadKnown())
        lastOrderBeforeSpread_ = sendOrder_;
    roundTrips_.blockAcknowledged(write.sentAt);
    // WROKs may come out of order: with blocks 1 and 2 already acknowledged, the WROK of block 0
    // moves `open_` straight to 3.
    while (open_ < blocks_.size() && blocks_[open_].acked)
        ++open_;
    progressAt_ = now;
}

qint64 BlocksInFlight::untilStall(qint64 since) const
{
    // The extra 1 makes a stall begin only after the full time has passed: from 1000 with 500
    // allowed, 1 is left at 1500 and 0 at 1501.
    return since + timings_.writeStallMs + 1 - roundTrips_.now();
}

// `lost`: the board has answered WRITEs of this step but none of the oldest
// block's sends, and nothing came from it since the latest progress;
// otherwise the board stopped answering, or answers without taking the
// block.
LoaderResult BlocksInFlight::writeStalled(const Block& oldest) const
{
    // Equality counts as silence since the progress, because the WROK that made the progress set
    // both times from the same `now`.
    const bool lost =
        oldest.sends > 0 && !oldest.answered && boardAnswered_ && lastDatagramAt_ <= progressAt_;
    if (lost)
        return LoaderResult::failure(
            LoaderError::WriteUnacknowledged,
            QString::asprintf(
                "\nERROR: UCMD write to (%08X) lost: none of its %i sends answered, no WROK for "
                "%i ms\n\n",
                oldest.addr, oldest.sends, timings_.writeStallMs));
    return LoaderResult::failure(
        LoaderError::WriteStalled,
        QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n", timings_.writeStallMs, oldest.addr));
}

} // namespace rz::ucmd
