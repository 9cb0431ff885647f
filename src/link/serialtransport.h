#pragma once

#include "link/transport.h"

namespace rz
{

// The gateway's own serial line (and the ISDN adapter, which is driven like
// it): reads end when the line goes quiet.
class SerialTransport : public LinkTransport
{
  public:
    using LinkTransport::LinkTransport;
    qint32 write(const QByteArray& data, bool noLog) override;
    QByteArray read(int size) override;
    QByteArray readAnswer(int size) override;
    bool lost() const override;
};

// The ISDN adapter: a serial line to the adapter, which carries the call.
class IsdnTransport final : public SerialTransport
{
  public:
    using SerialTransport::SerialTransport;
};

} // namespace rz
