#pragma once

#include <cstdint>

namespace rz::emu
{

// Misbehaviour of the UDP network between the loader and the emulated board.
// The random choices come from one generator seeded with `seed`, so a run is
// repeatable.
struct UdpBoardFaults {
    std::uint32_t seed = 1;
    double dropToBoard = 0;   // share of requests lost on the way to the board
    double dropFromBoard = 0; // share of replies lost on the way back
    double duplicate = 0;     // share of replies that arrive twice
    int delayMs = 0;          // every reply is held back this long
    // Before each reply, an error reply of the request's kind with the same
    // sequence number comes from another port of the board's address.
    bool spoofFromOtherPort = false;
    // Before each reply, an error reply of the request's kind whose sequence
    // number belongs to no request in flight (the request's plus 128).
    bool errorWithOtherSeq = false;
};

} // namespace rz::emu
