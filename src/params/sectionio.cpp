/*
 * Gives the section readers and writers typed access to the keys of one INI section. Reads go
 * through value(), which settles the default before any parsing or splitting, so a default is text
 * in the same form as a stored value. Lists and number lists are joined and then written through
 * text(), which adds quotes where the reader would strip something.
 */
#include "params/sectionio.h"

#include "platform/inifile.h"

namespace rz
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

} // namespace

QByteArray SectionReader::value(const QByteArray& key, const QByteArray& defaultValue) const
{
    // Existence is tested apart from the content, so a key stored with an empty value stays empty
    // instead of turning into the default.
    if (!ini_.valueExists(section_, key))
        return defaultValue;
    return ini_.readString(section_, key);
}

ValueFields SectionReader::fields(const QByteArray& key, const QByteArray& defaultValue, char separator) const
{
    return ValueFields(value(key, defaultValue), separator);
}

qint32 SectionReader::integer(const QByteArray& key, const QByteArray& defaultValue) const
{
    const std::optional<qint32> number = parseInteger(value(key, defaultValue));
    if (!number)
        throw FieldError{key + " is not a number"};
    return *number;
}

qint32 SectionReader::lenientInteger(const QByteArray& key, qint32 defaultValue) const
{
    // Text such as "12a" gives the default here, where integer() would raise FieldError and end
    // the section.
    return parseInteger(value(key, QByteArray::number(defaultValue))).value_or(defaultValue);
}

// Quoted where needed: the reader would otherwise drop outer blanks or a
// pair of enclosing quotes that belong to the value.
void SectionWriter::text(const QByteArray& key, const QByteArray& value)
{
    ini_.writeString(section_, key, quotedWhereNeeded(value));
}

void SectionWriter::integer(const QByteArray& key, qint32 value)
{
    ini_.writeString(section_, key, QByteArray::number(value));
}

void SectionWriter::list(const QByteArray& key, const QList<QByteArray>& values)
{
    // Quoting applies to the joined line, not to each item: " a" and "b" become one quoted value,
    // " a,b".
    text(key, values.join(','));
}

void SectionWriter::numbers(const QByteArray& key, std::initializer_list<qint32> values)
{
    QList<QByteArray> texts;
    for (qint32 v : values)
        texts << QByteArray::number(v);
    list(key, texts);
}

QByteArray quotedWhereNeeded(const QByteArray& value)
{
    // front() and back() below need at least one character.
    if (value.isEmpty())
        return value;
    const bool trimmed = isBlank(value.front()) || isBlank(value.back());
    // A lone quote character is no pair and stays as it is. 'a' is stored as "'a'", and the reader
    // removes just the outer pair.
    const bool unquotedOnRead = value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
    if (trimmed || unquotedOnRead)
        return '"' + value + '"';
    return value;
}

} // namespace rz
