#include "monitor/core/acknowledgementecho.h"

namespace rz
{

namespace
{
const QByteArray kCommandEcho = "AT&CR";
} // namespace

bool onlyLineEnds(const QByteArray& text)
{
    for (const char c : text)
        if (c != '\r' && c != '\n')
            return false;
    return true;
}

bool isListingEndHash(const QByteArray& answer)
{
    return answer.startsWith('#') && onlyLineEnds(answer.mid(1));
}

void AcknowledgementEcho::takeCommandAnswer(const QByteArray& answer)
{
    if (answer.contains(kCommandEcho))
        echoes_ = true;
}

QByteArray AcknowledgementEcho::lessEcho(const QByteArray& answer)
{
    if (answer.isEmpty())
        return answer;
    if (!answer.startsWith('#')) {
        echoes_ = false;
        return answer;
    }
    const QByteArray rest = answer.mid(1);
    if (!echoes_ && onlyLineEnds(rest))
        return answer;
    echoes_ = true;
    return rest;
}

} // namespace rz
