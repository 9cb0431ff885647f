#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QString>

namespace rz
{

// The communication LOG of one connection. A write is recorded as
// "->[" date time "]\r\n" and the data, a read as "<-" and the text; each
// record is written and flushed in one piece. Passwords and PINs never reach
// the file: writes that carry them are not recorded at all, and what the
// gateway sends back is masked (echoed secrets, SIP credentials, the PIN, the
// login account, extension passwords).
class CommLog
{
  public:
    CommLog() = default;
    ~CommLog();

    // Opens for appending; a new file is created readable by its owner only.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return file_.fileName(); }

    void recordWrite(const QByteArray& data);
    void recordRead(const QByteArray& text);

    // A secret sent without a LOG record: any later echo of it is masked.
    void rememberSecret(const QByteArray& secret);

    // The masking on its own, for tests and other records.
    QByteArray masked(const QByteArray& text) const;

  private:
    void writeRecord(const QByteArray& record);

    mutable QMutex mutex_;
    QFile file_;
    QSet<QByteArray> secrets_;
};

// Masks the values of registers and fields that hold passwords or PINs.
QByteArray maskSecretRegisters(const QByteArray& text);

} // namespace rz
