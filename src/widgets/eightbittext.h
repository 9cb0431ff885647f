#pragma once

#include "platform/textcodec.h"

#include <QList>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QWidget;

namespace rz
{

class SpinEdit;

// Controls that hold a gateway's or a parameter file's 8-bit text: the bytes
// are what the gateway and the file keep, the characters only how the code
// page of the chosen language shows them. Such a control is marked once; a
// change of the code page shows its bytes anew, and an edit of it takes no
// character the code page has no byte for.

// An edit of 8-bit text. What the operator puts in (typing, pasting,
// dropping, an input method) with a character the code page of the moment
// has no byte for is refused whole, and `refused` runs once the edit is back
// as it was (the caller says why). Without `refused` the edit is only marked.
void holdEightBitText(QLineEdit* edit, const std::function<void()>& refused);
// A spin edit whose text may come from a file; its own key rule stays.
void holdEightBitText(SpinEdit* spin);
// A list whose items the program fills with 8-bit text.
void holdEightBitText(QListWidget* list);
// A list view whose `columns` the program fills with 8-bit text.
void holdEightBitText(QTreeWidget* tree, const QList<int>& columns);
// A drop-down list whose items the program fills with 8-bit text (each item
// keeps its bytes as its data where they are its key).
void holdEightBitText(QComboBox* list);
// A control that keeps the bytes of its text itself beside what it shows (a
// memo of gateway lines, read back in the code page it showed them in): a
// change of the code page leaves it as it is.
void keepOwnBytes(QWidget* control);
// Whether `control` holds 8-bit text by one of the rules above.
bool holdsEightBitText(const QWidget* control);

// The code page went from `shownIn` to `showIn`: every marked control under
// `root` shows the bytes it showed, read in the new page. As a listing memo
// reads its lines back in the code page it decoded them with, a control's
// text is read back in the page it was shown in, so its bytes are the ones
// it came with. A text that `shownIn` has no byte for was never bytes and
// stays as it is. Nothing of it counts as an edit: no change signal goes
// out, so no page is marked changed.
void reshowEightBitTexts(QWidget* root, CodePage shownIn, CodePage showIn);

// The first marked edit of `root`'s own window under `root` (a dialog of it
// is another window) whose text `page` has no byte for; null when none.
QLineEdit* editBeyondCodePage(const QWidget* root, CodePage page);

} // namespace rz
