#pragma once

#include <QString>

// A serial device or pty opened raw at 57600 Bd (8N1, no echo, no flow
// control, non-blocking), closed with the object: the line an XMODEM
// transfer runs over in tests and benchmarks.
class RawLine
{
  public:
    explicit RawLine(const QString& path);
    ~RawLine();
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};
