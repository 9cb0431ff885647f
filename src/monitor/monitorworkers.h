#pragma once

#include "link/linkworker.h"

namespace rz
{

// The readers of the streaming pages on serial, dial-up modem and ISDN modem
// links. Each step reads the link once and reports what it read; the page
// does the rest in the GUI thread. A reader whose link is gone ends its run
// at once (LinkWorker::linkGone).
//
// The idle readers run at low priority, not at Linux's idle scheduling class:
// there a reader starves while any other process keeps the processors busy.
constexpr QThread::Priority idleReaderPriority = QThread::LowPriority;

// Raw terminal output, up to 4096 bytes a step.
class TerminalWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;
    static constexpr Priority priority = idleReaderPriority;

  protected:
    bool step() override;
};

// Trace lines: one byte a step; a line is reported at its LF, without the
// LF (a lone CR is no line). A line that never ends is reported in pieces
// of lineLimit bytes.
class TracingWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;
    static constexpr Priority priority = idleReaderPriority;
    static constexpr qsizetype lineLimit = 4096;

  protected:
    bool step() override;

  private:
    QByteArray traceLine_;
    quint64 lineRun_ = 0;
};

// A console command's output, up to 512 bytes with a 0.01 s wait; the run
// ends by itself after a text that holds "OK".
class OnlineCommandsWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;
    // Normal on the dial-up modem link, idle on the others.
    static Priority priorityFor(int linkType);

  protected:
    bool step() override;
};

// A test call's progress, up to 512 bytes with a 1 s wait; texts of two
// characters or fewer are skipped; the run ends by itself after "BUSY" or
// "ERROR" (with their line end).
class TestCallWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;
    static constexpr Priority priority = NormalPriority;
    static bool endsCall(const QByteArray& text);

  protected:
    bool step() override;
};

} // namespace rz
