/*
 * Holds one set of Basic GSM settings as plain values, zero or empty until filled, with no range
 * checks of its own.
 */
#pragma once

#include <QByteArray>
#include <array>

namespace rz
{

// Basic GSM settings, holiday list, module voice settings and tone
// detection ([Gsm parametres]).
struct BasicRecord {
    qint32 callDelay = 0;
    qint32 minDigits = 0;
    qint32 maxDigits = 0;
    qint32 digitWait = 0;
    qint32 gsmOptions = 0;
    qint32 dialTone = 0;
    qint32 ringToneGsm = 0;
    qint32 ringTimeoutToGsm = 0;
    qint32 holidayCount = 0; // entries of holidays in use, 0..24
    std::array<QByteArray, 24> holidays;
    qint32 siemensTransmitVolume = 0;
    qint32 siemensReceiveVolume = 0;
    qint32 wavecomTransmitVolume = 0;
    qint32 wavecomReceiveVolume = 0;
    qint32 wavecomEcho = 0;
    qint32 wavecomBand = 0;
    qint32 ericssonTransmitVolume = 0;
    qint32 ericssonReceiveVolume = 0;
    qint32 sierraTransmitVolume = 0;
    qint32 sierraReceiveVolume = 0;
    qint32 sierraNetworkCode1 = 0;
    qint32 sierraNetworkCode2 = 0;
    qint32 dtmfDelay = 0;
    QByteArray noAnswerSmsText;
    qint32 motorolaHangupDelay = 0;
    qint32 motorolaKeyDuration = 0;
    qint32 motorolaDigitTimeout = 0;
    qint32 disconnectToneToGsm = 0;
    // The braces matter: std::array does not zero its elements, so without them a
    // default-initialised record would hold indeterminate numbers here.
    std::array<qint32, 4> toneFrequencies{};
    QByteArray toneSequence;

    // The comparison covers all 24 holiday entries, also those past holidayCount, so leftovers
    // there make two records differ.
    bool operator==(const BasicRecord&) const = default;
};

} // namespace rz
