#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// One incoming group. clipKeepTime and the two record flags are one
// gateway-wide setting held in every group.
struct IncomingRecord {
    qint32 mode = 0;
    qint32 minDtmfDigits = 0;
    qint32 maxDtmfDigits = 0;
    qint32 dtmfTimeout = 0;
    qint32 statisticsDay = 0;
    QByteArray disaPrefix;
    QByteArray clip;
    qint32 messageLooping = 0;
    qint32 clipKeepTime = 0;
    bool addOnlyUnconnected = false;
    bool deleteConnected = false;
    QList<QByteArray> calledNumbers;
    char cdnSeparator = 0; // 0 = none

    bool operator==(const IncomingRecord&) const = default;
};

} // namespace rz
