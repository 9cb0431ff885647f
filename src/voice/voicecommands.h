#pragma once

#include <QByteArray>

namespace rz
{

// The gateway's number of the message in item `item` of the message lists:
// items 0 to 4 are the slots 0 to 4, item 5 ("PRI") is slot 9; -1 otherwise.
int voiceMessageNumber(int item);

// The largest message a slot holds: the longest recording (64 s, the DISA
// message) as 16-bit samples at the telephone rate of 8000 a second, with a
// WAV header.
constexpr qint64 largestVoiceMessage = 64 * 8000 * 2 + 44;

// The one bound of both roads: a write takes no longer file and a read stops
// past it, so whatever is written can be read back. Twice the largest message
// in whole frames, room for a longer header or a recording a little long.
constexpr qint64 voiceMessageLimit = (2 * largestVoiceMessage + 127) / 128 * 128;

// "AT!M<n>=<verb>" with the ending the command takes.
QByteArray voiceCommand(int number, const QByteArray& verb, const QByteArray& ending = "\r\n");

// A view answer after which a read cannot go on: empty, "ERROR" or "BUSY".
bool viewRefusesRead(const QByteArray& answer);
// A view answer of an empty slot for the delete: short, an error, busy, or
// the erased pattern of the gateway's memory.
bool viewShowsEmptySlot(const QByteArray& answer);

} // namespace rz
