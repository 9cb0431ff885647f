#pragma once

#include "link/link.h"

#include <functional>

// Changes a link's settings as the settings dialog does: a copy of them,
// changed, applied to the link.
inline void changeLinkSettings(rz::Link& link, const std::function<void(rz::CommSettings&)>& change)
{
    rz::CommSettings settings = link.record();
    change(settings);
    link.applySettings(settings);
}
