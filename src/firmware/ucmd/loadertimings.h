#pragma once

namespace rz::ucmd
{

// The board loader's repeat intervals and limits. Tests shorten them; the
// tool uses the defaults.
struct LoaderTimings {
    // MODE goes again after this, or after twice the slowest answer of the
    // exchange, up to three times this.
    int modeRepeatMs = 1000;
    int modeSilentSends = 6; // MODE sends in a row without a usable reply before giving up
    int modeChallenges = 10; // password challenges answered in one MODE exchange
    int resetDrainMs = 1000; // after the reset's MODOK, replies are dropped this long
    int resetDrainReplies = 4;
    int eraseRepeatMs = 1000;
    int eraseStallMs = 60000; // no erase progress for longer than this ends the erase
    int writeStallMs = 3000;  // no block acknowledged for longer than this ends the write
    // A WROK is overdue after the smoothed round trip and its variation,
    // never sooner than this (nor than one and a half smoothed round trips);
    // then the oldest block without its WROK goes again.
    int writeRepeatMs = 100;
    // Until a block has had its WROK, a WROK may take up to half the stall
    // limit: no block's first send is repeated sooner than this.
    int writeFirstRepeatMs = 2000;
    // Each wait of a block that ran out doubles the next, up to this (or
    // the wait the round trips ask for, when that is longer): the block keeps
    // going until the stall limit, and after any gap of the link up to half
    // that limit a send follows soon enough for its WROK to come in time.
    int writeLongestBackoffMs = 500;
    // The longest sleep between two looks at the window while waiting for a
    // datagram; it bounds how long a closed window goes unnoticed.
    int waitSliceMs = 20;
};

} // namespace rz::ucmd
