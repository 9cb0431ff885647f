/*
 * Carries UCMD packets between one loader run and the board over a non-blocking UDP socket.
 * ldrOpenSocket() sets the target that ucmdSend() writes to and that ucmdRecv() compares source
 * addresses with, so it has to come before both. What goes out or comes in passes through
 * UcmdPacket, the clock, the counters and the log, and the progress line shows the counters.
 * Matching a reply to its request is left to the caller, which finds the sequence number in the
 * packet.
 */
#include "firmware/ucmd/ucmdlink.h"

#include "firmware/ucmd/loaderclock.h"
#include "firmware/ucmd/loaderview.h"
#include "firmware/ucmd/ucmdlog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::ucmd
{

// Closes the socket too, so the next run has to open it again. With the sequence counter back at
// 0, the first request of that run carries 1.
void UcmdLink::reset()
{
    ldrCloseSocket();
    target_ = {};
    txSeq_ = rxSeq_ = 0;
    txCount_ = rxCount_ = 0;
    progressLine_ = 0;
}

LoaderResult UcmdLink::ldrOpenSocket(const QString& ipText, quint16 port)
{
    // Opening twice would otherwise lose the first descriptor without closing it.
    ldrCloseSocket();
    target_ = {};
    target_.sin_family = AF_INET;
    target_.sin_port = htons(port);
    if (inet_pton(AF_INET, ipText.toLatin1().constData(), &target_.sin_addr) != 1) {
        return LoaderResult::failure(LoaderError::SocketOpen,
                                     QStringLiteral("\nERROR: not an IPv4 address (%1)\n\n").arg(ipText));
    }
    sock_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock_ < 0)
        return LoaderResult::failure(LoaderError::SocketOpen,
                                     QStringLiteral("\nERROR: open socket (%1)\n\n").arg(errno));
    // O_NONBLOCK is added to the flags the socket already has. Without it recvfrom() in ucmdRecv()
    // would block whenever no datagram is waiting.
    const int flags = ::fcntl(sock_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sock_, F_SETFL, flags | O_NONBLOCK) < 0) {
        // Kept now, because close() may overwrite errno before the message is built.
        const int error = errno;
        ldrCloseSocket();
        return LoaderResult::failure(LoaderError::SocketOpen,
                                     QStringLiteral("\nERROR: ioctl socket (%1)\n\n").arg(error));
    }
    return LoaderResult::success();
}

quint16 UcmdLink::localPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (sock_ < 0 || ::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

void UcmdLink::ldrCloseSocket()
{
    if (sock_ >= 0)
        ::close(sock_);
    sock_ = -1;
}

LoaderResult UcmdLink::ucmdSend(std::uint8_t opcode, std::uint32_t addr, std::uint32_t param1,
                                std::uint32_t param2, const QByteArray& payload)
{
    UcmdPacket packet;
    packet.opcode = opcode;
    // The counter has eight bits: 255 is followed by 0, so a number comes round again after 256
    // requests.
    packet.seq = ++txSeq_;
    packet.addr = addr;
    packet.param1 = param1;
    packet.param2 = param2;
    packet.payload = payload;
    const QByteArray datagram = packet.encode();
    const ssize_t sent = sock_ < 0 ? -1
                                   : ::sendto(sock_, datagram.constData(), size_t(datagram.size()), 0,
                                              reinterpret_cast<const sockaddr*>(&target_), sizeof target_);
    if (sent != datagram.size()) {
        // A short send sets no errno, so it is reported as EMSGSIZE.
        const int error = sent < 0 ? errno : EMSGSIZE;
        return LoaderResult::failure(LoaderError::Send,
                                     QStringLiteral("\nERROR: send udp (%1)\n\n").arg(error));
    }
    // Failed sends return before this, so txCount_ can fall behind the number of sequence numbers
    // used.
    ++txCount_;
    clock_.datagramSent();
    log_.sent(packet, datagram.size());
    return LoaderResult::success();
}

UcmdLink::Received UcmdLink::ucmdRecv()
{
    Received result;
    if (sock_ < 0)
        return result;
    char buffer[bufferSize];
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t length =
        ::recvfrom(sock_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (length < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return result;
        // A refused earlier datagram (ICMP port unreachable) says nothing of this one.
        if (errno == ECONNREFUSED)
            return result;
        result.kind = Received::Failed;
        result.failure = LoaderResult::failure(LoaderError::Receive,
                                               QStringLiteral("\nERROR: recv udp (%1)\n\n").arg(errno));
        return result;
    }
    // Tells the clock of every datagram taken from the socket, including those dropped below for
    // their source or length.
    clock_.datagramTaken();
    // Only the board's address counts; a board may answer from another port
    // of it. Which request a reply belongs to is the exchanges' business.
    if (sourceLength < sizeof source || source.sin_family != AF_INET ||
        source.sin_addr.s_addr != target_.sin_addr.s_addr)
        return result;
    // Counts whatever comes from the board's address, even when its length then keeps it from the
    // caller. Such a datagram is also logged, provided it holds a full header.
    ++rxCount_;
    const QByteArray datagram(buffer, length);
    const auto packet = UcmdPacket::decode(datagram);
    if (packet && length > 0)
        log_.received(*packet, length);
    if (!packet || !isUsableLength(length))
        return result;
    rxSeq_ = packet->seq;
    result.kind = Received::Datagram;
    result.packet = *packet;
    return result;
}

void UcmdLink::waitReadable(int ms)
{
    // A negative wait, as a deadline already past would give, becomes 0.
    if (sock_ >= 0)
        clock_.waitReadable(sock_, qMax(0, ms));
}

void UcmdLink::ucmdProgress(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    view_.setLine(progressLine_, QString::asprintf("Send/Recv:  %i/%i (%3i/%3i),  Addr:  %X,  %X,  %X",
                                                   txCount_, rxCount_, txSeq_, rxSeq_, a, b, c));
}

} // namespace rz::ucmd
