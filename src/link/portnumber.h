#pragma once

#include <QByteArray>

namespace rz
{

// A port a gateway can listen on: 1 to 65535 (0 is none).
constexpr bool isPortNumber(qint64 value)
{
    return value >= 1 && value <= 65535;
}

// `value` when it is a port, else `fallback`: each port falls back on its own.
constexpr qint32 portOrDefault(qint64 value, qint32 fallback)
{
    return isPortNumber(value) ? qint32(value) : fallback;
}

// A port as typed (blanks around it allowed), else `fallback`.
qint32 portTextOrDefault(const QByteArray& text, qint32 fallback);

} // namespace rz
