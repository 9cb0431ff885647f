#pragma once

#include <QByteArray>
#include <QList>

class QLineEdit;

namespace rz
{

class PageHost;

// The row dialogs' last check: a field holding a control character or one
// of `separators` would break the gateway command or the record line (the
// key filters do not see pasted text). The first such field is painted red
// and its message shown; true when every field can be sent.
bool rowFieldsSendable(PageHost& host, const QList<QLineEdit*>& fields, const QByteArray& separators);

// Shows a row dialog's refusal: the text of `label`, caption 47, error icon.
void refuseRow(PageHost& host, int label);

} // namespace rz
