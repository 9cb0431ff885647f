/*
 * Turns a stream of characters into Intel HEX records and applies them to a flash image block by
 * block. take() collects digits after a colon until the record's own count says it is complete,
 * then hands it to takeRecord(), which queues data and address records in pending_ and lets
 * command records write the queue out through commitPending(). State persists between calls of
 * take(), so a record may arrive in pieces; setActive() clears it. faults_ can change the outcome
 * of a valid command.
 */
#include "emulator/bootloader.h"

#include "emulator/bootfaults.h"
#include "emulator/flashimage.h"

namespace rz::emu
{

namespace
{

constexpr quint32 kFlashSize = 0x100000; // the gateway's 1 MiB flash

enum : int {
    typeData = 0x00,
    typeEnd = 0x01,
    typeSegment = 0x02,
    typeLinear = 0x04,
    typeBlock = 0x05,
    typeClose = 0x09,
    typeReport = 0x12,
};

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The record's bytes (count, address, type, data, checksum).
QByteArray decode(const QByteArray& record)
{
    return QByteArray::fromHex(record.mid(1));
}

bool checksumHolds(const QByteArray& bytes)
{
    // The checksum byte brings the sum to a multiple of 256: for ":00000005FB", 0x05 + 0xFB =
    // 0x100, whose low byte is 0.
    int sum = 0;
    for (char b : bytes)
        sum += quint8(b);
    return (sum & 0xFF) == 0;
}

} // namespace

BootLoader::BootLoader(FlashImage& flash, BootFaults& faults) : flash_(flash), faults_(faults) {}

void BootLoader::setActive(bool active)
{
    active_ = active;
    record_.clear();
    inRecord_ = false;
    pending_.clear();
    pendingBad_ = false;
    base_ = 0;
    commands_ = 0;
}

BootLoader::Result BootLoader::take(const QByteArray& bytes)
{
    Result result;
    for (char c : bytes) {
        if (c == ':') {
            record_ = ":";
            inRecord_ = true;
            continue;
        }
        if (!inRecord_)
            continue;
        if (!isHexDigit(c)) {
            record_.clear();
            inRecord_ = false;
            continue;
        }
        record_ += c;
        if (record_.size() < 3)
            continue;
        // ":" + count + address (2) + type + data (count) + checksum, two digits each.
        const qsizetype length = 1 + 2 * (QByteArray::fromHex(record_.mid(1, 2)).at(0) & 0xFF) + 10;
        // ":00000005FB" has count 0 and so is complete at 11 characters; a count of 0x10 gives 43.
        if (record_.size() == length) {
            const QByteArray record = record_;
            record_.clear();
            inRecord_ = false;
            result.records.append(record);
            takeRecord(record, result);
        }
    }
    return result;
}

void BootLoader::takeRecord(const QByteArray& record, Result& result)
{
    const QByteArray bytes = decode(record);
    const bool valid = checksumHolds(bytes);
    const int type = quint8(bytes.at(3));
    switch (type) {
    case typeData:
    case typeSegment:
    case typeLinear:
        // Errors here stay unanswered; pendingBad_ makes the next command that tries to commit
        // refuse the whole block.
        if (!valid)
            pendingBad_ = true;
        else
            pending_.append(bytes);
        return;
    case typeReport:
        result.answer += valid ? "[ BOOT ]\r\n" : "X\r\n";
        return;
    case typeBlock:
    case typeEnd:
    case typeClose:
        // A damaged command is refused before it is counted, and the pending block stays for its
        // repetition.
        if (!valid) {
            result.answer += "X\r\n";
            return;
        }
        break;
    default:
        pendingBad_ = true; // a record the boot loader cannot place
        return;
    }

    const std::optional<BootFaultKind> fault = faults_.take(++commands_);
    if (fault == BootFaultKind::Repeat) {
        result.answer += "R\r\n";
        return;
    }
    // commitPending() is tested last, so a refused or silent command writes nothing.
    if (fault == BootFaultKind::Refuse || fault == BootFaultKind::Silent || !commitPending()) {
        pending_.clear();
        pendingBad_ = false;
        if (fault != BootFaultKind::Silent)
            result.answer += "X\r\n";
        return;
    }
    result.answer += ".\r\n";
    // A boot loader that withholds "Boot: OK" hangs where it is.
    if (type == typeEnd && !faults_.withholdsBootOk()) {
        result.finished = true;
        result.answer += "Boot: OK\r\n";
    }
}

// Writes the pending records into the flash; false (nothing written) when one
// of them is bad or falls outside the flash.
bool BootLoader::commitPending()
{
    if (pendingBad_)
        return false;
    // Work on a copy and collect the writes first: a later bad record then leaves both flash_ and
    // base_ as they were.
    quint32 base = base_;
    QList<QPair<quint32, QByteArray>> writes;
    for (const QByteArray& bytes : std::as_const(pending_)) {
        const int count = quint8(bytes.at(0));
        const quint32 offset = quint32(quint8(bytes.at(1))) << 8 | quint8(bytes.at(2));
        const QByteArray data = bytes.mid(4, count);
        switch (quint8(bytes.at(3))) {
        case typeData:
            // Data may not run past the 64 KiB reach of its offset: offset 0xFFF8 with 0x10 bytes
            // ends at 0x10008 and fails.
            if (offset + quint32(count) > 0x10000 || base + offset + quint32(count) > kFlashSize)
                return false;
            writes.append({base + offset, data});
            break;
        case typeSegment:
        case typeLinear: {
            if (count != 2)
                return false;
            const quint32 value = quint32(quint8(data.at(0))) << 8 | quint8(data.at(1));
            // Segment 0x1000 and linear 0x0001 both give base 0x10000.
            base = quint8(bytes.at(3)) == typeSegment ? value << 4 : value << 16;
            break;
        }
        }
    }
    for (const auto& [address, data] : std::as_const(writes))
        flash_.write(address, data);
    // The base carries over to the next block until an address record or setActive() changes it.
    base_ = base;
    pending_.clear();
    return true;
}

} // namespace rz::emu
