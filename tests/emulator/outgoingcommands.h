#pragma once

namespace rz::emu
{

class CommandTable;
class RegisterStore;

// The registers of the eight outgoing GSM groups. "AT&V<n>=" lists group n:
// G<n>0 (switching mode, last searched SIM), G<n>9 (delays, options, CLIP
// separator, tariff blocking), G<n>1..G<n>4 (SIM k), G<n>5..G<n>8 (the time
// windows of SIM k) and H<n>1..H<n>4 (free minutes of SIM k). Settings are
// taken only in the gateway's forms; anything else answers ERROR and leaves
// the register as it was:
// - G<n>0: two numbers;
// - G<n>9: six numbers, one character or nothing (not ","), a number;
// - G<n>k: a network of digits and "x" (or nothing), seven numbers and
//   an optional eighth;
// - G<n>(k+4): two time windows hh:mm/hh:mm, each with an optional /w+ or /w-;
// - H<n>k: four tariffs a/b/c, restore day, restore week (the older
//   firmware of EmulatorConfig::olderFreeMinutes: four tariffs a/b).
void installOutgoingCommands(CommandTable& table);
void seedOutgoingRegisters(RegisterStore& registers);

} // namespace rz::emu
