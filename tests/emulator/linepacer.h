#pragma once

#include <QElapsedTimer>

namespace rz::emu
{

// Paces a byte stream to a line speed of 10 bits a byte (8N1): once bytes
// wait, they come in at the line rate for as long as they keep waiting; a
// line that ran dry starts again with its next byte, saving nothing up.
class LinePacer
{
  public:
    // Bytes that may be taken now.
    qint64 allowance(int baud);
    void took(qint64 bytes) { taken_ += bytes; }
    // Nothing waits to be read any more.
    void ranDry() { busy_ = false; }

  private:
    QElapsedTimer clock_;
    qint64 taken_ = 0;
    bool busy_ = false;
};

} // namespace rz::emu
