#pragma once

#include <QElapsedTimer>

namespace rz::emu
{

// Paces a byte stream to a line speed of 10 bits a byte (8N1). A quiet line
// saves up no more than a UART's receive FIFO.
class LinePacer
{
  public:
    // Bytes that may be taken now.
    qint64 allowance(int baud);
    void took(qint64 bytes) { taken_ += bytes; }

  private:
    QElapsedTimer clock_;
    qint64 taken_ = 0;
};

} // namespace rz::emu
