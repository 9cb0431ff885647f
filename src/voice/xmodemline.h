#pragma once

#include "voice/bytechannel.h"
#include "voice/xmodemtransfer.h"

namespace rz
{

// What both directions of one transfer do on the line besides frames: the
// clock, pauses cut short by an interruption, and single control bytes.
class XmodemLine
{
  public:
    XmodemLine(ByteChannel& channel, const XmodemOptions& options);

    // Whole seconds.
    qint64 now() const;
    // False when interrupted before the time was up. Ends early on a line
    // that is gone, for the read after it to find.
    bool pause(int ms) const;
    void send(quint8 byte);
    // Writes CAN and gives the result back, for the ways a transfer is given up.
    XmodemResult cancel(XmodemResult result);

  private:
    ByteChannel& channel_;
    const XmodemOptions& options_;
};

} // namespace rz
