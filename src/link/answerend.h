#pragma once

#include "link/answerprogress.h"
#include "link/answersource.h"

#include <QByteArray>
#include <QDeadlineTimer>

namespace rz
{

// Where an answer ends, once the gateway has begun it: the one rule for
// every reader of the link, the act that wrote the command and the link's
// reader that takes the answer over from it alike.
//
// The answer is read on through any pause to its end (AnswerProgress),
// for as long as its time runs: an answer's 15 s counted from its command.
// When that time is up the answer has either ended without its line (the
// gateway has been quiet for the link's own quiet: a garbled answer, a lost
// OK), and is taken as it came, or it still comes (text within that quiet):
// it is cut, and what is left of it is read off until the gateway is quiet.
// A reader that stops first (a Stop, a Cancel, a page left) hands the
// answer on as it stands, its clock with it.
enum class AnswerEnd {
    Line,        // its result line came, and the quiet after it
    NeverBegan,  // nothing beyond an echo came within the wait for its text
    Quiet,       // its time ran out after the gateway had fallen silent
    StillComing, // its time ran out while its text still came
    Stopped,     // the reader stopped first, or the link went
};

// What comes after an answer was stopped is read off until the gateway has
// been quiet this long.
inline constexpr int restQuietMs = 1000;

// The link's numbers for one answer.
struct AnswerTimes {
    // The answer's time, counted from its command.
    qint64 limitMs = 15000;
    // Text within this long before the time is up still comes: the quiet
    // that ends one read of the link, and never less than the quiet a
    // read-off waits for, so that no flow is taken for silence.
    int flowQuietMs = restQuietMs;
    // After the result line, what the gateway prints right after it.
    int lineQuietMs = 230;
    // Until the answer has begun its text is waited for until then (an
    // act's own wait may be longer than the answer's time: a voice
    // message's erase); once begun, until the later of it and the time.
    QDeadlineTimer firstText = QDeadlineTimer(0);
};

// Reads on the answer `progress` follows until it ends by the rule above.
AnswerEnd readAnswerToItsEnd(AnswerSource& source, AnswerProgress& progress, const AnswerTimes& times);

} // namespace rz
