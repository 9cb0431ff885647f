#pragma once

#include <QtGlobal>
#include <memory>

namespace rz
{

class Link;
class TelnetReceiveBuffer;

// Watches one listing or download for gateway text the link had to drop
// (the gateway sent faster than the program read), or for an answer it had
// to cut at its limit: such a reading is not whole, whatever its end looked
// like.
class LostTextWatch
{
  public:
    explicit LostTextWatch(const Link& link);
    bool textLost() const;
    bool answerCut() const;

  private:
    const Link& link_;
    std::shared_ptr<TelnetReceiveBuffer> buffer_;
    quint64 droppedAtStart_ = 0;
    quint64 cutAtStart_ = 0;
};

} // namespace rz
