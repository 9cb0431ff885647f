#pragma once

#include "link/transport.h"

namespace rz
{

class SerialPort;

// A call through a dial-up modem: the port is read for what is there within
// a time limit, and an answer is collected until it is complete or no text
// came for a moment.
class ModemTransport final : public LinkTransport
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

  private:
    qint32 writePort(SerialPort* handle, const QByteArray& data, bool noLog);
    // Waits for text until more than `seconds` have passed on the seconds clock.
    QByteArray readPort(SerialPort* handle, int count, double seconds);
};

} // namespace rz
