#pragma once

#include <QByteArray>
#include <QMutex>

namespace rz::emu
{

class CommandTable;

// What the gateway streams on its monitoring commands; set by a test.
class MonitorStore
{
  public:
    struct Stream {
        QByteArray text;    // sent after the trace command's echo
        int pieceBytes = 7; // sent in pieces of this size ...
        int pauseMs = 5;    // ... this far apart
        int startMs = 1500; // the first piece this long after the echo
    };
    void setTrace(const Stream& stream);
    Stream trace() const;

  private:
    mutable QMutex mutex_;
    Stream trace_;
};

// The monitoring commands of the gateway:
// - "AT!L<level>" and "AT!R<level>" (level 2 to 4; else ERROR): the echo
//   only, then the trace text of MonitorStore in pieces until it is out or
//   "AT!RX" stops it ("AT!RX" answers OK).
// - Test calls: "AT!SP<b>=<number>", "AT!SG<m>=<number>",
//   "AT!ST<m1>,<m2>=<number>,<number>[,<limit>]": "\r\nDIALING <number>\r\n",
//   "\r\nRINGING\r\n" a moment later and "\r\nBUSY\r\n" after that; a called
//   number that begins with "0" gets "\r\nERROR\r\n" at once. "AT!WP<b>" and
//   "AT!WG<m>" (32: the first call): "\r\nWAITING\r\n" and nothing more.
//   " AT!D" (hang up): OK and "\r\nBUSY\r\n".
// - Online commands "at&g<module>=<command>" (module 0 to 31, else ERROR):
//   "ATI" -> the module's name and OK; "AT+CSQ" -> "+CSQ: 17,99" and OK;
//   "AT+COPS=?" -> the operator list and OK after a second; "ATD<number>" ->
//   "\r\nBUSY\r\n" after a moment; "ATD<number>;" (a voice call nobody
//   takes) -> "\r\nNO CARRIER\r\n" after a moment; an empty command -> OK;
//   anything else ERROR.
void installMonitorCommands(CommandTable& table);

} // namespace rz::emu
