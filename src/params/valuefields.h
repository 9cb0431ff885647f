#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rz
{

// Raised when a stored value cannot be read; ends the section being read.
struct FieldError {
    QByteArray detail;
};

// An integer as the parameter file holds it: decimal with an optional sign,
// or hexadecimal after "$" or "0x". Anything else, also trailing characters
// and values outside 32 bits, gives nothing.
std::optional<qint32> parseInteger(const QByteArray& text);

// The stored form of a character that may be none (0): empty for none.
inline QByteArray characterField(char c)
{
    return c == 0 ? QByteArray() : QByteArray(1, c);
}

// The fields of one stored value, split at one separator. Reaching for a
// field the value does not hold, or converting one that is not of its kind,
// raises FieldError.
class ValueFields
{
  public:
    ValueFields(const QByteArray& value, char separator = ',');

    int count() const { return pieces_.size(); }
    bool has(int index) const { return index >= 0 && index < pieces_.size(); }
    const QList<QByteArray>& pieces() const { return pieces_; }

    const QByteArray& text(int index) const;
    qint32 integer(int index) const;
    // The first character of the field; an empty field fails.
    char character(int index) const;
    // The first character of the field; none (0) when the value does not
    // hold the field or the field is empty.
    char characterOrNone(int index) const
    {
        return has(index) && !pieces_[index].isEmpty() ? pieces_[index][0] : 0;
    }

  private:
    QList<QByteArray> pieces_;
};

} // namespace rz
