#pragma once

#include <QtGlobal>
#include <functional>

namespace rz
{

// The link's clock of whole seconds: a limit of N seconds is reached when
// more than N seconds lie between the start value and the current value.
qint64 secondsClock();

// Milliseconds until more than `limit` seconds have passed since `start` on
// the seconds clock.
int msUntilSecondsPassed(qint64 start, double limit);

// True in the thread that owns the windows; waits there keep processing
// events so that the window never freezes and received data arrive.
bool inGuiThread();

// Sleeps `ms` milliseconds; in the GUI thread pending events are processed
// meanwhile.
void sleepProcessing(int ms);

// Waits until `done()` holds or `ms` milliseconds have passed, processing
// events in the GUI thread (a plain short sleep loop elsewhere). Ends as soon
// as the condition holds. Returns the last value of `done()`.
bool waitFor(const std::function<bool()>& done, int ms);

// How many of the waits above are running in this thread, one inside the
// other: code started by an event inside a wait sees a greater depth than
// the code that waits.
int eventWaitDepth();

} // namespace rz
