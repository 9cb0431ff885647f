#pragma once

#include <QByteArray>

class QDateTime;

namespace rz
{

// How much of the time a stamp shows: the user's long time (the headers of
// traces, test calls and exports) or hours, minutes and seconds (the
// communication LOG's records).
enum class StampTime { Long, Seconds };

// The local date and time a file is stamped with: the user's short date, a
// blank and the time, in the bytes of the code page of the moment, as the
// rest of the file is. A locale whose text that code page cannot hold
// (other digits, other letters) stamps in digits, year first.
QByteArray localTimeStamp(const QDateTime& when, StampTime time = StampTime::Long);

} // namespace rz
