#pragma once

#include <QByteArray>
#include <optional>

namespace rz
{

// The gateway's CDR codes are 0, 1, 2, 3, 5, 6, 7 for the seven items of the
// CDR mode list (code 4 is not offered; it shows as item 3).
int cdrItemToCode(int item);
// The item of a code; nothing for a code the gateway does not have.
std::optional<int> cdrCodeToItem(int code);

// X20 holds each date month first ("0315"); the page shows it "15.03".
// Nothing for a value that is not four digits.
std::optional<QByteArray> mmddToDotted(const QByteArray& mmdd);

// A whole decimal number (blanks around it allowed); nothing otherwise.
std::optional<int> wholeNumber(const QByteArray& text);

} // namespace rz
