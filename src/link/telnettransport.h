#pragma once

#include "link/transport.h"

namespace rz
{

// A LAN link: text goes out through the Telnet client and comes in through
// the link's guarded receive buffer, filled in the GUI thread.
class TelnetTransport final : public LinkTransport
{
  public:
    using LinkTransport::LinkTransport;
    qint32 write(const QByteArray& data, bool noLog) override;
    QByteArray read(int size) override;
    QByteArray readTimeout(int size, double seconds) override;
    QByteArray readAnswer(int size, const QDeadlineTimer& answerTime) override;
    QByteArray readFor(int size, int ms) override;
    int firstTextWaitMs() const override;
    int answerEndQuietMs() const override;
    int readQuietMs() const override;
    bool lost() const override;
    bool hungUp() const override;

    // One key of the terminal, not logged; no exchange hold needed. A
    // worker's text goes out whole in the client's thread, so the key never
    // lands inside it.
    bool sendChar(char c);

  private:
    qint32 sendText(const QByteArray& text, bool noLog);
    bool waitForData(int ms);
    QByteArray readWithin(double limitSeconds);
};

} // namespace rz
