#pragma once

#include <QString>

namespace rz::testing
{

// A network of the test's own: the calling thread moves into a new network
// namespace whose loopback is up, so that sockets made from now on (by this
// thread and the threads it starts) talk on a loopback no one else uses.
// There the test can make every peer fall silent without closing anything,
// as a gateway does that loses its power or its cable: the loopback then
// drops every packet, and no kernel answers for the peer any more.
// Needs the right to make a namespace (root) and iproute2's tc.
class PrivateNetwork
{
  public:
    PrivateNetwork() = default;
    ~PrivateNetwork();
    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    // False, with the reason in whyNot(), when no namespace could be made.
    bool enter();
    QString whyNot() const { return whyNot_; }
    // From now on every packet on the loopback is dropped.
    bool dropEverything();
    // Back to the network the thread had before.
    void leave();

  private:
    int previous_ = -1;
    QString whyNot_;
};

} // namespace rz::testing
