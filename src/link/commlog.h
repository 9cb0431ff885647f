#pragma once

#include "link/secretstreammask.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

namespace rz
{

// The communication LOG of one connection. A write is recorded as
// "->[" date time "]\r\n" and the data, a read as "<-" and the text; each
// record is written and flushed in one piece. Passwords and PINs never reach
// the file: writes that carry them are not recorded at all, and what the
// gateway sends back is masked (echoed secrets, SIP credentials, the PIN, the
// login account, extension passwords), in their places only.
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
    // A line of our own about the link (text dropped, an answer cut).
    void recordNote(const QByteArray& note);

    // A line sent without a LOG record (a password): the gateway's echo of
    // it, at the front of the next reads, is masked, also when the echo
    // comes split over several reads. Other text is left alone.
    void expectSecretEcho(const QByteArray& line);
    // A write that carries a secret went out without a record.
    void withholdWrite();

    // The masking on its own, for tests and other records.
    QByteArray masked(const QByteArray& text) const;

  private:
    // Both with the mutex held.
    void writeRecord(const QByteArray& record);
    QByteArray maskEcho(const QByteArray& text);
    QByteArray passKey(char key);

    mutable QMutex mutex_;
    QFile file_;

    // What is still to come of the secret's echo.
    QByteArray pendingEcho_;
    // Keys typed in the terminal (one-character writes) and whole writes
    // have a line each: another writer's command between two keys of a
    // secret does not end it. The gateway's echo of the keys comes a
    // character at a time.
    SecretStreamMask keys_;
    SecretStreamMask writes_;
    SecretStreamMask reads_;
    // The end of what was read, to see a prompt that came over two reads.
    QByteArray readTail_;
};

// Masks the values of registers and fields that hold passwords or PINs.
QByteArray maskSecretRegisters(const QByteArray& text);

} // namespace rz
