#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// The routing tables: each row is its fields joined by ",".

// Autorouting rows: CLIP, service, limit.
struct TAuto {
    QList<QByteArray> rows;
    bool operator==(const TAuto&) const = default;
};

// Mobility-extension rows: name, user, password, CLIP, follow me, SMS at no
// answer, registered.
struct TExt {
    QList<QByteArray> rows;
    bool operator==(const TExt&) const = default;
};

// LCR rows: network, time window, groups, limit, tarifs.
struct TLcr {
    QList<QByteArray> rows;
    bool operator==(const TLcr&) const = default;
};

} // namespace rz
