/*
 * Derives channel counts and kinds from what is known of the gateway, and updates the stored
 * identity after an identification.
 */
#include "params/gatewayidentity.h"

#include "link/identification.h"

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
    return kindNamedIn(ati3Answer).value_or(current);
}

void storeIdentification(GatewayIdentity& identity, const Identification& found, int kind)
{
    identity.ati4Answer = found.ati4Answer;
    // The kind is replaced either way; the ATI3 text changes just when a reply came.
    if (found.ati3Reply)
        identity.ati3Answer = found.ati3Answer;
    identity.gatewayType = kind;
}

} // namespace rz
