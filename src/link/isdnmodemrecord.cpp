#include "link/isdnmodemrecord.h"

#include "link/uptonul.h"

namespace rz
{

IsdnModemRecord IsdnModemRecord::fromBytes(const QByteArray& bytes)
{
    IsdnModemRecord record;
    record.bytes_ = bytes.left(Size);
    if (record.bytes_.size() < Size)
        record.bytes_.append(Size - record.bytes_.size(), '\0');
    return record;
}

int IsdnModemRecord::commandOffset(Command c)
{
    // Each command is followed by its OK list and its error list.
    switch (c) {
    case SwitchX75:
        return 160;
    case Dial:
        return 480;
    case CommandLine:
        return 800;
    case Disconnect:
        return 1056;
    case HangOnDtr:
        return 1376;
    case EchoOn:
        return 1696;
    }
    return 160;
}

QByteArray IsdnModemRecord::text(int offset, int size) const
{
    const QByteArray field = bytes_.mid(offset, size);
    const qsizetype nul = field.indexOf('\0');
    // A field without a terminator is read up to its last byte but one, as
    // the texts written into it are.
    return nul < 0 ? field.left(size - 1) : field.left(nul);
}

void IsdnModemRecord::setText(int offset, int size, const QByteArray& text)
{
    QByteArray value = upToNul(text);
    value.truncate(size - 1);
    bytes_.replace(offset, value.size(), value);
    bytes_[offset + value.size()] = '\0';
}

} // namespace rz
