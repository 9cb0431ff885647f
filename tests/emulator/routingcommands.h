#pragma once

namespace rz::emu
{

class CommandTable;

// The paged listing of the LCR table "AT&R": a header of column words and
// one line per row R00, R01 ... up to the first empty register, each value
// under its column word (the limit right-aligned), PRI 2 shown as "G" and
// one-digit hours without their leading zero; `rowsPerPage` rows a page.
// "AT&A" lists the autorouting rows A00 to A95 the same way under "idx",
// "gsm.dial", "isdn/voip" and "limit" (a callback row has an empty
// "isdn/voip" value). "AT&M" lists the mobility extension rows M00 to M31 that hold a value in
// one answer, under the header words "idx", "name/user/password", "dial"
// and "cfgbits".
void installRoutingCommands(CommandTable& table, int rowsPerPage = 20);

} // namespace rz::emu
