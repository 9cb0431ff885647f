#pragma once

#include <QByteArray>
#include <QList>

class QLineEdit;

namespace rz
{

class PageHost;

// The row dialogs' last check: a field holding a character the code page
// of the chosen language has no byte for, a control character or one of
// `separators` would break the gateway command or the record line (the key
// filters do not see pasted text). The first such field is painted red and
// its message shown; true when every field can be sent.
bool rowFieldsSendable(PageHost& host, const QList<QLineEdit*>& fields, const QByteArray& separators);

// The row dialog's edits of 8-bit text: a character the code page has no
// byte for is refused as it is typed, with its message.
void holdRowText(PageHost& host, const QList<QLineEdit*>& fields);

// Shows a row dialog's refusal: the text of `label`, caption 47, error icon.
void refuseRow(PageHost& host, int label);

} // namespace rz
