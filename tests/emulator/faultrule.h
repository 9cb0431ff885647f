#pragma once

#include "emulator/commandpattern.h"

namespace rz::emu
{

enum class FaultKind {
    Silent,        // no answer at all (the echo still comes)
    Slow,          // the first half of the answer, a pause of pauseMs, then the rest; input waits meanwhile
    Unended,       // the first half of the answer and nothing more; the next command is taken as usual
    Drop,          // the first half of the answer, then the connection is dropped
    Error,         // "\r\nERROR\r\n" instead of the answer
    OkInsideWord,  // "\r\nBOOK\r\nERROR\r\n": "OK" only inside a word
    Restart,       // the answer, then the gateway restarts (boot time pauseMs, or the configured one)
    StopListening, // the answer, then the Telnet session drops and connects are refused
    Endless,       // instead of the answer, `text` every pauseMs for as long as the session lasts
    EndlessPage,   // the answer's first page; the blank that asks for the next brings Endless `text`
    LatePages, // the answer's first page; each later page only pauseMs after its blank; input waits meanwhile
    Late,      // the whole answer only pauseMs after the command (the echo at once); input waits meanwhile
    LineAfter, // the answer, then `text` pauseMs later, sent by the gateway of its own (RING, a status line)
    Garbled,   // 16 bytes of line noise instead of the answer (no line end, no result word), then silence;
               // the command is not carried out and the next is taken as usual
    Flowing,   // lines of `text` (numbered lines when empty) every 100 ms for pauseMs from the command, then
               // the answer; input waits meanwhile and goes into the begun answer
};

// A fault that hits the commands matching `pattern` (every command by default).
struct FaultRule {
    FaultKind kind = FaultKind::Silent;
    CommandPattern pattern = CommandPattern::any();
    int pauseMs = 0;
    int times = -1;  // how many commands it hits; -1 for all of them
    QByteArray text; // what an Endless peer keeps sending, the line that follows the answer, a Flowing line
};

} // namespace rz::emu
