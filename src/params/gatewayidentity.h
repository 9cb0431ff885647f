#pragma once

#include <QByteArray>

namespace rz
{

struct Identification;

// Gateway kinds as gatewayType holds them.
enum GatewayKind : int { KindZQ = 0, KindZX = 1, KindZW = 2 };

// The identification of the gateway worked on: the stored ATI3 and ATI4
// answers and the kind. Set when a gateway is identified and when a whole
// parameter file is read; survives a disconnect.
struct GatewayIdentity {
    QByteArray ati3Answer = " ZQ";
    QByteArray ati4Answer;
    int gatewayType = KindZQ;
};

// GSM channels of a kind: 32 for ZQ, 16 for ZW, 8 for ZX, and 32 for any
// other value.
int channelsOfKind(int gatewayType);

// The kind named by a stored ATI3 answer by the rule the identification
// uses, or `current` when it names none.
int kindOfStoredAnswer(const QByteArray& ati3Answer, int current);

// Keeps what one identification read. An answer the gateway did not give
// (no ATI4 answer, so ATI3 was never asked) leaves the stored one alone.
void storeIdentification(GatewayIdentity& identity, const Identification& found, int kind);

} // namespace rz
