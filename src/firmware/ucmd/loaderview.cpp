/*
 * Writes console text to stdout in the local encoding and flushes it.
 */
#include "firmware/ucmd/loaderview.h"

#include <cstdio>

namespace rz::ucmd
{

void LoaderView::console(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace rz::ucmd
