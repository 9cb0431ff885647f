#pragma once

#include <QString>

namespace rz
{

class Tlabels;

// A damaged ISDN modem list is moved aside, never thrown away, and the
// operator is told where it went, whichever window found it.
void setAsideDamagedModemList(const QString& path, const Tlabels& labels);

} // namespace rz
