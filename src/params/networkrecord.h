#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// One network list.
struct NetworkRecord {
    QList<QByteArray> prefixes;
    QList<QByteArray> replacedPrefixes; // each a prefix, "/" and its replacement
    QByteArray networkId;
    qint32 defaultDigits = 0;

    bool operator==(const NetworkRecord&) const = default;
};

} // namespace rz
