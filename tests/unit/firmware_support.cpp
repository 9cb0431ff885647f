/*
 * Builds test data, runs outside tools and gathers the upgrade's events for the firmware tests.
 * Events may arrive on another thread, so the callback and the readers share one mutex, and
 * waitForEnd() sleeps on a condition that each new event signals. The readers return copies, which
 * stay valid while more events come in.
 */
#include "firmware_support.h"

#include <QProcess>
#include <QRandomGenerator>

#include <chrono>

QByteArray hexRecord(int type, quint16 address, const QByteArray& data)
{
    QByteArray bytes;
    // The count field is one byte, so data may hold at most 255 bytes.
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    int sum = 0;
    for (char b : bytes)
        sum += quint8(b);
    // The checksum brings the sum of all bytes to 0 modulo 256: a sum of 0x05 gives 0xFB. The
    // outer mask turns 0x100 into 0x00 when the low byte of the sum is 0.
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper();
}

QByteArray repeatable(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

bool runTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

rz::FwUpgradeThread::Callback UpgradeEvents::callback()
{
    // The callback keeps a pointer to this object, which must outlive the last event.
    return [this](unsigned event, int value) {
        std::lock_guard lock(mutex_);
        events_.emplace_back(event, value);
        changed_.notify_all();
    };
}

bool UpgradeEvents::waitForEnd(int ms)
{
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so an end event that came earlier is not missed.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return !events_.empty() && events_.back().first == rz::FwUpgradeThread::EventEnd;
    });
}

std::vector<unsigned> UpgradeEvents::kinds() const
{
    std::lock_guard lock(mutex_);
    std::vector<unsigned> out;
    for (const auto& [event, value] : events_) {
        // A run of percent events counts as one entry; repeats of other events stay visible.
        if (out.empty() || event != rz::FwUpgradeThread::EventPercent || out.back() != event)
            out.push_back(event);
    }
    return out;
}

std::vector<int> UpgradeEvents::percents() const
{
    std::lock_guard lock(mutex_);
    std::vector<int> out;
    for (const auto& [event, value] : events_) {
        if (event == rz::FwUpgradeThread::EventPercent)
            out.push_back(value);
    }
    return out;
}

int UpgradeEvents::endCount() const
{
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [event, value] : events_)
        count += event == rz::FwUpgradeThread::EventEnd;
    return count;
}
