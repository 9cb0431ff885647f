/*
 * Builds command patterns and tests command lines against them. The factories and the public
 * constructor all end in the private constructor, which stores kind, text and case rule; matches()
 * then picks its test by the kind.
 */
#include "emulator/commandpattern.h"

namespace rz::emu
{

CommandPattern::CommandPattern(const char* prefixText)
    : CommandPattern(Kind::Prefix, QByteArray(prefixText), Qt::CaseSensitive)
{
}

CommandPattern::CommandPattern(Kind kind, const QByteArray& text, Qt::CaseSensitivity cs)
    : kind_(kind), text_(text), cs_(cs)
{
}

CommandPattern CommandPattern::any()
{
    return CommandPattern(Kind::Any, {}, Qt::CaseSensitive);
}

CommandPattern CommandPattern::exact(const QByteArray& text, Qt::CaseSensitivity cs)
{
    return CommandPattern(Kind::Exact, text, cs);
}

CommandPattern CommandPattern::prefix(const QByteArray& text, Qt::CaseSensitivity cs)
{
    return CommandPattern(Kind::Prefix, text, cs);
}

CommandPattern CommandPattern::regex(const QString& pattern)
{
    CommandPattern result(Kind::Regex, pattern.toLatin1(), Qt::CaseSensitive);
    // For the Regex kind matches() reads only this expression; text_ and cs_ play no part there.
    result.regex_ = QRegularExpression(pattern);
    return result;
}

bool CommandPattern::matches(const QByteArray& line) const
{
    switch (kind_) {
    case Kind::Any:
        return true;
    case Kind::Exact:
        return cs_ == Qt::CaseSensitive ? line == text_ : line.compare(text_, Qt::CaseInsensitive) == 0;
    case Kind::Prefix:
        return line.size() >= text_.size() && line.left(text_.size()).compare(text_, cs_) == 0;
    case Kind::Regex:
        // An invalid expression matches no line. Latin-1 turns each byte into one character, so
        // bytes above 127 survive the conversion.
        return regex_.isValid() && regex_.match(QString::fromLatin1(line)).hasMatch();
    }
    return false;
}

} // namespace rz::emu
