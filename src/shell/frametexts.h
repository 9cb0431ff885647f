#pragma once

#include "link/linkstatus.h"
#include "texts/labels.h"

#include <QString>

namespace rz
{

// Status bar panel 0: the gateway's name, " : " and the connection text.
QString connectionStatusText(const LinkStatus& status, const Labels& labels);
// The main window's caption: label 418, a blank and the parameter file.
QString mainCaptionText(const LinkStatus& status, const Labels& labels);

} // namespace rz
