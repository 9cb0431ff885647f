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

  signals:
    // The answer was still coming at its time and was cut there; `text` is
    // what came of it.
    void answerCut(quint64 generation, const QByteArray& text);

  protected:
    // Reports what the gateway answered, OK or not; empty for nothing.
    bool step() override;

  private:
    // On a port, what came after the answer's read ended and within the
    // probe's second: it belongs to the answer. A read may end at the OK (a
    // modem's does) or at a short quiet moment, and a login prompt behind
    // it must still end the link.
    QByteArray textAfterTheAnswer();
};

} // namespace rz
