#pragma once

class QLineEdit;

namespace rz
{

// Limits what the operator types or pastes into `edit` to `length`
// characters, as the pages' edits limit typing only: text the program sets
// stays whole (QLineEdit::setMaxLength would cut it). An operator's change
// that would make the text longer than both the limit and the text before
// it keeps only as much of the inserted text as fits; deleting from a
// longer text is always allowed. A length of 0 or less sets no limit.
void limitTyping(QLineEdit* edit, int length);
// The limit limitTyping set on `edit`; 0 for none.
int typingLimit(const QLineEdit* edit);

} // namespace rz
