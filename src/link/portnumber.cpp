/*
 * Turns typed text into a port; empty or non-numeric text gives the fallback.
 */
#include "link/portnumber.h"

namespace rz
{

qint32 portTextOrDefault(const QByteArray& text, qint32 fallback)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? portOrDefault(value, fallback) : fallback;
}

} // namespace rz
