/*
 * Parses an INI file into a list of lines and answers lookups by scanning that list, with no
 * separate index of sections or keys. Each line keeps its raw bytes and its own line break beside
 * the kind and cleaned name that parsing derived, so joining the list again gives back untouched
 * lines exactly. Reads go from a header search to a key search within that section and then take
 * the value out of the raw line. Writes edit or insert lines in the same list, and nothing reaches
 * the disk until the list is joined and handed to the atomic file writer.
 */
#include "platform/inifile.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <algorithm>

namespace rz
{

namespace
{

bool isBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrTab(text[begin]))
        ++begin;
    while (end > begin && isBlankOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only A to Z are folded, independent of the locale; bytes above 127 must match exactly, so an
// accented letter in an 8-bit code page still differs from its capital.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// Lists a name once, however its letters are cased.
void appendNewName(QList<QByteArray>& names, const QByteArray& name)
{
    const bool known = std::any_of(names.cbegin(), names.cend(),
                                   [&](const QByteArray& listed) { return sameName(listed, name); });
    if (!known)
        names.append(name);
}

// A line break inside a name or value would start a line of its own.
QByteArray oneLine(const QByteArray& text)
{
    QByteArray result = text;
    for (char& c : result) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return result;
}

// Line breaks become blanks before trimming, so a break at either end of a name disappears while
// one in the middle stays as a blank. Stored names and looked-up names both go through here, which
// is what makes them comparable.
QByteArray cleanName(const QByteArray& name)
{
    return trimmed(oneLine(name));
}

// Expects a line with a "="; the first one splits it, so "a=b=c" has the value "b=c".
QByteArray valueOfKeyLine(const QByteArray& raw)
{
    QByteArray value = trimmed(raw.mid(raw.indexOf('=') + 1));
    // The size check keeps a lone quote from counting as its own closing partner. Blanks inside
    // the quotes survive because trimming came first: the line k= " x" gives a blank followed by
    // x.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

int digitValue(char c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // The comparison with base rejects the letters in decimal text: "a" is 10, which is not below
    // 10. Characters that are no digit at all pass through as -1.
    return d < base ? d : -1;
}

// Blanks, an optional sign, then decimal digits or hex digits after "$" or
// "0x"; the whole text must be used. Hex covers 32 bits and wraps into the
// negative range: "0xFFFFFFFF" reads as -1.
bool toInteger(const QByteArray& text, int* out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlankOrTab(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hex prefix with no digit after it, such as "-" or "0x", is not a number, and
    // neither is empty text.
    if (i >= n)
        return false;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return false;
        value = value * quint64(base) + quint64(d);
        // Checked after each digit, so value is at most 32 bits wide before the next
        // multiplication and the 64-bit arithmetic cannot overflow, however long the text is.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10) {
        // The negative range reaches one further, so "-2147483648" is accepted while "2147483648"
        // is not. The negation is done in 64 bits because that magnitude does not fit an int.
        if (value > (negative ? 2147483648ull : 2147483647ull))
            return false;
        *out = negative ? int(-qint64(value)) : int(value);
    } else {
        // Unsigned subtraction gives the two's complement without signed overflow: "-0x1" becomes
        // 0xFFFFFFFF, which is -1.
        const quint32 bits = quint32(value);
        *out = int(negative ? 0u - bits : bits);
    }
    return true;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        readable_ = false;
        error_ = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return;
    }
    const QByteArray data = file.readAll();
    // A failed read may still have returned some bytes, so the error is checked before parsing;
    // otherwise a later save could replace the file with a part of itself.
    if (file.error() != QFileDevice::NoError) {
        readable_ = false;
        error_ = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return;
    }
    bool breakSeen = false;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype lf = data.indexOf('\n', start);
        if (lf < 0) {
            lines_.append(parseLine(data.mid(start), {}));
            break;
        }
        // The CR belongs to the break only if it lies within this line; the test lf > start also
        // keeps the index from going below the line's first byte.
        const bool crlf = lf > start && data[lf - 1] == '\r';
        const QByteArray eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
        const qsizetype end = crlf ? lf - 1 : lf;
        lines_.append(parseLine(data.mid(start, end - start), eol));
        // The first break found decides what new lines get, also in a file with mixed breaks.
        // Existing lines keep their own.
        if (!breakSeen) {
            lineBreak_ = eol;
            breakSeen = true;
        }
        start = lf + 1;
    }
}

// A header is recognised before a "=" is looked for, so "[a=b]" is a section. Without a closing
// bracket the rest of the line is the name. Blank lines, comments and text without "=" stay Other
// and are kept but not looked up.
IniFile::Line IniFile::parseLine(const QByteArray& raw, const QByteArray& eol)
{
    Line line{raw, eol, Kind::Other, {}};
    const QByteArray text = trimmed(raw);
    if (text.startsWith('[')) {
        const qsizetype close = text.lastIndexOf(']');
        line.kind = Kind::Header;
        // Names are read by the rule they are looked up by, so a lone CR
        // inside one cannot list a section that no lookup finds.
        line.name = cleanName(close > 0 ? text.mid(1, close - 1) : text.mid(1));
    } else if (!text.startsWith(';')) {
        const qsizetype equals = raw.indexOf('=');
        if (equals >= 0) {
            line.kind = Kind::Key;
            line.name = cleanName(raw.left(equals));
        }
    }
    return line;
}

// Returns the first match, or -1. A later section of the same name is therefore not consulted,
// even for a key that the first one lacks.
int IniFile::findHeader(const QByteArray& section) const
{
    const QByteArray name = cleanName(section);
    for (int i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header && sameName(lines_[i].name, name))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Header)
        ++i;
    return i;
}

