/*
 * Moves the calling thread into a network namespace of its own and back again. enter() keeps a
 * descriptor of the old namespace in previous_, which leave() needs to return and which also tells
 * whether there is anything to leave. Both must run on the same thread, since a namespace change
 * affects only the caller.
 */
#include "support/privatenetwork.h"

#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::testing
{

namespace
{
// Call it right after the failed call, before another one changes errno.
QString systemError(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A new namespace starts with its loopback down. The socket serves only as a handle for the ioctl
// calls.
bool loopbackUp(QString& whyNot)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        whyNot = systemError("socket");
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        // The flags were read first so that setting IFF_UP keeps the others.
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
    }
    if (!up)
        whyNot = systemError("loopback up");
    ::close(s);
    return up;
}
} // namespace

PrivateNetwork::~PrivateNetwork()
{
    leave();
}

bool PrivateNetwork::enter()
{
    // The sbin folders are often not in an ordinary user's PATH, so they are searched as well.
    if (QStandardPaths::findExecutable(QStringLiteral("tc")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("tc"),
                                       {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty()) {
        whyNot_ = QStringLiteral("tc (iproute2) is missing");
        return false;
    }
    previous_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (previous_ < 0) {
        whyNot_ = systemError("open the thread's network namespace");
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        whyNot_ = systemError("unshare");
        ::close(previous_);
        previous_ = -1;
        return false;
    }
    if (!loopbackUp(whyNot_)) {
        leave();
        return false;
    }
    return true;
}

// Call it only after enter() succeeded: otherwise the rule would go on the loopback the whole
// system uses.
bool PrivateNetwork::dropEverything()
{
    QString tc = QStandardPaths::findExecutable(QStringLiteral("tc"));
    if (tc.isEmpty())
        tc = QStandardPaths::findExecutable(QStringLiteral("tc"),
                                            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // The child is forked from this thread and so shares its namespace.
    return QProcess::execute(tc, {QStringLiteral("qdisc"), QStringLiteral("add"), QStringLiteral("dev"),
                                  QStringLiteral("lo"), QStringLiteral("root"),
                                  QStringLiteral("blackhole")}) == 0;
}

void PrivateNetwork::leave()
{
    if (previous_ < 0)
        return;
    ::setns(previous_, CLONE_NEWNET);
    ::close(previous_);
    previous_ = -1;
}

} // namespace rz::testing
