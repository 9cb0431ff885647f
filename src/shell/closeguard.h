#pragma once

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
// save when a page has changed: Cancel keeps the window open.
bool formClose(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QAction* disconnect);

} // namespace rz
