/*
 * Takes the link's two running counts at construction and reports a loss once a count has moved,
 * so each reading needs its own watch.
 */
#include "link/losttextwatch.h"

#include "link/link.h"

namespace rz
{

LostTextWatch::LostTextWatch(const Link& link)
    : link_(link), buffer_(link.record().telnetBuffer), cutAtStart_(link.answersCutSoFar())
{
    if (buffer_)
        droppedAtStart_ = buffer_->droppedSoFar();
}

bool LostTextWatch::answerCut() const
{
    return link_.answersCutSoFar() != cutAtStart_;
}

bool LostTextWatch::textLost() const
{
    return buffer_ && buffer_->droppedSoFar() != droppedAtStart_;
}

} // namespace rz
