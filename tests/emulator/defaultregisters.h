#pragma once

namespace rz::emu
{

class RegisterStore;

// Fills a new gateway's registers and listing table with plausible values and
// keeps them as the factory defaults.
void seedDefaultRegisters(RegisterStore& registers);

} // namespace rz::emu
