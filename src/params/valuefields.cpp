/*
 * Turns stored text into fields and numbers for the section readers. A value is split once on
 * construction, and the accessors convert single pieces on demand. integer() and character() fetch
 * their piece through text(), so the index check there covers them too, and a failure surfaces as
 * FieldError.
 */
#include "params/valuefields.h"

#include "params/replyitems.h"

#include <limits>

namespace rz
{

std::optional<qint32> parseInteger(const QByteArray& text)
{
    int pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The sign comes before the base prefix, so "-$10" gives -16 while "$-10" gives nothing.
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Covers empty text as well as a sign or prefix without digits, such as "-", "$" or "0x".
    if (pos >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // One above the 32-bit maximum is let through for now, since 2147483648 is valid after a
        // minus sign. Testing at each digit also keeps a long digit string from overflowing the
        // 64-bit value.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Rejects 2147483648 without a minus sign; -2147483648 passes.
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

ValueFields::ValueFields(const QByteArray& value, char separator) : pieces_(splitToList(value, separator)) {}

const QByteArray& ValueFields::text(int index) const
{
    // Indexes count from 0 but the error text counts from 1: a missing index 2 is reported as
    // field 3.
    if (!has(index))
        throw FieldError{"missing field " + QByteArray::number(index + 1)};
    return pieces_.at(index);
}

qint32 ValueFields::integer(int index) const
{
    const std::optional<qint32> value = parseInteger(text(index));
    if (!value)
        throw FieldError{"field " + QByteArray::number(index + 1) + " is not a number"};
    return *value;
}

char ValueFields::character(int index) const
{
    const QByteArray& piece = text(index);
    if (piece.isEmpty())
        throw FieldError{"field " + QByteArray::number(index + 1) + " is empty"};
    return piece.at(0);
}

} // namespace rz
