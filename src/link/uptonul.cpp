/*
 * Cuts bytes before the first NUL: "ab\0c" gives "ab".
 */
#include "link/uptonul.h"

namespace rz
{

QByteArray upToNul(const QByteArray& text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

} // namespace rz
