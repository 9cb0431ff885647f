/*
 * Builds the application object first, then returns runProgram's result as exit code.
 */
#include "shell/application.h"
#include "shell/programrun.h"
#include "shell/radozir.h"

int main(int argc, char** argv)
{
    rz::Application app(argc, argv);
    rz::Radozir radozir;
    return rz::runProgram(radozir);
}
