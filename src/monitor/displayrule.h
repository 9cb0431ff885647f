#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// The gateway's echo of an erased character (backspace, blank, backspace)
// at the start of a received text: how many of them stand there one after
// another. The character is already gone from the memo, so the echo is
// dropped; what came after it in the same text is the gateway's next output
// and is kept.
int leadingErasedEchoes(const QByteArray& text);
// The text without those echoes.
QByteArray afterErasedEchoes(const QByteArray& text);

// Adds a received chunk to the lines of a memo: the text up to an LF extends
// the last line, an LF starts a new one; an LF right after an LF within the
// same chunk adds no line of its own. CR stays in the line texts.
void appendByDisplayRule(QList<QByteArray>& lines, const QByteArray& chunk);

} // namespace rz
