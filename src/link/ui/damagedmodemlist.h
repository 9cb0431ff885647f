#pragma once

#include <QString>

namespace rz
{

class Labels;

// A damaged ISDN modem list is moved aside, never thrown away, and the
// operator is told where it went, whichever window found it.
void setAsideDamagedModemList(const QString& path, const Labels& labels);

} // namespace rz
