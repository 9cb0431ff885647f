#include "voice/voicecommands.h"

#include "platform/textcodec.h"
#include "texts/labels.h"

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

QString proposedVoiceName(const Tlabels& labels, int item)
{
    QString name;
    if (item == 0)
        name = uiLabel(labels, 677, QStringLiteral("Disa message"));
    else if (item >= 1 && item <= 4)
        name = toUi(fillPattern(labelOrDefault(labels[678], "Outgoing call (group %d)"), item));
    else if (item == 5)
        name = uiLabel(labels, 679, QStringLiteral("Voice message to PRI2"));
    // A label is not allowed to lead the file out of the gateway's folder.
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    return name;
}

} // namespace rz
