#pragma once

#include "link/linkworker.h"

namespace rz
{

// The keep-alive's probe: "AT" and about a second for a late answer, on a
// thread of its own, so that a page load clicked meanwhile simply waits for
// the link and then gets its own answer.
class KeepAliveProbe : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;

  protected:
    // Reports what the gateway answered, OK or not; empty for nothing.
    bool step() override;
};

} // namespace rz
