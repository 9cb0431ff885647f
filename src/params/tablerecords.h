#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// The routing tables: each row is its fields joined by ",".

// Autorouting rows: CLIP, service, limit.
struct AutoRecord {
    QList<QByteArray> rows;
    bool operator==(const AutoRecord&) const = default;
};

// Mobility-extension rows: name, user, password, CLIP, follow me, SMS at no
// answer, registered.
struct ExtRecord {
    QList<QByteArray> rows;
    bool operator==(const ExtRecord&) const = default;
};

// LCR rows: network, time window, groups, limit, tarifs.
struct LcrRecord {
    QList<QByteArray> rows;
    bool operator==(const LcrRecord&) const = default;
};

} // namespace rz
