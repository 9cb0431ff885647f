#pragma once

namespace rz
{

class PageHost;

// A page that polls the gateway while it shows would meet a whole-configuration
// load or save on the link; it takes the two toolbar buttons away on entry and
// the next topic switch gives them back.
void disableWholeConfigButtons(PageHost& host);

} // namespace rz
