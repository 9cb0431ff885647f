/*
 * Reads the link once per step() and returns whether the run goes on. An empty read ends a run
 * only when the link is gone. The trace reader gathers a line over many steps, while the others
 * work on each text as it comes, and two of them also end the run by what the text holds.
 */
#include "monitor/monitorworkers.h"

#include "link/comm.h"
#include "link/link.h"
#include "link/okanswer.h"

namespace rz
{

bool TerminalWorker::step()
{
    const QByteArray text = link().terminalRead(4096);
    if (text.isEmpty())
        return !linkGone();
    report(text);
    return true;
}

bool TracingWorker::step()
{
    // A line a stopped run left unfinished belongs to no line of this run.
    if (const quint64 run = generation(); lineRun_ != run) {
        lineRun_ = run;
        traceLine_.clear();
    }
    // The size counts the text's terminating NUL: 2 reads one byte.
    const QByteArray byte = link().commRead(2);
    if (byte.isEmpty())
        return !linkGone();
    if (byte[0] == '\n') {
        // A blank line sent as CR LF is dropped; other lines keep their CR.
        if (traceLine_ != "\r")
            report(traceLine_);
        traceLine_.clear();
        return true;
    }
    traceLine_ += byte[0];
    if (traceLine_.size() >= lineLimit) {
        report(traceLine_);
        traceLine_.clear();
    }
    return true;
}

QThread::Priority OnlineCommandsWorker::priorityFor(int linkType)
{
    return linkType == LinkModem ? NormalPriority : idleReaderPriority;
}

bool OnlineCommandsWorker::step()
{
    QByteArray text = link().commReadTimeout(512, 0.01);
    if (text.isEmpty())
        return !linkGone();
    report(text);
    // Cut only after the report, so the page still gets the text as read.
    if (text.startsWith("\r\n"))
        text.remove(0, 2);
    return !holdsOk(text);
}

bool TestCallWorker::endsCall(const QByteArray& text)
{
    return text.contains("BUSY\r\n") || text.contains("ERROR\r\n");
}

bool TestCallWorker::step()
{
    const QByteArray text = link().commReadTimeout(512, 1.0);
    if (text.isEmpty())
        return !linkGone();
    // Both end marks are longer than two bytes, so this skips neither.
    if (text.size() <= 2)
        return true;
    report(text);
    return !endsCall(text);
}

} // namespace rz
