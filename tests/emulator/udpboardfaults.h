#pragma once

#include <cstdint>

namespace rz::emu
{

// Misbehaviour of the UDP network between the loader and the emulated board.
// Which datagrams are lost or duplicated follows from `seed` and the datagram
// itself (opcode, address, how often it went before), so a run is repeatable
// whatever the timing.
struct UdpBoardFaults {
    std::uint32_t seed = 1;
    double dropToBoard = 0;   // share of requests lost on the way to the board
    double dropFromBoard = 0; // share of replies lost on the way back
    double duplicate = 0;     // share of replies that arrive twice
    int delayMs = 0;          // every reply is held back this long
    // Every WROK is held back this much longer: a board slow to write its
    // flash, or a way back on which write answers come late.
    int wrokDelayMs = 0;
    // With wrokDelayMs: the board writes one block at a time, so a WROK
    // leaves wrokDelayMs after the WRITE came or after the WROK before it
    // left, whichever is later.
    bool writesOneAtATime = false;
    // Every WROK is held back by its own random time of 0 to this many
    // milliseconds (from `seed` and the WROK), so WROKs overtake each other.
    int wrokJitterMs = 0;
    // The board's first WROK after a write MODE leaves this late, and no
    // WROK leaves before one the board sent earlier: a board slow to start
    // writing that answers in order.
    int firstWrokDelayMs = 0;
    // From the board's nth stored block on (counted from 1 since the write
    // MODE), every WROK is held back this long instead of wrokDelayMs: a
    // board that gets slower in the middle of a write.
    int slowerWrokFromBlock = 0;
    int slowerWrokDelayMs = 0;
    // Once the board has stored this many blocks since the write MODE (and
    // queued the WROK of the last of them), nothing passes either way for
    // dropoutMs: requests and replies that would cross the link meanwhile
    // are lost, as on a link that drops out for a moment.
    int dropoutAfterBlocks = 0;
    int dropoutMs = 0;
    // Every reply leaves from another UDP port of the board's address, as from
    // a board whose service answers through a socket of its own.
    bool answerFromOtherPort = false;
    // For each request, an error reply of the request's kind with the same
    // sequence number comes first from another address (127.0.0.2).
    bool spoofFromOtherAddress = false;
    // For each request, an error reply of the request's kind whose sequence
    // number belongs to no request in flight (the request's plus 128) comes
    // first, also when the board then stays silent.
    bool errorWithOtherSeq = false;
    // For each request, a datagram of 20 bytes (a length UCMD does not use)
    // with the request's sequence number comes first, also when the board
    // then stays silent.
    bool oddLengthDatagram = false;
};

} // namespace rz::emu
