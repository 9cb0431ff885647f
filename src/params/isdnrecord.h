#pragma once

#include <QByteArray>
#include <array>

namespace rz
{

// ISDN PRI settings ([ISDN parametres]).
struct IsdnRecord {
    qint32 pri1Type = 0;
    qint32 pri1Sync = 0;
    qint32 pri1Channel = 0;
    qint32 pri2Channel = 0;
    qint32 tei = 0;
    qint32 crc = 0;
    qint32 gsmChannelAssignment = 0;
    qint32 setupAckProgress = 0;
    qint32 callProceedingProgress = 0;
    qint32 progressProgress = 0;
    qint32 alertingProgress = 0;
    qint32 causeLackOfDigits = 0;
    qint32 causeRestrictedPrefix = 0;
    qint32 causeSelectedNotReady = 0;
    qint32 causeNoneReady = 0;
    // Room for every pair the ISDN PRI page lets the operator add.
    static constexpr int maxCauses = 9;
    qint32 causeCount = 0; // entries of causes in use, 0..maxCauses
    std::array<QByteArray, maxCauses> causes;
    qint32 statisticsDeleteDayPri = 0;
    qint32 setupDigits = 0;
    qint32 priOptions = 0;
    qint32 dialToneOnEmptySetup = 0;
    qint32 ringTone = 0;
    qint32 cdnValue = 0;
    qint32 cgnValue = 0;
    qint32 disconnectTonePri1 = 0;
    qint32 disconnectTonePri2 = 0;
    qint32 ringToneToPri2 = 0;

    bool operator==(const IsdnRecord&) const = default;
};

} // namespace rz
