#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace rz
{

// What the Basic GSM page takes from the gateway's "AT&V0" listing. Each
// value is read by itself: an unreadable one gets its default and its line
// in the error list, or stays empty (the control keeps what it shows) where
// the page keeps the old value.
struct BasicListing {
    // G08 items 0..3 go into the spin edits as text, unchecked.
    QByteArray callDelay;
    QByteArray minDigits;
    QByteArray maxDigits;
    QByteArray digitWait;
    int ringTimeoutToGsm = 120;
    // G09: nothing when the bits are unreadable (the page then clears the
    // SIM choice and the four check boxes, and keeps the SMS store).
    std::optional<int> gsmOptions;
    int dialTone = 0;
    int ringTone = 0;
    int disconnectToneItem = 0;
    // Track positions and items that stay as they are when unreadable.
    std::optional<int> siemensTx, siemensRx;
    std::optional<int> wavecomEcho;
    std::optional<int> wavecomTx, wavecomRx;
    std::optional<int> wavecomBandItem;
    std::optional<int> ericssonTx, ericssonRx;
    std::optional<int> sierraTx, sierraRx;
    int sierraItem = 0;
    int motorolaDelay = 1;
    int motorolaDuration = 0;
    int motorolaTimeout = 1;
    // Day.month texts of G06 and then G07.
    QList<QByteArray> holidays;
    int dtmfDelay = 1;
};

// Reads the registers of an "AT&V0" answer, appending the line of every
// unreadable value to `errors`.
BasicListing readBasicListing(const QByteArray& answer, QByteArray& errors);

// The tone detection of an "AT&VI" answer: the four frequencies of I40 and
// the letters of I41; all off and no sequence when I40 lacks a number.
struct ToneDetection {
    std::array<int, 4> frequencies{};
    QByteArray sequence;
};
ToneDetection readToneDetection(const QByteArray& answer);

} // namespace rz
