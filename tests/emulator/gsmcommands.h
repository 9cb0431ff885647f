#pragma once

namespace rz::emu
{

class CommandTable;
class RegisterStore;

// The GSM-side registers of the Basic GSM and Groups assignment pages:
// "AT&V0" lists G00..G09, G100 and G103, "AT&V9" lists G90, "AT&VI" lists
// I40 and I41, and S85 shows only in the full "AT&V" listing. Their settings
// are taken only in the gateway's forms; anything else answers ERROR and
// leaves the register as it was:
// - G00 and G90: 32 group digits in groups of 2, 6, 6, 6, 6 and 6 separated
//   by ",", each 1..8 (G00) or 1..4 (G90), whatever the gateway's kind;
// - G01..G05, G08, G09, G103, I40: the register's count of decimal numbers;
// - G06, G07: up to twelve holidays of four digits (month, day), or nothing;
// - I41: up to sixteen of the tone letters R, S, T, U;
// - S85: any text that keeps the command line within 127 characters.
void installGsmCommands(CommandTable& table);
void seedGsmRegisters(RegisterStore& registers);

} // namespace rz::emu
