/*
 * Keeps the gateway's lines as bytes in lines_ and mirrors them in the document, one block per
 * line, with the CRs taken out. The appending methods change lines_ first and then call
 * showFrom(), which rewrites the last old line where it may have grown, adds the new ones and
 * trims the oldest. bytes_ is the sum of the line sizes without line ends, so code that changes
 * lines_ must adjust it too.
 */
#include "monitor/monitormemo.h"

#include "monitor/displayrule.h"
#include "platform/textcodec.h"
#include "widgets/eightbittext.h"

#include <QTextBlock>
#include <QTextCursor>

namespace rz
{

namespace
{
QString shown(const QByteArray& line)
{
    QByteArray visible = line;
    visible.replace('\r', QByteArray());
    return toUi(visible);
}
} // namespace

MonitorMemo::MonitorMemo(const char* name, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QString::fromLatin1(name));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // An undo history would grow with each append and defeat the limit.
    setUndoRedoEnabled(false);
    keepOwnBytes(this);
}

QByteArray MonitorMemo::text() const
{
    QByteArray all;
    // A line that ends with its own CR gets only the LF: the memo's text then
    // holds the gateway's line end as sent.
    for (const QByteArray& line : lines_)
        all += line + (line.endsWith('\r') ? "\n" : "\r\n");
    return all;
}

// The line must hold no LF: insertText() would make a second block of it, and blocks and lines
// would no longer match.
void MonitorMemo::addLine(const QByteArray& line)
{
    const qsizetype oldCount = lines_.size();
    lines_.append(line);
    bytes_ += line.size();
    showFrom(oldCount, oldCount);
}

void MonitorMemo::appendChunk(const QByteArray& chunk)
{
    const qsizetype oldCount = lines_.size();
    const qsizetype first = qMax<qsizetype>(0, oldCount - 1);
    bytes_ -= tailBytes(first);
    appendByDisplayRule(lines_, chunk);
    bytes_ += tailBytes(first);
    showFrom(first, oldCount);
}

void MonitorMemo::appendTerminalText(const QByteArray& text)
{
    const qsizetype oldCount = lines_.size();
    const qsizetype first = qMax<qsizetype>(0, oldCount - 1);
    bytes_ -= tailBytes(first);
    // The loop writes to the last line, so there has to be one.
    if (lines_.isEmpty())
        lines_.append(QByteArray());
    for (const char c : text) {
        if (c == '\n') {
            // The LF of a CR LF is swallowed, as its CR has already begun the line. The flag
            // outlives the call, so a pair split over two texts still counts once; in CR LF LF the
            // second LF starts another line.
            if (!pendingCr_)
                lines_.append(QByteArray());
            pendingCr_ = false;
        } else if (c == '\r') {
            lines_.append(QByteArray());
            pendingCr_ = true;
        } else {
            lines_.last() += c;
            pendingCr_ = false;
        }
    }
    bytes_ += tailBytes(first);
    showFrom(first, oldCount);
}

void MonitorMemo::removeLastCharacter()
{
    if (lines_.isEmpty())
        return;
    const qsizetype oldCount = lines_.size();
    if (lines_.last().isEmpty()) {
        if (lines_.size() == 1)
            return;
        // Here the line break is what goes: "ab" and an empty line become "ab" alone. An empty
        // line has no bytes, so bytes_ stays.
        lines_.removeLast();
    } else {
        lines_.last().chop(1);
        --bytes_;
    }
    // An LF that comes after the erase then starts a line of its own.
    pendingCr_ = false;
    // The shrunk tail is shown again from its last line.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    if (oldCount > lines_.size()) {
        // One character further back is the block separator; removing it drops the emptied block,
        // and the line before is selected for rewriting.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.insertText(shown(lines_.last()));
    emit linesChanged();
}

qsizetype MonitorMemo::tailBytes(qsizetype from) const
{
    qsizetype n = 0;
    for (qsizetype i = from; i < lines_.size(); ++i)
        n += lines_[i].size();
    return n;
}

void MonitorMemo::clearLines()
{
    lines_.clear();
    bytes_ = 0;
    pendingCr_ = false;
    clear();
    emit linesChanged();
}

void MonitorMemo::showFrom(qsizetype firstChangedLine, qsizetype oldCount)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // addLine() passes two equal numbers and skips this.
    if (firstChangedLine < oldCount) {
        // The last line shown may have grown: it is written again.
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(shown(lines_[firstChangedLine]));
        ++firstChangedLine;
    }
    for (qsizetype i = firstChangedLine; i < lines_.size(); ++i) {
        // An empty document already has one block, which the first line fills.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(shown(lines_[i]));
    }
    // Trimming removes one block per line, so it must wait until the document matches lines_
    // again.
    enforceLimit();
    ensureCursorVisible();
    emit linesChanged();
}

void MonitorMemo::enforceLimit()
{
    // Whole lines go, the newest stays. With a limit of 10 and lines of 6, 5 and 4 bytes, the
    // first goes and 9 bytes remain.
    while (bytes_ > limit_ && lines_.size() > 1) {
        bytes_ -= lines_.front().size();
        lines_.removeFirst();
        QTextCursor cursor(document()->firstBlock());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // A single line over the limit keeps its end: with a limit of 10, a line of 25 bytes keeps its
    // last 10.
    if (bytes_ > limit_ && lines_.size() == 1) {
        lines_.front() = lines_.front().right(limit_);
        bytes_ = lines_.front().size();
        setPlainText(shown(lines_.front()));
    }
}

} // namespace rz
