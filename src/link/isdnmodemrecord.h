#pragma once

#include "link/portdcb.h"

#include <QByteArray>
#include <QtGlobal>

namespace rz
{

// One ISDN modem of ISDNModems.dat: exactly 2016 bytes, texts NUL-terminated
// in fixed fields. The record keeps all its bytes, so reading a record and
// writing it back gives the same bytes, also behind the terminators.
class IsdnModemRecord
{
  public:
    static constexpr int Size = 2016;
    static constexpr int NameSize = 128;
    static constexpr int CommandSize = 64;
    static constexpr int ListSize = 128;

    // The six modem commands, each with its OK and error answer lists.
    enum Command { SwitchX75, Dial, CommandLine, Disconnect, HangOnDtr, EchoOn };
    static constexpr int CommandCount = 6;

    IsdnModemRecord() : bytes_(Size, '\0') {}
    // Shorter input is padded with zeros, longer input cut.
    static IsdnModemRecord fromBytes(const QByteArray& bytes);
    const QByteArray& bytes() const { return bytes_; }

    QByteArray name() const { return text(0, NameSize); }
    void setName(const QByteArray& name) { setText(0, NameSize, name); }
    quint8 comPort() const { return quint8(bytes_[128]); }
    void setComPort(quint8 port) { bytes_[128] = char(port); }
    PortDcb portSettings() const { return PortDcb(bytes_.mid(132, PortDcb::Size)); }
    void setPortSettings(const PortDcb& dcb) { bytes_.replace(132, PortDcb::Size, dcb.bytes()); }

    QByteArray command(Command c) const { return text(commandOffset(c), CommandSize); }
    void setCommand(Command c, const QByteArray& text) { setText(commandOffset(c), CommandSize, text); }
    QByteArray okList(Command c) const { return text(okOffset(c), okListSize(c)); }
    void setOkList(Command c, const QByteArray& text) { setText(okOffset(c), okListSize(c), text); }
    QByteArray errorList(Command c) const { return text(errorOffset(c), ListSize); }
    void setErrorList(Command c, const QByteArray& text) { setText(errorOffset(c), ListSize, text); }

    // Field sizes: a text holds at most its size less one character. The OK
    // list of the command-line switch has 64 bytes, every other list 128.
    static int okListSize(Command c) { return c == CommandLine ? CommandSize : ListSize; }

    bool operator==(const IsdnModemRecord& other) const { return bytes_ == other.bytes_; }

  private:
    static int commandOffset(Command c);
    static int okOffset(Command c) { return commandOffset(c) + CommandSize; }
    static int errorOffset(Command c) { return okOffset(c) + okListSize(c); }
    QByteArray text(int offset, int size) const;
    // Writes the text, cut to size - 1, and its terminator; the bytes after
    // the terminator stay as they are.
    void setText(int offset, int size, const QByteArray& text);

    QByteArray bytes_;
};

} // namespace rz
