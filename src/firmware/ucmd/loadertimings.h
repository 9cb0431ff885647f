#pragma once

namespace rz::ucmd
{

// The board loader's repeat intervals and limits. Tests shorten them; the
// tool uses the defaults.
struct LoaderTimings {
    int modeRepeatMs = 1000;
    int modeSilentSends = 6; // MODE sends in a row without a usable reply before giving up
    int modeChallenges = 10; // password challenges answered in one MODE exchange
    int resetDrainMs = 1000; // after the reset's MODOK, replies are dropped this long
    int resetDrainReplies = 4;
    int eraseRepeatMs = 1000;
    int eraseStallMs = 60000; // no erase progress for longer than this ends the erase
    int writeStallMs = 3000;  // no block acknowledged for longer than this ends the write
    int writeRepeatMs = 500;  // nothing acknowledged this long: the oldest block without its WROK goes again
    int writeSends = 6;       // sends of one block before the write gives up
    // The longest sleep between two looks at the window while waiting for a
    // datagram; it bounds how long the GUI goes without processing events.
    int waitSliceMs = 20;
};

} // namespace rz::ucmd
