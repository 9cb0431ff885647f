#include "link/losttextwatch.h"

#include "link/link.h"

namespace rz
{

LostTextWatch::LostTextWatch(const Link& link) : buffer_(link.record().telnetBuffer)
{
    if (buffer_)
        droppedAtStart_ = buffer_->droppedSoFar();
}

bool LostTextWatch::textLost() const
{
    return buffer_ && buffer_->droppedSoFar() != droppedAtStart_;
}

} // namespace rz
