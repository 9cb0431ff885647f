#include "monitor/core/acknowledgementecho.h"

namespace rz
{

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

AcknowledgementEcho::LoneHash AcknowledgementEcho::loneHash() const
{
    if (hashEcho_)
        return *hashEcho_ ? LoneHash::Echo : LoneHash::End;
    // A gateway that echoed nothing in this load ends with its "#".
    return commandEcho_ ? LoneHash::Either : LoneHash::End;
}

} // namespace rz
