#pragma once

#include "firmware/ucmd/loaderresult.h"
#include "firmware/ucmd/ucmdpacket.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <netinet/in.h>

namespace rz::ucmd
{

class LoaderClock;
class LoaderView;
class UcmdLog;

// The packet layer of one loader run: the one non-blocking UDP socket to the
// board, the sequence counter, the datagram counts, the packet lines of the
// log and the progress line.
class UcmdLink
{
  public:
    UcmdLink(UcmdLog& log, LoaderView& view, LoaderClock& clock) : log_(log), view_(view), clock_(clock) {}
    ~UcmdLink() { ldrCloseSocket(); }
    UcmdLink(const UcmdLink&) = delete;
    UcmdLink& operator=(const UcmdLink&) = delete;

    // Clears the counters and the target (before every run).
    void reset();
    LoaderResult ldrOpenSocket(const QString& ipText, quint16 port);
    void ldrCloseSocket();
    bool isOpen() const { return sock_ >= 0; }
    // The socket's own UDP port (0 before the first send binds it).
    quint16 localPort() const;

    // Sends a request with the next sequence number (the counter advances
    // even when the send then fails).
    LoaderResult ucmdSend(std::uint8_t opcode, std::uint32_t addr, std::uint32_t param1, std::uint32_t param2,
                          const QByteArray& payload = {});

    struct Received {
        enum Kind { Nothing, Datagram, Failed } kind = Nothing;
        UcmdPacket packet;
        LoaderResult failure;
    };
    // One look at the socket, never waiting. Only datagrams from the board's
    // address (any port of it), of a length the protocol uses, are handed on.
    Received ucmdRecv();
    // Waits at most `ms` for a datagram to arrive, sleeping in the kernel
    // (or on the clock a test moves).
    void waitReadable(int ms);

    // Rewrites the progress line and lets the view process its events.
    void ucmdProgress(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void setProgressLine(int index) { progressLine_ = index; }

    std::uint8_t txSeq() const { return txSeq_; }
    std::uint8_t rxSeq() const { return rxSeq_; }
    int txCount() const { return txCount_; }
    int rxCount() const { return rxCount_; }
    void clearCounts() { txCount_ = rxCount_ = 0; }

  private:
    UcmdLog& log_;
    LoaderView& view_;
    LoaderClock& clock_;
    int sock_ = -1;
    sockaddr_in target_{};
    std::uint8_t txSeq_ = 0;
    std::uint8_t rxSeq_ = 0;
    int txCount_ = 0;
    int rxCount_ = 0;
    int progressLine_ = 0;
};

} // namespace rz::ucmd
