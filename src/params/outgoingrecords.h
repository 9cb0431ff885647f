#pragma once

#include <QByteArray>
#include <array>

namespace rz
{

// One SIM slot of an outgoing group.
struct SimRecord {
    QByteArray roamingNetwork;
    qint32 clir = 0;
    qint32 maxCalls = 0;
    qint32 smsCount = 0;
    qint32 restoreDay = 0;
    qint32 firstCount = 0;
    qint32 nextCount = 0;
    QByteArray window1;
    QByteArray window2;
    qint32 extraValue = 0; // shown by no control, carried unchanged
    qint32 dayLimit = 0;   // -1 = off
    bool secondWindow = false;

    bool operator==(const SimRecord&) const = default;
};

// Free-minute settings of one SIM slot.
struct FreeMinutesRecord {
    std::array<qint32, 4> minutes{};
    // Element 0 belongs to tariff 3, 1 to tariff 1, 2 to tariff 2, 3 to tariff 0.
    std::array<qint32, 4> transferred{};
    std::array<qint32, 4> aocInterval{};
    qint32 restoreDay = 0;
    qint32 restoreWeek = 0;

    bool operator==(const FreeMinutesRecord&) const = default;
};

// Index into FreeMinutesRecord::transferred of tariff t (0..3).
constexpr int transferredIndexOfTariff(int tariff)
{
    constexpr int map[4] = {3, 1, 2, 0};
    return map[tariff];
}

// One outgoing GSM group.
struct OutgoingRecord {
    qint32 connectDelay = 0;
    qint32 alertingDelay = 0;
    qint32 disconnectFlags = 0;
    qint32 statisticsDay = 0;
    qint32 switchingMode = 0;
    qint32 lastSearchedSim = 0;
    qint32 simSettings = 0;
    qint32 smsTimeout = 0;
    qint32 tarifBlockMask = 0;
    std::array<SimRecord, 4> sims;
    std::array<FreeMinutesRecord, 4> freeMinutes;
    char clipSeparator = 0; // 0 = the CLIP is not transferred

    bool operator==(const OutgoingRecord&) const = default;
};

} // namespace rz
