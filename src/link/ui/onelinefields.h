#pragma once

#include <QList>

class QLineEdit;

namespace rz
{

// The first of the one-line fields whose text holds a line end or another
// control character, which would end or break the line that takes it to the
// gateway or its modem; null when none does.
QLineEdit* fieldWithControlCharacter(const QList<QLineEdit*>& fields);

// The first of the fields whose text holds a character the chosen language's
// code page has no byte for; null when none does.
QLineEdit* fieldBeyondCodePage(const QList<QLineEdit*>& fields);

} // namespace rz
