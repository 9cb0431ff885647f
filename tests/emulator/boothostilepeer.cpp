/*
 * Plays a gateway's boot firmware over a pseudo-terminal and, at a chosen stage, switches for good
 * to sending noise. start() opens the terminal and runs run() on its own thread, which polls,
 * passes each byte read to take() and writes out pending_. take() routes bytes to the line-wise AT
 * commands until the erase command is accepted, and to bootLoader_ from then on. Answers are only
 * queued in pending_; once hostile_ is set, input is dropped, the queue drains and garbage()
 * refills it.
 */
#include "emulator/boothostilepeer.h"

#include "emulator/gatewayidentity.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace rz::emu
{

namespace
{
// The first characters of every line the serial loader waits for.
const QByteArray kAnswerStarts = ".XRAaOEB[(I";
const QByteArray kBlockCommand = ":00000005FB";
} // namespace

BootHostilePeer::BootHostilePeer(HostileStage stage, int blocksTaken)
    : stage_(stage), blocksTaken_(blocksTaken), bootLoader_(flash_, faults_)
{
}

BootHostilePeer::~BootHostilePeer()
{
    // The thread uses pty_, so it must be stopped and joined before the descriptors are closed; it
    // checks stop_ on each pass of its loop.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (pty_.slave >= 0)
        ::close(pty_.slave);
    if (pty_.master >= 0)
        ::close(pty_.master);
}

bool BootHostilePeer::start()
{
    // The slave stays open: the tool may close and reopen its port.
    pty_ = openPtyMaster(B57600, true);
    if (pty_.master < 0)
        return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void BootHostilePeer::run()
{
    char buffer[4096];
    while (!stop_) {
        const bool writing = hostile_ || !pending_.isEmpty();
        // POLLOUT is asked for only when there is something to write: an idle terminal is nearly
        // always writable, so poll would return at once and the loop would spin.
        pollfd p{pty_.master, short(POLLIN | (writing ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 20) < 0 && errno != EINTR)
            return;
        if (p.revents & POLLIN) {
            const ssize_t n = ::read(pty_.master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n && !hostile_; ++i)
                take(buffer[i]);
        }
        // What was answered before the turn still goes out first.
        if (hostile_ && pending_.isEmpty())
            pending_ = garbage();
        if ((p.revents & POLLOUT) && !pending_.isEmpty()) {
            const ssize_t n = ::write(pty_.master, pending_.constData(), size_t(pending_.size()));
            if (n > 0)
                pending_.remove(0, n);
        }
    }
}

void BootHostilePeer::send(const QByteArray& bytes)
{
    pending_ += bytes;
}

void BootHostilePeer::take(char c)
{
    if (stage_ == HostileStage::FirstByte)
        return turnHostile();
    if (inBootLoader_)
        return takeRecordByte(c);
    // The AT interface echoes every character, a CR as CR LF.
    if (c == '\n')
        return;
    if (c != '\r') {
        line_ += c;
        return send(QByteArray(1, c));
    }
    send("\r\n");
    // Lower case lets "at!ERAS" match the literals in takeAtLine.
    const QByteArray line = line_.toLower();
    line_.clear();
    takeAtLine(line);
}

void BootHostilePeer::takeAtLine(const QByteArray& line)
{
    if (line.isEmpty())
        return;
    if (line == "at")
        return send("\r\nOK\r\n");
    if (line == "ati3")
        return send(GatewayIdentity().ati3Body(GatewayKind::ZQ) + "\r\nOK\r\n");
    if (line != "at!eras")
        return send("\r\nERROR\r\n");
    if (stage_ == HostileStage::EraseWait)
        return turnHostile();
    flash_.erase();
    inBootLoader_ = true;
    bootLoader_.setActive(true);
    send("\r\nBoot: Erase done.\r\nBoot: Ready\r\n");
}

void BootHostilePeer::takeRecordByte(char c)
{
    const BootLoader::Result result = bootLoader_.take(QByteArray(1, c));
    // With blocksTaken_ 3 the fourth block command goes unanswered, though bootLoader_ has already
    // processed it.
    if (!result.records.isEmpty() && result.records.last() == kBlockCommand && ++blocks_ > blocksTaken_ &&
        stage_ == HostileStage::AfterBlocks)
        return turnHostile();
    if (!result.finished)
        return send(result.answer);
    // The end-of-file record is taken; the gateway restarts at once.
    if (stage_ == HostileStage::RestartWait) {
        // Only the dot is sent, in place of result.answer, which can also hold "Boot: OK".
        send(".\r\n");
        return turnHostile();
    }
    send(result.answer + "\r\nInit: OK\r\n");
}

QByteArray BootHostilePeer::garbage()
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += "#" + QByteArray::number(random_() % 100000) + " noise on the line\r\n";
    for (int i = 0; i < 256; ++i)
        out += char(random_() & 0xFF);
    // lineStart_ outlives the call, so a line that runs on into the next batch is not mistaken for
    // a new one; a CR leaves it unchanged.
    for (char& c : out) {
        if (lineStart_ && kAnswerStarts.contains(c))
            c = '#';
        if (c == '\n')
            lineStart_ = true;
        else if (c != '\r')
            lineStart_ = false;
    }
    return out;
}

} // namespace rz::emu
