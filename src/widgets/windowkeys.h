#pragma once

namespace rz
{

// Tab, Shift+Tab, Return (either key) and Escape belong to the window, not
// to the field that has the focus: in every field, filtered or not, they
// move the focus, press the default button or close the dialog. A key filter
// lets them through.
bool isWindowKey(int key);

} // namespace rz
