#pragma once

#include "firmware/serial/fwupgradethread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <vector>

// Waits and pauses of the loader's port in tests: a twentieth of the real ones.
constexpr double firmwareTestTimeScale = 0.05;

// One Intel HEX record with its checksum, as ":LLAAAATT<data>CC".
QByteArray hexRecord(int type, quint16 address, const QByteArray& data = {});
QByteArray repeatable(int size, quint32 seed);
// Runs an independent tool (srec_cat, objcopy); false with its output on failure.
bool runTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// Collects the upgrade's events from whatever thread sends them.
class UpgradeEvents
{
  public:
    rz::FwUpgradeThread::Callback callback();
    bool waitForEnd(int ms);
    std::vector<unsigned> kinds() const;
    std::vector<int> percents() const;
    int endCount() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<unsigned, int>> events_;
};
