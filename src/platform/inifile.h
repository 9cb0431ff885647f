#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rz {

// An INI file with the semantics of the Windows profile functions that the
// tool's files were written with: section and key names match without regard
// to letter case, values are trimmed 8-bit texts without escapes or length
// limit, integers are decimal text, booleans "1"/"0". Updating a key rewrites
// its line in place, a new key is appended to its section, a new section to
// the end of the file; every other line is kept byte for byte.
//
// Changes are kept in memory until save(), which replaces the file atomically.
class IniFile {
public:
    // Reads the file when it exists; a missing file is an empty INI.
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }

    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& defaultValue = {}) const;
    // Decimal text (leading blanks and sign allowed, "0x" hex as the
    // Windows conversion accepts); anything else gives the default.
    int readInteger(const QByteArray& section, const QByteArray& key, int defaultValue) const;
    // Any integer other than 0 is true; a non-number gives the default.
    bool readBool(const QByteArray& section, const QByteArray& key, bool defaultValue) const;

    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeInteger(const QByteArray& section, const QByteArray& key, int value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);

    bool sectionExists(const QByteArray& section) const;
    bool valueExists(const QByteArray& section, const QByteArray& key) const;
    QList<QByteArray> sections() const;
    QList<QByteArray> keys(const QByteArray& section) const;
    void eraseSection(const QByteArray& section);
    void deleteKey(const QByteArray& section, const QByteArray& key);

    // Files that hold secrets are created readable by their owner only.
    void setOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

    // Writes through a temporary file in the same folder and a rename: on any
    // failure the old file stays as it was and false is returned.
    bool save();
    QString errorString() const { return error_; }

private:
    struct Line {
        QByteArray raw;      // the line as read, without its line break
        QByteArray section;  // the section it belongs to (empty before the first)
        QByteArray key;      // for "key=value" lines; empty otherwise
        bool isHeader = false;
    };
    int findHeader(const QByteArray& section) const;
    int findKey(const QByteArray& section, const QByteArray& key) const;

    QString path_;
    QList<Line> lines_;
    QByteArray lineBreak_ = "\r\n";
    bool finalLineBreak_ = true;
    bool ownerOnly_ = false;
    QString error_;
};

} // namespace rz
