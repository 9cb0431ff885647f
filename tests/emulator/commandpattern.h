#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace rz::emu
{

// Which command lines (without their line end) a handler or a fault rule is for.
class CommandPattern
{
  public:
    enum class Kind { Any, Exact, Prefix, Regex };

    // A plain text is a case-sensitive prefix: addHandler("AT&R", ...).
    CommandPattern(const char* prefixText);

    static CommandPattern any();
    static CommandPattern exact(const QByteArray& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static CommandPattern prefix(const QByteArray& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Searched anywhere in the line; anchor it with ^ and $ where needed.
    static CommandPattern regex(const QString& pattern);

    bool matches(const QByteArray& line) const;
    Kind kind() const { return kind_; }

  private:
    CommandPattern(Kind kind, const QByteArray& text, Qt::CaseSensitivity cs);

    Kind kind_;
    QByteArray text_;
    Qt::CaseSensitivity cs_;
    QRegularExpression regex_;
};

} // namespace rz::emu
