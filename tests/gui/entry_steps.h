#pragma once

// The topics whose entry wakes the gateway and waits for its answer while
// the window takes input, each with the command whose answer, coming late,
// keeps the entry waiting.

#include <QByteArray>

struct EntryStep {
    const char* name;
    int topic;
    QByteArray late;
};

inline const EntryStep entrySteps[] = {
    {"BufferState", 494, "AT!Q"},  // its wake, then AT!Q
    {"DiagnosticCalls", 26, "at"}, // its wake, then its poll
    {"ActualCalls", 27, "at"},     // its wake, then its first poll
    {"TestCalls", 548, "at"},      // its wake alone
    {"OnlineCommands", 685, "at"}, // its wake alone
};
