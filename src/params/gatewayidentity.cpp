#include "params/gatewayidentity.h"

namespace rz
{

int channelsOfKind(int gatewayType)
{
    switch (gatewayType) {
    case KindZW:
        return 16;
    case KindZX:
        return 8;
    default:
        return 32;
    }
}

int kindOfStoredAnswer(const QByteArray& ati3Answer, int current)
{
    int kind = current;
    if (ati3Answer.contains(" ZQ"))
        kind = KindZQ;
    if (ati3Answer.contains(" ZW"))
        kind = KindZW;
    if (ati3Answer.contains(" ZX"))
        kind = KindZX;
    return kind;
}

} // namespace rz
