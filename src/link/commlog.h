#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

namespace rz
{

// Finds the secrets in one direction of the link's text as it comes, in
// pieces of any size (a typed key, an answer in several reads): the value of
// a secret register from its "=" to the line end, an extension's password up
// to its comma, and a line typed at a password prompt. Each secret shows as
// one mask; the register names match in any case, as the gateway takes them.
class SecretStreamMask
{
  public:
    // The next piece of the stream with its secrets masked; empty when the
    // whole piece belongs to a secret whose mask was shown already.
    QByteArray pass(const QByteArray& piece);
    // What follows up to the line end is secret (typed at a password prompt).
    void secretLineFollows();
    // The line went out unseen (a password line): a new line starts.
    void lineEnded();

  private:
    void startSecret(char endsAt);

    QByteArray line_; // the line so far, in upper case, up to the secret
    bool secret_ = false;
    bool maskShown_ = false;
    char endsAt_ = 0; // a character that ends the secret before the line end
};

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

    mutable QMutex mutex_;
    QFile file_;

    // What is still to come of the secret's echo.
    QByteArray pendingEcho_;
    // Typed keys and the gateway's echo of them come a character at a time.
    SecretStreamMask writes_;
    SecretStreamMask reads_;
};

// Masks the values of registers and fields that hold passwords or PINs.
QByteArray maskSecretRegisters(const QByteArray& text);

} // namespace rz