int IniFile::findKey(const QByteArray& section, const QByteArray& key) const
{
    const int header = findHeader(section);
    if (header < 0)
        return -1;
    const QByteArray name = cleanName(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, name))
            return i;
    }
    return -1;
}

// Leaves *value untouched when the key is missing. A key with nothing after its "=" counts as
// found, so readString then gives an empty text and not the default.
bool IniFile::lookup(const QByteArray& section, const QByteArray& key, QByteArray* value) const
{
    const int index = findKey(section, key);
    if (index < 0)
        return false;
    *value = valueOfKeyLine(lines_[index].raw);
    return true;
}

QByteArray IniFile::readString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& defaultValue) const
{
    QByteArray value;
    return lookup(section, key, &value) ? value : defaultValue;
}

int IniFile::readInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const
{
    QByteArray text;
    int value = 0;
    if (lookup(section, key, &text) && toInteger(text, &value))
        return value;
    return defaultValue;
}

bool IniFile::readBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const
{
    // The default travels as 1 or 0 through the integer path, so a missing key and unusable text
    // both bring it back unchanged.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::appendLine(int index, const QByteArray& raw)
{
    // Only the last line of a file can lack a break; it gets one here, or the new line would run
    // on from it.
    if (index > 0 && lines_[index - 1].eol.isEmpty())
        lines_[index - 1].eol = lineBreak_;
    lines_.insert(index, parseLine(raw, lineBreak_));
}

// The value is stored without adding quotes or trimming it. Updating a line leaves its "=" and the
// name before it alone, so the name parsed earlier stays valid.
void IniFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const QByteArray sectionName = cleanName(section);
    const QByteArray keyName = cleanName(key);
    const QByteArray text = oneLine(value);
    const int header = findHeader(sectionName);
    if (header < 0) {
        appendLine(lines_.size(), '[' + sectionName + ']');
        appendLine(lines_.size(), keyName + '=' + text);
        return;
    }
    const int end = sectionEnd(header);
    int insertAt = header + 1;
    for (int i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Key)
            continue;
        if (sameName(line.name, keyName)) {
            // Keep the key as spelled in the file and everything before the value.
            line.raw = line.raw.left(line.raw.indexOf('=') + 1) + text;
            return;
        }
        // Ends up just after the section's last key, or directly below the header if it has none.
        // With "[a]", "x=1", a blank line and "[b]", a new key goes in at index 2, so the blank
        // line still separates the sections.
        insertAt = i + 1;
    }
    appendLine(insertAt, keyName + '=' + text);
}

void IniFile::writeInteger(const QByteArray& section, const QByteArray& key, int value)
{
    writeString(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QByteArray& section, const QByteArray& key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

bool IniFile::sectionExists(const QByteArray& section) const
{
    return findHeader(section) >= 0;
}

bool IniFile::valueExists(const QByteArray& section, const QByteArray& key) const
{
    return findKey(section, key) >= 0;
}

QList<QByteArray> IniFile::sections() const
{
    QList<QByteArray> result;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Header)
            continue;
        appendNewName(result, line.name);
    }
    return result;
}

QList<QByteArray> IniFile::keys(const QByteArray& section) const
{
    QList<QByteArray> result;
    const int header = findHeader(section);
    if (header < 0)
        return result;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key)
            continue;
        appendNewName(result, line.name);
    }
    return result;
}

void IniFile::eraseSection(const QByteArray& section)
{
    // Removing lines shifts the indexes behind them, so the search starts over after each removal.
    // Every pass takes out at least the header itself, so the loop ends.
    for (int header = findHeader(section); header >= 0; header = findHeader(section))
        lines_.remove(header, sectionEnd(header) - header);
}

QByteArray IniFile::contents() const
{
    QByteArray data;
    for (const Line& line : lines_)
        data += line.raw + line.eol;
    return data;
}

bool IniFile::save()
{
    // Returns before error_ is cleared, so the reason the file could not be read remains available
    // to the caller.
    if (!readable_)
        return false;
    error_.clear();
    return writeFileAtomically(path_, contents(), ownerOnly_, &error_);
}

} // namespace rz
