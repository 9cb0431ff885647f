#include "pages/voice/voicefilename.h"

#include "platform/textcodec.h"
#include "texts/labels.h"

namespace rz
{

QString proposedVoiceName(const Labels& labels, int item)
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
