#pragma once

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>

namespace rz
{

// A read-only memo of gateway text that keeps its own lines (CR stays in a
// line, as the gateway sent it) and shows them without the CRs. Text is
// appended to the view incrementally and the history is bounded: the oldest
// lines go once the lines hold more than the limit.
class MonitorMemo : public QPlainTextEdit
{
    Q_OBJECT
  public:
    static constexpr qsizetype defaultLimit = 1 << 20;

    explicit MonitorMemo(const char* name, QWidget* parent = nullptr);

    const QList<QByteArray>& lines() const { return lines_; }
    // The lines, each ended by CR LF.
    QByteArray text() const;
    void setLimit(qsizetype bytes) { limit_ = bytes; }

    void addLine(const QByteArray& line);
    // The Telnet display rule.
    void appendChunk(const QByteArray& chunk);
    // Text as a terminal shows it: CR LF, LF or CR alone start a new line.
    void appendTerminalText(const QByteArray& text);
    // The erase echo of a terminal: the last character goes.
    void removeLastCharacter();
    void clearLines();

  signals:
    // Any change of the lines (the memo's OnChange).
    void linesChanged();

  private:
    void showFrom(qsizetype firstChangedLine, qsizetype oldCount);
    void enforceLimit();
    qsizetype tailBytes(qsizetype from) const;
    qsizetype bytes_ = 0;
    qsizetype limit_ = defaultLimit;
    QList<QByteArray> lines_;
    bool pendingCr_ = false;
};

} // namespace rz
