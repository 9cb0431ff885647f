/*
 * Maps list items to gateway message numbers, builds the AT commands for them and sorts view
 * answers by the text they hold.
 */
#include "voice/voicecommands.h"

namespace rz
{

int voiceMessageNumber(int item)
{
    if (item >= 0 && item <= 4)
        return item;
    return item == 5 ? 9 : -1;
}

QByteArray voiceCommand(int number, const QByteArray& verb, const QByteArray& ending)
{
    // Number 9 and verb V give "AT!M9=V" followed by the ending.
    return "AT!M" + QByteArray::number(number) + "=" + verb + ending;
}

bool viewRefusesRead(const QByteArray& answer)
{
    return answer.isEmpty() || answer.contains("ERROR") || answer.contains("BUSY");
}

bool viewShowsEmptySlot(const QByteArray& answer)
{
    return answer.size() < 40 || answer.contains("\r\nERROR\r\n") || answer.contains("\r\nBUSY\r\n") ||
           answer.contains("FF FF FF FF FF");
}

} // namespace rz
