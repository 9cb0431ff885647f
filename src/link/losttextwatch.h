#pragma once

#include <QtGlobal>
#include <memory>

namespace rz
{

class Link;
class TelnetReceiveBuffer;

// Watches one listing or download for gateway text the link had to drop
// (the gateway sent faster than the program read): such a reading is not
// whole, whatever its end looked like.
class LostTextWatch
{
  public:
    explicit LostTextWatch(const Link& link);
    bool textLost() const;

  private:
    std::shared_ptr<TelnetReceiveBuffer> buffer_;
    quint64 droppedAtStart_ = 0;
};

} // namespace rz
