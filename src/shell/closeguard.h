#pragma once

#include "texts/labels.h"

#include <QString>

class QAction;

namespace rz
{

class WorkerRegistry;
struct ShellHooks;
struct ShellState;

// Seconds after a cancelled Telnet connect during which the program refuses
// to close (the connect may still be ending).
inline constexpr int closeRefusalSeconds = 45;

// FormClose: whether the main window may close. Refuses shortly after a
// cancelled Telnet connect; otherwise stops the workers (waiting for them
// within a bound), closes an open link through `disconnect`, and asks to
// save when a page has changed: Cancel keeps the window open. A link whose
// Disconnect would bring back another gateway's file is asked about first,
// and Cancel then keeps it open too.
bool formClose(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QAction* disconnect);

// What became of the changes the pages held when they were offered for saving.
enum class ChangesOutcome {
    NoneHeld,  // nothing was changed: nothing was asked
    Saved,     // Yes, and the file holds them
    NotSaved,  // Yes, but the file could not be written (said with label 60)
    Refused,   // Yes, but a page refuses its values for a file (the page said why)
    Left,      // No
    Cancelled, // Cancel, where `buttons` offer it
};

// The close's question (label 456) when a page holds changes not yet saved;
// Yes writes every page to `file`. `buttons` are mb::YesNoCancel or mb::YesNo.
ChangesOutcome askToSaveChanges(const Labels& labels, ShellHooks& hooks, const QString& file, int buttons);

} // namespace rz
