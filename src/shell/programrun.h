#pragma once

namespace rz
{

class Radozir;

// Shows the program's window and runs the application's event loop until
// the program ends. Returns the loop's exit code.
int runProgram(Radozir& radozir);

} // namespace rz
