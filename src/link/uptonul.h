#pragma once

#include <QByteArray>

namespace rz
{

// The text up to its first NUL, where a C string would end; the whole text
// when it holds none. What goes out on the link ends there.
QByteArray upToNul(const QByteArray& text);

} // namespace rz
