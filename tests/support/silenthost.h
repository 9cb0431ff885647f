/*
 * Fills the accept queue of a loopback listener that never accepts, so that a later connect to
 * port() gets no reply.
 */
#pragma once

#include "support/loopbacklistener.h"

#include <QtGlobal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A host that never completes a connect: its accept queue is full and
// further connection requests are dropped.
class SilentHost
{
  public:
    SilentHost()
    {
        // On Linux a backlog of 0 still admits one connection, hence the fillers.
        listener_ = listenOnLoopback(0, port_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port_);
        for (int& filler : fillers_) {
            // Non-blocking, because a filler that finds the queue full would otherwise hang here.
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        // Gives the handshakes time to fill the queue before a test connects.
        usleep(100000);
    }
    ~SilentHost()
    {
        close();
        for (int filler : fillers_)
            ::close(filler);
    }
    // May be called early: the listener is then gone, and the destructor's second call does
    // nothing.
    void close()
    {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
    }
    quint16 port() const { return port_; }

  private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    quint16 port_ = 0;
};
