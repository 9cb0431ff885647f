#pragma once

#include <QByteArray>

namespace rz::emu
{

// The transport under one gateway session.
class SessionLink
{
  public:
    virtual ~SessionLink() = default;
    virtual void send(const QByteArray& bytes) = 0;
    // Drops the connection. Returns false where the link cannot be dropped (a
    // serial line only goes quiet) and the session goes on.
    virtual bool hangUp() = 0;
    // Forgets what was handed over but has not gone out yet.
    virtual void dropUnsent() {}
};

} // namespace rz::emu
