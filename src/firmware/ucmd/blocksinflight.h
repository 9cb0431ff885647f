#pragma once

#include "firmware/ucmd/loaderresult.h"
#include "firmware/ucmd/loadertimings.h"
#include "firmware/ucmd/roundtrips.h"
#include "firmware/ucmd/ucmdpacket.h"

#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace rz::ucmd
{

// Blocks from `first` up to `limit`, a kilobyte each (the last may reach
// past `limit`).
struct BlockRange {
    std::uint64_t first = 0;
    std::uint64_t limit = 0;
    bool empty() const { return limit <= first; }
    // Whether the kilobyte of one of them holds `addr`.
    bool holds(std::uint64_t addr) const;
};

// The blocks of one write loop and their WRITEs on the way: which blocks are
// sent, overdue, acknowledged, held and to go back. It judges which block
// goes next or how long to wait, takes the board's answers, and says when
// the write has stalled.
//
// A block counts as written only when a WROK naming it answers one of its
// WRITEs; how the board computes its window does not matter. A block is
// lost, and goes again, in two ways (the times are the round-trip rules):
// - WROKs may overtake each other, so a later WRITE's WROK shows a block
//   lost only once the block is overdue against that WROK's round trip by
//   more than the reordering margin;
// - the oldest block without its WROK goes again once its WROK is overdue,
//   each time after a longer wait, for as long as the stall limit allows: a
//   block that a short gap of the link swallowed several times still comes
//   through.
// A board that takes blocks only in order has thrown away the blocks sent
// after a missing one and answers none of them, so the first time the
// oldest block goes again on its wait, the blocks sent with it that still
// lack their WROK go back behind it. The go-back repeats only blocks sent
// before it began: a block sent for the first time, or again, afterwards
// went after the oldest block's repeat already.
//
// An answer belongs to the send whose sequence number it carries and whose
// block it names. A number comes round again after 256 sends, in well under
// a second against a quick board, so every send is kept until it is
// answered or the write ends: a WROK may come as late as the stall limit
// after the latest progress allows. An answer that names another block than
// the sends of its number is nobody's. An error reply that names no block
// ends the write when its number is a kept send's.
//
// A WROK names its block by the block's address. A WRERR names the block
// whose kilobyte holds its address: a board may give the byte its flash
// refused rather than the block's start. A WRERR that names no block this
// write step has sent (none of the image, or one not sent yet) can be no
// late answer of ours: it is the board's refusal, and ends the write at
// once. One that names a block sent before, with no kept send of its number
// for it, came late or twice and is ignored.
//
// A board that writes a block only once answers a needless repeat with
// WRERR, and the network may hold a send back past its repeat, so that the
// board stores the repeat and refuses the send it gets last, or a reply back
// past the other send's: a WRERR for a block that has another send still
// unanswered decides nothing. It is held and the block goes no more; that
// send's WROK makes the block written and the refusal is ignored, its WRERR
// ends the write, and so does the stall limit when neither comes. A WRERR
// for a block whose WROK has come is ignored too. A WRERR to a block's only
// send, with nothing else of it on its way, and every other error reply end
// the write at once. The write also ends when no block gets its WROK within
// the stall limit. What was held or ignored is noted for the log.
class BlocksInFlight
{
  public:
    // The blocks from `first` up to `limit`; the board takes WRITEs below
    // `window` until a WROK moves it on. `writtenBefore`: the blocks an
    // earlier loop of this write step wrote, every one answered (the head's
    // loop comes after the body's).
    BlocksInFlight(std::uint64_t first, std::uint64_t limit, std::uint64_t window, RoundTrips& roundTrips,
                   const LoaderTimings& timings, BlockRange writtenBefore = {});

    // Why a block goes.
    enum class Reason {
        Passed,         // a later WRITE's WROK shows it lost
        SentWithOldest, // it goes back behind the oldest block gone again on its wait
        New,            // never sent, inside the window
        Overdue,        // the oldest block without its WROK, whose wait ran out
    };
    // The block to send next, or none and how long to wait for an answer.
    struct Next {
        static constexpr std::size_t none = std::size_t(-1);
        std::size_t block = none;
        Reason reason = Reason::New;
        int waitMs = 0;
        bool sends() const { return block != none; }
    };
    Next next() const;
    // The WRITE judged by `next` went with this sequence number.
    void sent(const Next& next, std::uint8_t seq);
    // A datagram from the board; the failure that ends the write, if it does.
    std::optional<LoaderResult> answered(const UcmdPacket& reply);
    // The failure that ends the write now, if any: no block got its WROK
    // within the stall limit, or a held refusal was not taken back by the
    // block's WROK within it.
    std::optional<LoaderResult> stalled() const;
    // The log lines of refusals held or ignored since the last call.
    QStringList takeNotes();

    bool allAcknowledged() const { return open_ == blocks_.size(); }
    std::uint32_t address(std::size_t block) const { return blocks_[block].addr; }
    // For the progress line: the first block never sent, the first block
    // without its WROK, the end of the loop.
    std::uint32_t nextAddress() const { return addressOr(unsent_); }
    std::uint32_t acknowledgedAddress() const { return addressOr(open_); }
    std::uint32_t limit() const { return std::uint32_t(limit_); }

  private:
    struct Block {
        std::uint32_t addr = 0;
        int sends = 0;         // every WRITE of it
        int unanswered = 0;    // its WRITEs kept without an answer
        int timeouts = 0;      // its waits for a WROK that ran out while it was the oldest without one
        quint64 lastOrder = 0; // order of its latest WRITE in the loop; 0 while unsent
        qint64 lastSentAt = 0;
        bool acked = false;    // its own WROK came: the board has it
        bool answered = false; // the board answered one of its WRITEs, with anything
        qint64 heldSince = -1; // a WRERR, while another send of it may still bring its WROK
        QString refusal;
    };
    // One WRITE on the way, until answered.
    struct Write {
        std::size_t block = 0;
        quint64 order = 0;
        qint64 sentAt = 0;
        // Once WRITEs sent after it were answered first: the earliest time the
        // round trip of one of them promised this one's WROK.
        qint64 promisedAt = -1;
    };

    // The kept send this answer belongs to: its number and, for WROK and
    // WRERR, its block. When sends of one block share the number, the oldest:
    // a round trip taken from it errs long, which repeats nothing needlessly.
    QMultiHash<std::uint8_t, Write>::iterator sendAnswered(const UcmdPacket& reply);
    // The block of this loop whose kilobyte holds `addr`, if any.
    std::optional<std::size_t> blockHolding(std::uint32_t addr) const;
    // A WRERR that no kept send takes: whether it names a block this write
    // step has sent.
    bool namesSentBlock(std::uint32_t addr) const;
    // The loss judgement: a block a later answered WRITE shows lost, else
    // none; `waitMs` shrinks to the time until the next one would be.
    std::optional<std::size_t> passedBlock(qint64& waitMs) const;
    // Milliseconds until the oldest block without its WROK is overdue.
    qint64 oldestOverdueIn() const;
    // The go-back: the next block sent with the oldest one that goes back behind it.
    std::optional<std::size_t> goingBack() const;
    void startGoBack(std::size_t oldest);
    // The held refusals.
    void hold(std::size_t block, const QString& refusal);
    bool isHeld(std::size_t block) const { return blocks_[block].heldSince >= 0; }
    std::optional<LoaderResult> heldRefusalDue() const;

    void acknowledged(std::size_t block, const Write& write, qint64 now);
    // Milliseconds until the stall limit, counted from `since`, is passed.
    qint64 untilStall(qint64 since) const;
    bool sentBeforeSpread(const Block& block) const { return block.lastOrder <= lastOrderBeforeSpread_; }
    std::uint32_t addressOr(std::size_t block) const
    {
        return block < blocks_.size() ? blocks_[block].addr : std::uint32_t(limit_);
    }
    LoaderResult writeStalled(const Block& oldest) const;

    RoundTrips& roundTrips_;
    const LoaderTimings& timings_;
    std::vector<Block> blocks_;
    std::uint64_t limit_ = 0;
    std::uint64_t window_ = 0;
    QMultiHash<std::uint8_t, Write> onTheWay_; // by sequence number
    std::vector<std::size_t> held_;
    QStringList notes_;
    quint64 sendOrder_ = 0;
    // The latest WRITE a WROK has answered, and its round trip.
    quint64 answeredOrder_ = 0;
    qint64 answeredRoundTrip_ = 0;
    std::size_t unsent_ = 0; // the first block never sent
    std::size_t open_ = 0;   // the first block without its WROK
    // After the oldest block's first wait ran out: the blocks from here up
    // to the first then never sent whose latest WRITE went before its repeat
    // and by this time, and that still lack their WROK, go back behind it.
    std::size_t goBackFrom_ = 0;
    std::size_t goBackEnd_ = 0;
    quint64 goBackBefore_ = 0;
    qint64 goBackSentBy_ = 0;
    qint64 progressAt_ = 0;      // restarts when a block gets its first WROK
    qint64 lastDatagramAt_ = -1; // of any datagram from the board
    // The WRITEs up to this order went before the spread of the round trips was known.
    quint64 lastOrderBeforeSpread_ = 0;
    BlockRange writtenBefore_;
    bool boardAnswered_ = false; // any WRITE of this write step
};

} // namespace rz::ucmd
