#pragma once

class QLineEdit;

namespace rz
{

// Limits what the operator types or pastes into `edit` to `length`
// characters, as the pages' edits limit typing only: text the program sets
// stays whole (QLineEdit::setMaxLength would cut it). The operator inserts
// only as many characters as leave the text within the limit, none while a
// longer text fills the edit (a selection typed over still goes); deleting
// is always allowed. A character outside the basic plane counts as one and
// is never cut in two. A length of 0 or less sets no limit.
void limitTyping(QLineEdit* edit, int length);
// The limit limitTyping set on `edit`; 0 for none.
int typingLimit(const QLineEdit* edit);

} // namespace rz
