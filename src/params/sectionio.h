#pragma once

#include "params/valuefields.h"

#include <QByteArray>
#include <QList>
#include <initializer_list>

namespace rz
{

class IniFile;

// Reads the keys of one section of a parameter file. A missing key gives its
// default; a key present with an empty value is read as empty. The INI layer
// drops the blanks around a value and then one pair of enclosing quotes.
class SectionReader
{
  public:
    SectionReader(const IniFile& ini, const QByteArray& section) : ini_(ini), section_(section) {}

    QByteArray value(const QByteArray& key, const QByteArray& defaultValue) const;
    ValueFields fields(const QByteArray& key, const QByteArray& defaultValue, char separator = ',') const;
    // The whole value as one integer; raises FieldError when it is not one.
    qint32 integer(const QByteArray& key, const QByteArray& defaultValue) const;
    // The whole value as one integer, or the default when it is not one.
    qint32 lenientInteger(const QByteArray& key, qint32 defaultValue) const;

  private:
    const IniFile& ini_;
    QByteArray section_;
};

// Writes the keys of one section; a key is updated in place or appended.
class SectionWriter
{
  public:
    SectionWriter(IniFile& ini, const QByteArray& section) : ini_(ini), section_(section) {}

    void text(const QByteArray& key, const QByteArray& value);
    void integer(const QByteArray& key, qint32 value);
    void list(const QByteArray& key, const QList<QByteArray>& values);         // joined by ","
    void numbers(const QByteArray& key, std::initializer_list<qint32> values); // decimal, joined by ","

  private:
    IniFile& ini_;
    QByteArray section_;
};

// A value that keeps its surrounding blanks when written: enclosed in quotes
// where the reader would otherwise trim or unquote it.
QByteArray quotedWhereNeeded(const QByteArray& value);

// Key names made of a prefix and a decimal number without leading zeros.
inline QByteArray keyOf(const char* prefix, int number)
{
    return QByteArray(prefix) + QByteArray::number(number);
}

} // namespace rz
