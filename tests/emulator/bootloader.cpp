#include "emulator/bootloader.h"

namespace rz::emu
{

namespace
{

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int byteAt(const QByteArray& record, qsizetype index)
{
    return record.mid(1 + 2 * index, 2).toInt(nullptr, 16);
}

constexpr int reportRecordType = 0x12;

} // namespace

void BootLoader::reset()
{
    record_.clear();
    inRecord_ = false;
}

QByteArray BootLoader::take(const QByteArray& bytes, QList<QByteArray>& records)
{
    QByteArray answer;
    for (char c : bytes) {
        if (c == ':') {
            record_ = ":";
            inRecord_ = true;
            continue;
        }
        if (!inRecord_)
            continue;
        if (!isHexDigit(c)) {
            reset();
            continue;
        }
        record_ += c;
        if (record_.size() < 3)
            continue;
        // ":" + count + address (2) + type + data (count) + checksum, two digits each.
        const qsizetype length = 1 + 2 * (byteAt(record_, 0) + 5);
        if (record_.size() == length) {
            records.append(record_);
            answer += answerRecord(record_);
            reset();
        }
    }
    return answer;
}

QByteArray BootLoader::answerRecord(const QByteArray& record) const
{
    const qsizetype bytes = (record.size() - 1) / 2;
    int sum = 0;
    for (qsizetype i = 0; i < bytes; ++i)
        sum += byteAt(record, i);
    if ((sum & 0xFF) != 0)
        return "X\r\n";
    return byteAt(record, 3) == reportRecordType ? "[ BOOT ]\r\n" : ".\r\n";
}

} // namespace rz::emu
