#pragma once

#include <QByteArray>

namespace rz
{

class PageHost;

// The exchanges of the page routines over the open link. Every failure
// appends its fixed line to sectionErrors; the answer of the last exchange
// stays in answer().
class PageExchange
{
  public:
    explicit PageExchange(PageHost& host) : host_(host) {}

    // Writes a listing command and reads its complete answer; false (and the
    // line appended) after a short write or an answer without "OK".
    bool listing(const QByteArray& command, const QByteArray& errorLine, bool onProgressLine = true);
    // Writes a command, shows it on the progress line, reads the answer;
    // false (and the line appended) after a short write or without "OK".
    // A secret command is kept out of the LOG and masked on the progress line.
    bool inlineCommand(const QByteArray& command, const QByteArray& errorLine, bool secret = false);
    // Whether a command shows on the progress line.
    enum class Progress { Shown, Hidden };
    // The lines of a command's two failures; an empty line appends nothing.
    struct FailureLines {
        QByteArray shortWrite; // the command did not go out whole
        QByteArray noOk;       // the answer lacks "OK"
    };
    // Writes a command and reads its answer, also after a short write: a cut
    // command may still be answered, and that answer must not reach the next
    // exchange. Each failure appends its own line, so a short write that is
    // not answered "OK" gives both. True when the command went out whole and
    // was answered "OK".
    bool send(const QByteArray& command, const FailureLines& lines, Progress progress = Progress::Shown,
              int size = answerSize);
    // Up to three attempts until the answer holds "OK"; the line is appended
    // once on failure.
    bool retried(const QByteArray& command, const QByteArray& errorLine, bool secret = false);
    // Writes, shows, reads the answer; true when the whole command was
    // written (the answer is not judged).
    bool writeAndRead(const QByteArray& command, bool secret = false);
    // After a command that restarted the gateway on a serial line, modem or
    // ISDN modem: waits for a serial console to come back (its "Init: OK",
    // at most 10 s), then logs in when the gateway asks for it; false (and
    // the login line appended) when the login fails.
    bool logInAfterRestart();

    const QByteArray& answer() const { return answer_; }
    // Only a whole-configuration load hands the answer on to the later page
    // that reads the same listing; a page's own load leaves none behind.
    void handOnAnswer(QByteArray& cache) const;
    void appendError(const QByteArray& line);

    static constexpr int answerSize = 1024;
    static constexpr int listingSize = 4096;

  private:
    void showOnProgressLine(const QByteArray& command);

    PageHost& host_;
    QByteArray answer_;
};

} // namespace rz
