#pragma once

#include <QByteArray>

namespace rz
{

// What the rule reads from: the link's transport as the holder or the
// link's reader sees it.
class AnswerSource
{
  public:
    virtual ~AnswerSource() = default;
    // What comes within `ms`; empty when nothing came.
    virtual QByteArray readFor(int ms) = 0;
    // The read is to end now (a stop, a cancel, a bound, the link gone).
    virtual bool stopped() = 0;
};

} // namespace rz
