#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace rz
{

// The tokens of a text between one separator character: leading, trailing and
// repeated separators give no empty tokens ("; OK;;CONNECT;" gives " OK" and
// "CONNECT"). The text ends at its first NUL, as in the fixed-size record
// fields it is used on. Tokens are copies, so the text is never rewritten and
// there is no limit on their number; callers that keep only so many entries
// apply their own limit.
QList<QByteArray> splitByChar(QByteArrayView text, char separator);

} // namespace rz
