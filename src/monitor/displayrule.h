#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// The gateway's echo of an erased character: backspace, blank, backspace.
bool isErasedEcho(const QByteArray& chunk);

// Adds a received chunk to the lines of a memo: the text up to an LF extends
// the last line, an LF starts a new one; an LF right after an LF within the
// same chunk adds no line of its own. CR stays in the line texts.
void appendByDisplayRule(QList<QByteArray>& lines, const QByteArray& chunk);

} // namespace rz
