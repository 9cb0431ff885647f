#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rz
{

// An INI file with the semantics of the Windows profile functions that the
// tool's files were written with: section and key names match without regard
// to letter case, values are trimmed 8-bit texts without escapes or length
// limit, integers are decimal text, booleans "1"/"0". Updating a key rewrites
// its line in place, a new key is appended to its section, a new section to
// the end of the file; every other line is kept byte for byte.
//
// Reading: lines starting with ";" are comments; a section name is the text
// between "[" and "]"; a key line is "name=value". Where a section or a key
// occurs twice, the first one is read and updated. A value loses the blanks
// and tabs around it and then one pair of enclosing quotes ("..." or '...'),
// as the Windows functions do.
//
// Writing: CR and LF inside names and values are turned into blanks, so a
// value can never add lines (keys, sections) of its own to the file. New lines
// get the line break the file already uses (CR LF for a new file).
//
// Changes are kept in memory until save(), which replaces the file atomically.
class IniFile
{
  public:
    // Reads the file when it exists; a missing file is an empty INI. A file
    // that exists but cannot be read leaves the object empty, sets
    // errorString() and makes save() refuse, so it is never overwritten.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }
    // False when an existing file could not be read.
    bool isReadable() const { return readable_; }

    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue = {}) const;
    // Decimal text (leading blanks and sign allowed, "0x" or "$" hex as the
    // Windows conversion accepts); anything else, trailing characters and
    // numbers out of the int range included, gives the default.
    int readInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const;
    // Any integer other than 0 is true; a non-number gives the default.
    bool readBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const;

    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeInteger(const QByteArray& section, const QByteArray& key, int value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);

    bool sectionExists(const QByteArray& section) const;
    bool valueExists(const QByteArray& section, const QByteArray& key) const;
    // Names as spelled in the file, in file order, each name once.
    QList<QByteArray> sections() const;
    QList<QByteArray> keys(const QByteArray& section) const;
    // Removes every section of that name with all its lines.
    void eraseSection(const QByteArray& section);

    // Files that hold secrets are created readable by their owner only.
    void setOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

    // Writes through a temporary file in the same folder and a rename: on any
    // failure the old file stays as it was and false is returned.
    bool save();
    QString errorString() const { return error_; }

    // The file's bytes as save() would write them.
    QByteArray contents() const;

  private:
    enum class Kind { Other, Header, Key };
    struct Line {
        QByteArray raw; // the line as read, without its line break
        QByteArray eol; // its line break: "\r\n", "\n" or empty for a last line without one
        Kind kind = Kind::Other;
        QByteArray name; // section name of a header, key name of a key line
    };
    static Line parseLine(const QByteArray& raw, const QByteArray& eol);
    int findHeader(const QByteArray& section) const;
    // End (exclusive) of the section whose header is at index header.
    int sectionEnd(int header) const;
    int findKey(const QByteArray& section, const QByteArray& key) const;
    bool lookup(const QByteArray& section, const QByteArray& key, QByteArray* value) const;
    void appendLine(int index, const QByteArray& raw);

    QString path_;
    QList<Line> lines_;
    QByteArray lineBreak_ = "\r\n";
    bool readable_ = true;
    bool ownerOnly_ = false;
    QString error_;
};

} // namespace rz
