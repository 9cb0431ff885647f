/*
 * Keeps flash contents sparsely, one map entry per written address. Writes overwrite earlier
 * bytes, erase() empties the map and counts itself, and range() lays stored bytes over a filled
 * block.
 */
#include "emulator/flashimage.h"

namespace rz::emu
{

void FlashImage::erase()
{
    QMutexLocker lock(&mutex_);
    bytes_.clear();
    ++erases_;
}

void FlashImage::write(quint32 address, const QByteArray& bytes)
{
    QMutexLocker lock(&mutex_);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes_[address + quint32(i)] = bytes[i];
}

QByteArray FlashImage::range(quint32 start, quint32 length, char fill) const
{
    QMutexLocker lock(&mutex_);
    QByteArray out(qsizetype(length), fill);
    // lower_bound() keeps it->first at or above start, so the unsigned offset can't wrap. With
    // start 0xFFFFFFF0 and length 0x20, start + length would wrap to 0x10.
    for (auto it = bytes_.lower_bound(start); it != bytes_.end() && it->first - start < length; ++it)
        out[qsizetype(it->first - start)] = it->second;
    return out;
}

std::optional<std::pair<quint32, quint32>> FlashImage::span() const
{
    QMutexLocker lock(&mutex_);
    if (bytes_.empty())
        return std::nullopt;
    return std::pair{bytes_.begin()->first, bytes_.rbegin()->first + 1};
}

qsizetype FlashImage::writtenBytes() const
{
    QMutexLocker lock(&mutex_);
    return qsizetype(bytes_.size());
}

int FlashImage::eraseCount() const
{
    QMutexLocker lock(&mutex_);
    return erases_;
}

} // namespace rz::emu
