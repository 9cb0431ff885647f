#pragma once

#include <QString>

namespace rz::ucmd
{

// What the board loader needs of the window that follows it (the dialling
// list window of the firmware page). The loader runs on a worker thread and
// calls these from inside its run, on that thread: an implementation hands
// the lines on to the GUI thread and answers isOpen() from a flag the GUI
// thread sets.
class LoaderView
{
  public:
    virtual ~LoaderView() = default;

    // Adds a line at the end of the list.
    virtual void addLine(const QString& text) = 0;
    // Replaces the line with this index (the progress line of a step).
    virtual void setLine(int index, const QString& text) = 0;
    // Asked on every pass of an exchange and at least every few tens of
    // milliseconds while the loader waits for a datagram. False once the
    // operator has closed the window: the run then ends as cancelled.
    virtual bool isOpen() = 0;
    // The loader's console texts (banner, usage, error messages).
    virtual void console(const QString& text);
};

} // namespace rz::ucmd
