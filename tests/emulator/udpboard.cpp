/*
 * Emulates a flash board loaded over UDP, together with a network that can lose, delay, duplicate
 * or forge datagrams on demand. A worker thread runs Impl::serve: a received datagram passes
 * arrivesNow, which may park it in `incoming`, then take, which applies losses, and answer, which
 * checks it and changes the flash. Replies go through queue into `outgoing` and leave through send
 * once due. The setters and getters that lock share the mutex with that thread; setClock,
 * setCredentials and setArea take no lock and belong before start(), which sizes the flash from
 * the area and joins the clock.
 */
#include "emulator/udpboard.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QtEndian>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz::emu
{

namespace
{

// The low digit ties a reply to its request: erase 0x36 gives 0x96 when done and 0xA6 when it
// failed. The 0xC_ codes are errors that do not belong to one request.
enum : std::uint8_t {
    opWrite = 0x33,
    opErase = 0x36,
    opMode = 0x39,
    opWrok = 0x93,
    opEraok = 0x96,
    opModok = 0x99,
    opCoderr = 0xC3,
    opAdrerr = 0xC5,
    opPswerr = 0xC9,
    opLenerr = 0xCA,
    opModerr = 0xA9,
    opWrerr = 0xA3,
    opEraerr = 0xA6,
};

// Opcode at byte 0, sequence number at byte 1, two zero bytes, then three little-endian 32-bit
// words at bytes 4, 8 and 12.
constexpr int kHeader = 16;
constexpr std::uint32_t kBlock = 1024;

using Clock = std::chrono::steady_clock;

// The words change meaning with the opcode. In a MODE request `addr` is the memory number and
// `param2` the operation; in ERASE and WRITE `addr` is a board address.
struct Datagram {
    std::uint8_t opcode = 0;
    std::uint8_t seq = 0;
    std::uint32_t addr = 0;
    std::uint32_t param1 = 0;
    std::uint32_t param2 = 0;
    QByteArray payload;
};

// Bytes 2 and 3 are never set, so they keep the zero fill of the buffer.
QByteArray encode(const Datagram& d)
{
    QByteArray bytes(kHeader, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    p[0] = d.opcode;
    p[1] = d.seq;
    qToLittleEndian<quint32>(d.addr, p + 4);
    qToLittleEndian<quint32>(d.param1, p + 8);
    qToLittleEndian<quint32>(d.param2, p + 12);
    return bytes + d.payload;
}

// Returns -1 on failure with nothing left open. Port 0 lets the system pick a port, which
// boundPort then reads back. The socket is non-blocking because serve reads after every wait,
// including those that ended without a datagram.
int udpSocketOnLoopback(quint16 port = 0, quint32 host = INADDR_LOOPBACK)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

} // namespace

// State of the board and of the network around it. Counts, logs and scripted faults last as long
// as the object: start() renews only the flash, the sockets, the clock membership and startedAt.
struct UdpBoard::Impl {
    mutable std::mutex mutex;
    QByteArray user;
    QByteArray password;
    std::uint32_t start = 0x10000;
    std::uint32_t size = 0x40000;
    std::uint32_t sectorSize = 0x10000;
    std::uint32_t windowBytes = 0x2000;
    UdpBoardFaults faults;
    // Feeds only the login challenges. Network faults use draw instead, so the number of logins
    // cannot shift them.
    std::mt19937 random{1};
    // `nth` counts from 1 over the requests of that opcode that reached the board.
    struct ErrorRule {
        std::uint8_t request;
        std::uint8_t error;
        int nth;
    };
    QList<ErrorRule> errorRules;
    QHash<std::uint8_t, int> received; // requests by opcode
    QHash<std::uint8_t, int> dropped;  // datagrams lost on purpose, by opcode
    QList<LostDatagram> lostLog;
    QList<std::uint8_t> requestLog;
    QHash<std::uint8_t, QList<std::uint32_t>> requestAddresses;
    QList<std::uint8_t> silentTo;
    bool eraseReportsNothing = false;
    bool refuseRepeatedWrites = false;
    QList<std::uint32_t> failingBlocks; // every WRITE of these gets WRERR
    RefusalAddress refusalAddress = RefusalAddress::Block;
    WriteWindow writeWindow = WriteWindow::PastFirstGap;
    // Changes only the end announced in MODOK; placeError goes on checking against `size`.
    std::optional<std::uint32_t> reportedAreaEnd;
    // `nth` counts from 1 for this opcode and address, because the counters are raised before they
    // are compared.
    struct Loss {
        std::uint8_t opcode;
        std::uint32_t addr;
        int nth;
    };
    QList<Loss> lostRequests;
    QList<Loss> lostReplies;
    struct Delay {
        Loss datagram;
        int ms;
        // A reply held until the board took the next request of its
        // address, leaving `ms` after that.
        bool pastRepeat = false;
    };
    QList<Delay> delayedReplies;
    QList<Delay> delayedRequests;
    QList<Delay> heldRequests;                  // for their time alone, not until overtaken
    QHash<quint64, int> arrivedRequests;        // by opcode and address, for delayedRequests
    QHash<quint64, QList<qint64>> arrivalTimes; // by opcode and address, ms since startedAt
    Clock::time_point startedAt;
    QHash<quint64, int> takenRequests; // by opcode and address, for replies held past a repeat
    QHash<quint64, int> queuedReplies; // by opcode and address, for delayedReplies
    // Datagrams by opcode and address, lost ones included.
    QHash<quint64, int> sent;    // requests sent to the board
    QHash<quint64, int> replied; // replies
    // Negative means the board never gets stuck.
    int stuckAfter = -1;         // WRITEs stored before the board takes no more
    int stuckRepeatMs = 0;
    int thrownAway = 0;
    int belowWindow = 0; // repeats a board whose window starts at its first gap dropped
    // Moved on by replyDue as WRITEs are accepted; a WROK is not due before it while writes are
    // slow or queued.
    Clock::time_point writerFreeAt;
    bool firstWrokSent = false; // in this write mode // when a board writing one block at a time is done
    std::optional<Datagram> lastWrok;
    sockaddr_in lastWrokTo{};
    Clock::time_point nextWrokRepeat;

    // Indexed by memory number, 1 to 3, so slot 0 is never addressed.
    QByteArray flash[4];
    int memory = 0;
    // 0 until a MODE is accepted, then 1 for erase, 2 for write or 4 for reset. ERASE and WRITE
    // get CODERR under another value.
    std::uint32_t operation = 0;
    // Empty while no login is under way.
    QByteArray challenge;
    int resets = 0;
    int challenges = 0;
    QHash<std::uint32_t, int> writes;
    int stored = 0;          // WRITEs stored in the whole run
    int blocksWritten = 0;   // distinct blocks stored in this write mode
    bool dropoutDue = false; // the block that starts the dropout was just stored
    std::optional<std::pair<Clock::time_point, Clock::time_point>> dropout; // from, until
    QList<bool> written;           // kilobytes written in this write mode
    std::uint32_t furthestEnd = 0; // offset past the furthest block written in this write mode

    SteppedClock* clock = nullptr; // the test's, or none: the machine's
    // What the stepped clock's join returned, or -1 while not joined.
    int party = -1;
    Clock::time_point now() const
    {
        return clock ? Clock::time_point(std::chrono::milliseconds(clock->now())) : Clock::now();
    }

    int sock = -1;
    int otherPortSock = -1;    // the board's address, another port
    int otherAddressSock = -1; // another address

    struct Pending {
        Clock::time_point due;
        int fd;
        sockaddr_in to;
        QByteArray bytes;
        // Held until the board has taken this many requests of this opcode
        // and address, then leaving this long after the last of them.
        quint64 repeatKey = 0;
        // 0 means the reply waits for its time alone; take sets it back to 0 when the awaited
        // request comes.
        int repeatCount = 0;
        int afterRepeatMs = 0;
    };
    QList<Pending> outgoing;
    // Requests held back on their way to the board: each until its time has
    // passed and a later request of its opcode and address has arrived.
    struct Held {
        Clock::time_point due;
        quint64 key;
        // Number of arrivals of `key` needed for release. 0 is met at once, which leaves only the
        // time to wait for.
        int overtakenBy;
        sockaddr_in from;
        QByteArray bytes;
    };
    QList<Held> incoming;

    // The value becomes part of the key in draw, so the tricks on one datagram draw separate
    // numbers.
    enum Trick { LoseRequest, LoseReply, DuplicateReply, DelayWrok };
    QHash<quint64, int> occurrences; // of each datagram, by trick, opcode and address

    // Whether the network plays a trick on a datagram. The datagram itself
    // decides (its opcode, its address, how often it went before) with the
    // seed, not its place in the run: the same datagrams meet the same fate
    // in every run, however the loader's timers interleave them.
    // A number in [0, 1) for the next occurrence of this trick on this datagram.
    double draw(Trick trick, std::uint8_t opcode, std::uint32_t addr)
    {
        // Trick from bit 40 up, opcode in bits 32 to 39, address below. LoseReply (1) on opcode
        // 0x93 at 0x10400 gives 0x19300010400.
        const quint64 key = quint64(trick) << 40 | quint64(opcode) << 32 | addr;
        // Raising the occurrence count gives a repeated datagram a new number, so a lost request
        // is not doomed to be lost on each retry. The unsigned products wrap, which is well
        // defined.
        quint64 x = faults.seed * 0x9E3779B97F4A7C15ull + key * 0xBF58476D1CE4E5B9ull +
                    quint64(++occurrences[key]) * 0x94D049BB133111EBull;
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up
        // to 1.
        return double(x >> 11) * 0x1.0p-53;
    }
    bool chance(double share, Trick trick, std::uint8_t opcode, std::uint32_t addr)
    {
        // With a share of 0 nothing is drawn and the occurrence count stays put.
        return share > 0 && draw(trick, opcode, addr) < share;
    }
    // Milliseconds in [0, range) for a WROK of this block.
    int jitter(int range, std::uint32_t addr) { return int(draw(DelayWrok, opWrok, addr) * range); }

    // Offset of the first block not yet written from the area start + 1024 on.
    std::uint32_t firstGap() const
    {
        // Block 0 is left out of the search: with blocks 1 and 2 written the result is 3072,
        // whether or not block 0 was. value() yields false past the end of the list, so an empty
        // list is fine too. A full area gives an offset of at least `size`.
        std::uint32_t first = kBlock;
        while (first < size && written.value(int(first / kBlock)))
            first += kBlock;
        return first;
    }
    // First address that is too far to write. With start 0x10000, a window of 0x2000 and nothing
    // written, that is 0x10000 + 0x400 + 0x2000 = 0x12400.
    std::uint32_t windowLimit() const
    {
        if (writeWindow == WriteWindow::PastFurthestBlock)
            return start + qMax(kBlock, furthestEnd) + windowBytes;
        return start + firstGap() + windowBytes;
    }
    bool stuck() const { return stuckAfter >= 0 && stored >= stuckAfter; }

    QList<Datagram> answer(const Datagram& request, qsizetype length);
    Datagram modeAnswer(const Datagram& request);
    // CODERR outside the mode, ADRERR off the area or off an `align` boundary; else 0.
    std::uint8_t placeError(const Datagram& request, std::uint32_t mode, std::uint32_t align,
                            std::uint32_t length) const;
    Datagram eraseAnswer(const Datagram& request);
    std::optional<Datagram> writeAnswer(const Datagram& request);
    Clock::time_point replyDue(const Datagram& reply, Clock::time_point now);
    void queueStrays(const Datagram& request, const sockaddr_in& to);
    // The reply as the board writes it out.
    Datagram asWritten(Datagram reply) const;
    // `request`: the opcode and address of the request it answers.
    void queue(const Datagram& reply, const sockaddr_in& to, quint64 request = 0);
    static bool lost(const QList<Loss>& losses, QHash<quint64, int>& counts, std::uint8_t opcode,
                     std::uint32_t addr);
    void repeatStuckWrok(Clock::time_point now);
    bool inDropout(Clock::time_point at) const
    {
        return dropout && at >= dropout->first && at < dropout->second;
    }
    void logLoss(std::uint8_t opcode, std::uint32_t addr, int occurrence, std::uint32_t mode);
    // A request that arrived now; false when the network holds it back.
    bool arrivesNow(const QByteArray& bytes, const sockaddr_in& from);
    void take(const QByteArray& bytes, const sockaddr_in& from);
    void serve(std::atomic<bool>& stopping);
    // Waits up to `ms` for a request to arrive.
    void waitForRequest(int ms);
    void send(const Pending& datagram);
};

QList<Datagram> UdpBoard::Impl::answer(const Datagram& request, qsizetype length)
{
    const auto reply = [&](std::uint8_t opcode) {
        Datagram d;
        d.opcode = opcode;
        d.seq = request.seq;
        d.addr = request.addr;
        d.param1 = request.param1;
        d.param2 = request.param2;
        return d;
    };
    // Counted before the rules are looked at, so a request answered by a rule uses up a number as
    // well. Requests lost on the way never get here.
    const int count = ++received[request.opcode];
    // Rules come before silentTo, so a scripted error is still sent for an opcode the board
    // otherwise ignores.
    for (const ErrorRule& rule : errorRules) {
        if (rule.request == request.opcode && rule.nth == count)
            return {reply(rule.error)};
    }
    if (silentTo.contains(request.opcode))
        return {};
    // MODE is the header plus a 16-byte MD5 digest, WRITE the header plus one 1024-byte block,
    // ERASE the header alone.
    const qsizetype expected = request.opcode == opMode ? 32 : request.opcode == opWrite ? 1040 : 16;
    if (request.opcode != opMode && request.opcode != opErase && request.opcode != opWrite)
        return {reply(opCoderr)};
    if (length != expected)
        return {reply(opLenerr)};
    if (request.opcode == opMode) {
        const Datagram d = modeAnswer(request);
        // An accepted reset is answered twice. Each copy goes through queue separately, so they
        // count as two occurrences and one can be lost or delayed without the other.
        if (d.opcode == opModok && request.param2 == 4)
            return {d, d};
        return {d};
    }
    if (request.opcode == opErase)
        return {eraseAnswer(request)};
    // No value means the board says nothing, which the loader sees as a lost datagram.
    if (const std::optional<Datagram> d = writeAnswer(request))
        return {*d};
    return {};
}

// Checks the memory number, the operation and the login in that order. The mode and its record of
// written blocks change only after all three pass, so a refused MODE leaves a running write mode
// as it was.
Datagram UdpBoard::Impl::modeAnswer(const Datagram& request)
{
    Datagram d;
    d.seq = request.seq;
    if (request.addr < 1 || request.addr > 3) {
        d.opcode = opAdrerr;
        d.addr = request.addr;
        return d;
    }
    if (request.param2 != 1 && request.param2 != 2 && request.param2 != 4) {
        d.opcode = opModerr;
        d.param2 = request.param2;
        return d;
    }
    // An empty user name switches the login off.
    if (!user.isEmpty()) {
        const QByteArray expected =
            QCryptographicHash::hash(challenge + user + '/' + password, QCryptographicHash::Md5);
        // The first MODE always fails here, since no challenge has been given out, and PSWERR
        // carries one back. The loader repeats MODE with the MD5 of challenge, user, '/' and
        // password. A wrong digest brings a fresh challenge, so an answer to the old one no longer
        // fits.
        if (challenge.isEmpty() || request.payload != expected) {
            challenge.resize(16);
            for (char& c : challenge)
                c = char(random() & 0xFF);
            ++challenges;
            d.opcode = opPswerr;
            d.payload = challenge;
            return d;
        }
        // A challenge serves one login; the next MODE has to go through PSWERR again.
        challenge.clear();
    }
    memory = int(request.addr);
    operation = request.param2;
    // The extra entry covers an area that is not a whole number of kilobytes. The default 0x40000
    // bytes give 257 entries.
    written = QList<bool>(int(size / kBlock) + 1, false);
    // Only the record of this write mode starts over. The flash contents, `stored` and `lastWrok`
    // carry on.
    furthestEnd = 0;
    blocksWritten = 0;
    firstWrokSent = false;
    if (operation == 4)
        ++resets;
    d.opcode = opModok;
    // Tells the loader the area: its start, the window and the address just past its end, by
    // default 0x10000 + 0x40000 = 0x50000.
    d.addr = start;
    d.param1 = windowBytes;
    d.param2 = reportedAreaEnd.value_or(start + size);
    return d;
}

std::uint8_t UdpBoard::Impl::placeError(const Datagram& request, std::uint32_t mode, std::uint32_t align,
                                        std::uint32_t length) const
{
    if (operation != mode)
        return opCoderr;
    // Wraps around for an address below `start`; the next condition tests for that first, so a
    // wrapped offset is not used.
    const std::uint32_t offset = request.addr - start;
    // `offset >= size` has to come before `size - offset`, which would wrap otherwise. With start
    // 0x10000 and 64 KB sectors, an ERASE at 0x20000 passes and one at 0x20400 gets ADRERR.
    if (request.addr < start || offset >= size || offset % align != 0 || size - offset < length)
        return opAdrerr;
    return 0;
}

Datagram UdpBoard::Impl::eraseAnswer(const Datagram& request)
{
    Datagram d{0, request.seq, request.addr, 0, 0, {}};
    // A length of 1 lets the last sector be shorter than the others; WRITE asks for a whole block
    // instead.
    if (const std::uint8_t error = placeError(request, 1, sectorSize, 1)) {
        d.opcode = error;
        return d;
    }
    const std::uint32_t offset = request.addr - start;
    // With an area of 0x18000 bytes and sectors of 0x10000, erasing the second sector clears
    // 0x8000 bytes.
    const std::uint32_t length = qMin(sectorSize, size - offset);
    std::memset(flash[memory].data() + offset, 0xFF, length);
    d.opcode = opEraok;
    d.param1 = eraseReportsNothing ? 0 : length;
    return d;
}

std::optional<Datagram> UdpBoard::Impl::writeAnswer(const Datagram& request)
{
    Datagram d{0, request.seq, request.addr, 0, 0, {}};
    if (const std::uint8_t error = placeError(request, 2, kBlock, kBlock)) {
        d.opcode = error;
        return d;
    }
    // The old WROK goes back unchanged, with its own sequence number and address, and the new
    // block is not stored. Before the first WROK there is nothing to repeat, so that WRITE is
    // still handled normally.
    if (stuck() && lastWrok)
        return *lastWrok;
    const std::uint32_t offset = request.addr - start;
    // The limit itself is already outside: with a limit of 0x12400 the last block accepted is
    // 0x12000.
    if (request.addr >= windowLimit() || failingBlocks.contains(request.addr)) {
        d.opcode = opWrerr;
        return d;
    }
    // Only the block at the gap or one before it is accepted. With block 1 written the gap is at
    // offset 0x800, so a WRITE at 0xC00 vanishes without a reply.
    if (writeWindow == WriteWindow::InOrder && offset > firstGap()) {
        ++thrownAway;
        return std::nullopt;
    }
    // Both halves matter: the block was written in this mode and the bytes are the same. Different
    // data for a written block is not a repeat and is stored over it.
    const bool repeated =
        written[int(offset / kBlock)] &&
        std::memcmp(flash[memory].constData() + offset, request.payload.constData(), kBlock) == 0;
    if (writeWindow == WriteWindow::FromFirstUnwritten && repeated && offset < firstGap()) {
        ++belowWindow;
        return std::nullopt;
    }
    if (refuseRepeatedWrites && repeated) {
        d.opcode = opWrerr;
        return d;
    }
    // Stores the bytes as they come, without asking whether the sector was erased.
    std::memcpy(flash[memory].data() + offset, request.payload.constData(), kBlock);
    // Tested before the flag is set, so a rewritten block raises `stored` but not the count of
    // distinct blocks.
    if (!written[int(offset / kBlock)])
        ++blocksWritten;
    written[int(offset / kBlock)] = true;
    // Only marks the dropout as due. take starts it once this block's WROK is queued, and
    // `!dropout` keeps it to one until setFaults clears it.
    if (faults.dropoutAfterBlocks > 0 && blocksWritten == faults.dropoutAfterBlocks && !dropout)
        dropoutDue = true;
    furthestEnd = qMax(furthestEnd, offset + kBlock);
    ++writes[request.addr];
    ++stored;
    d.opcode = opWrok;
    // Worked out after the block was marked as written, so the WROK already shows the moved
    // window. Storing block 1 first, with the defaults, raises the limit from 0x12400 to 0x12800.
    d.param1 = windowLimit();
    lastWrok = d;
    nextWrokRepeat = now() + std::chrono::milliseconds(stuckRepeatMs);
    return d;
}

// Every call counts one occurrence, match or not, so it must run exactly once per datagram.
// Callers read the same counter afterwards to log which occurrence was lost.
bool UdpBoard::Impl::lost(const QList<Loss>& losses, QHash<quint64, int>& counts, std::uint8_t opcode,
                          std::uint32_t addr)
{
    const int count = ++counts[quint64(opcode) << 32 | addr];
    for (const Loss& loss : losses) {
        if (loss.opcode == opcode && loss.addr == addr && loss.nth == count)
            return true;
    }
    return false;
}

void UdpBoard::Impl::repeatStuckWrok(Clock::time_point now)
{
    if (!stuck() || !lastWrok || now < nextWrokRepeat)
        return;
    // Goes through queue like a fresh reply, so repeats are also counted, delayed and lost.
    queue(*lastWrok, lastWrokTo);
    nextWrokRepeat = now + std::chrono::milliseconds(stuckRepeatMs);
}

// Sends forged errors next to the real answer, each wrong in one respect: source address, sequence
// number or length. They skip queue, so the loss and delay rules do not touch them.
void UdpBoard::Impl::queueStrays(const Datagram& request, const sockaddr_in& to)
{
    const Clock::time_point due = now() + std::chrono::milliseconds(faults.delayMs);
    const auto errorWith = [&](std::uint8_t seq) {
        Datagram e = request;
        e.seq = seq;
        e.payload.clear();
        e.opcode = request.opcode == opWrite ? opWrerr : request.opcode == opErase ? opEraerr : opModerr;
        return encode(e);
    };
    if (faults.spoofFromOtherAddress)
        outgoing.append({due, otherAddressSock, to, errorWith(request.seq)});
    // The sum wraps at 256: sequence 200 becomes 72, which is never the request's own number.
    if (faults.errorWithOtherSeq)
        outgoing.append({due, sock, to, errorWith(std::uint8_t(request.seq + 128))});
    if (faults.oddLengthDatagram)
        outgoing.append({due, sock, to, errorWith(request.seq) + QByteArray(4, '\0')});
}

// Only a WROK is delayed beyond delayMs. Call it once per reply, since it draws jitter and moves
// writerFreeAt.
Clock::time_point UdpBoard::Impl::replyDue(const Datagram& reply, Clock::time_point now)
{
    Clock::time_point due = now + std::chrono::milliseconds(faults.delayMs);
    if (reply.opcode != opWrok)
        return due;
    // The + 1 makes the configured maximum reachable: 5 gives 0 to 5 ms.
    if (faults.wrokJitterMs > 0)
        due += std::chrono::milliseconds(jitter(faults.wrokJitterMs + 1, reply.addr));
    // The first WROK of a write mode sets the time and later ones wait for it too. With 100 ms, a
    // WRITE taken 30 ms after the first is also answered no sooner than the 100 ms mark.
    if (faults.firstWrokDelayMs > 0) {
        if (!firstWrokSent)
            writerFreeAt = now + std::chrono::milliseconds(faults.firstWrokDelayMs);
        firstWrokSent = true;
        due = qMax(due, writerFreeAt);
    }
    const int delayMs = faults.slowerWrokFromBlock > 0 && blocksWritten >= faults.slowerWrokFromBlock
                            ? faults.slowerWrokDelayMs
                            : faults.wrokDelayMs;
    if (delayMs <= 0)
        return due;
    const auto writing = std::chrono::milliseconds(delayMs);
    // Otherwise the delays run side by side. One at a time they add up: with 20 ms per block,
    // three WRITEs taken together are answered after 20, 40 and 60 ms.
    if (!faults.writesOneAtATime)
        return due + writing;
    writerFreeAt = qMax(writerFreeAt, now) + writing;
    return qMax(due, writerFreeAt);
}

void UdpBoard::Impl::logLoss(std::uint8_t opcode, std::uint32_t addr, int occurrence, std::uint32_t mode)
{
    ++dropped[opcode];
    lostLog.append({opcode, addr, occurrence, mode});
}

// Applied only when the reply is encoded, so the delay and loss rules in queue still match the
// block's own address.
Datagram UdpBoard::Impl::asWritten(Datagram reply) const
{
    if (reply.opcode != opWrerr)
        return reply;
    switch (refusalAddress) {
    case RefusalAddress::Block:
        break;
    case RefusalAddress::FailedByte:
        reply.addr += failedByteOffset;
        break;
    case RefusalAddress::Nothing:
        reply.addr = 0;
        break;
    }
    return reply;
}

void UdpBoard::Impl::queue(const Datagram& reply, const sockaddr_in& to, quint64 request)
{
    Clock::time_point due = replyDue(reply, now());
    const quint64 key = quint64(reply.opcode) << 32 | reply.addr;
    // Replies that are lost further down are counted as well, so `nth` means the same for
    // delayReply and dropReply.
    const int nth = ++queuedReplies[key];
    int repeatCount = 0;
    int afterRepeatMs = 0;
    for (const Delay& delay : delayedReplies) {
        if (delay.datagram.opcode != reply.opcode || delay.datagram.addr != reply.addr ||
            delay.datagram.nth != nth)
            continue;
        // The request being answered is already in takenRequests, so one more is its repeat: after
        // the first WRITE the count is 1 and the reply waits for 2. A WROK repeated by a stuck
        // board answers no request and gets a plain delay.
        if (delay.pastRepeat && request != 0) {
            repeatCount = takenRequests.value(request) + 1;
            afterRepeatMs = delay.ms;
        } else {
            due += std::chrono::milliseconds(delay.ms);
        }
    }
    // Noted before the loss check, so a stuck board knows where to repeat a WROK whose first copy
    // was lost.
    if (reply.opcode == opWrok)
        lastWrokTo = to;
    // lost comes first because it does the counting; a number is drawn only for replies no rule
    // has claimed.
    if (lost(lostReplies, replied, reply.opcode, reply.addr) ||
        chance(faults.dropFromBoard, LoseReply, reply.opcode, reply.addr)) {
        logLoss(reply.opcode, reply.addr, replied.value(key), operation);
        return;
    }
    const int from = faults.answerFromOtherPort ? otherPortSock : sock;
    const Pending pending{
        due, from, to, encode(asWritten(reply)), repeatCount > 0 ? request : 0, repeatCount, afterRepeatMs};
    outgoing.append(pending);
    // The copy has the same due time and hold, so both leave in the same pass of serve.
    if (chance(faults.duplicate, DuplicateReply, reply.opcode, reply.addr))
        outgoing.append(pending);
}

// Called for datagrams fresh from the socket only. serve hands a parked one straight to take, so
// it is not counted or parked twice.
bool UdpBoard::Impl::arrivesNow(const QByteArray& bytes, const sockaddr_in& from)
{
    // Too short to hold an address, so no rule can match it.
    if (bytes.size() < kHeader)
        return true;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const std::uint8_t opcode = p[0];
    const std::uint32_t addr = qFromLittleEndian<quint32>(p + 4);
    const quint64 key = quint64(opcode) << 32 | addr;
    const int nth = ++arrivedRequests[key];
    for (const Delay& delay : delayedRequests) {
        if (delay.datagram.opcode == opcode && delay.datagram.addr == addr && delay.datagram.nth == nth) {
            // Waiting for nth + 1 arrivals forces a swap of order: the first copy is taken only
            // after the second has arrived, however long that takes.
            incoming.append({now() + std::chrono::milliseconds(delay.ms), key, nth + 1, from, bytes});
            return false;
        }
    }
    for (const Delay& hold : heldRequests) {
        if (hold.datagram.opcode == opcode && hold.datagram.addr == addr && hold.datagram.nth == nth) {
            incoming.append({now() + std::chrono::milliseconds(hold.ms), key, 0, from, bytes});
            return false;
        }
    }
    return true;
}

void UdpBoard::Impl::take(const QByteArray& bytes, const sockaddr_in& from)
{
    const qsizetype length = bytes.size();
    Datagram request;
    if (length >= kHeader) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        request.opcode = p[0];
        request.seq = p[1];
        request.addr = qFromLittleEndian<quint32>(p + 4);
        request.param1 = qFromLittleEndian<quint32>(p + 8);
        request.param2 = qFromLittleEndian<quint32>(p + 12);
        request.payload = bytes.mid(kHeader);
    }
    // Read from the raw bytes, so a datagram too short to decode is still counted and logged under
    // its first byte, with address 0.
    const std::uint8_t opcode = length > 0 ? std::uint8_t(bytes[0]) : 0;
    // Recorded before the loss check, so arrivalTimes() includes lost requests. A parked one is
    // recorded when released, not when it came off the socket.
    arrivalTimes[quint64(opcode) << 32 | request.addr].append(
        std::chrono::duration_cast<std::chrono::milliseconds>(now() - startedAt).count());
    // The dropout is tested last, so requests swallowed by it still use up their draws.
    if (lost(lostRequests, sent, opcode, request.addr) ||
        chance(faults.dropToBoard, LoseRequest, opcode, request.addr) || inDropout(now())) {
        // A lost MODE is logged under the operation it asked for, since that one is not in force
        // yet.
        logLoss(opcode, request.addr, sent.value(quint64(opcode) << 32 | request.addr),
                opcode == opMode ? request.param2 : operation);
        return;
    }
    requestLog.append(request.opcode);
    requestAddresses[request.opcode].append(request.addr);
    const quint64 key = quint64(opcode) << 32 | request.addr;
    const int taken = ++takenRequests[key];
    // This request may be the repeat some replies were held for. They are due afterMs from now or
    // at their own time, whichever is later, and serve then treats them as ordinary ones.
    for (Pending& held : outgoing) {
        if (held.repeatCount > 0 && held.repeatKey == key && held.repeatCount <= taken) {
            held.due = qMax(held.due, now() + std::chrono::milliseconds(held.afterRepeatMs));
            held.repeatCount = 0;
        }
    }
    // Queued ahead of the real answer, and serve sends in list order, so with equal due times the
    // loader meets the forged error first.
    queueStrays(request, from);
    const QList<Datagram> replies =
        length >= kHeader ? answer(request, length) : QList<Datagram>{Datagram{opLenerr, 0, 0, 0, 0, {}}};
    for (const Datagram& reply : replies)
        queue(reply, from, key);
    // Started after the replies are queued, so a WROK due at once still gets out, while one due
    // later within the dropout is lost in send.
    if (dropoutDue) {
        dropoutDue = false;
        const Clock::time_point now = this->now();
        dropout = std::make_pair(now, now + std::chrono::milliseconds(faults.dropoutMs));
    }
}

void UdpBoard::Impl::serve(std::atomic<bool>& stopping)
{
    char buffer[2048];
    const auto msUntil = [](Clock::time_point due, Clock::time_point now) {
        // Rounds up; rounding down would turn the last fraction of a millisecond into a wait of 0
        // and make the loop spin.
        return int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
    };
    while (!stopping) {
        // Upper bound on one wait, so the loop comes back to check `stopping` and the repeats of a
        // stuck board.
        int timeout = 10;
        {
            // Held for this pass only and released before the wait, so setters and getters are not
            // blocked while the board is idle.
            std::lock_guard lock(mutex);
            const Clock::time_point now = this->now();
            repeatStuckWrok(now);
            for (qsizetype i = 0; i < incoming.size();) {
                const Held& held = incoming[i];
                if (held.due <= now && arrivedRequests.value(held.key) >= held.overtakenBy) {
                    // Copied out before take, because `held` refers into the list. The index
                    // stays, as the next entry moves into this place.
                    const Held taken = incoming.takeAt(i);
                    take(taken.bytes, taken.from);
                } else {
                    // An entry past its time is waiting for another arrival, which no due time can
                    // predict, hence the plain 10 ms.
                    timeout = qMin(timeout, held.due > now ? msUntil(held.due, now) : 10);
                    ++i;
                }
            }
            for (qsizetype i = 0; i < outgoing.size();) {
                const Pending& p = outgoing[i];
                if (p.repeatCount > 0) {
                    // Held for a request still to come.
                    ++i;
                } else if (p.due <= now) {
                    send(p);
                    outgoing.removeAt(i);
                } else {
                    timeout = qMin(timeout, msUntil(p.due, now));
                    ++i;
                }
            }
        }
        waitForRequest(timeout);
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t length =
            ::recvfrom(sock, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // The usual end of a wait that brought no datagram.
        if (length < 0)
            continue;
        if (clock)
            clock->taken(party);
        std::lock_guard lock(mutex);
        const QByteArray bytes(buffer, qsizetype(length));
        if (arrivesNow(bytes, from))
            take(bytes, from);
    }
}

void UdpBoard::Impl::waitForRequest(int ms)
{
    if (clock) {
        clock->waitReadable(party, sock, ms);
        return;
    }
    pollfd fd{sock, POLLIN, 0};
    ::poll(&fd, 1, ms);
}

void UdpBoard::Impl::send(const Pending& p)
{
    // A reply due the moment the dropout began left just before it.
    if (inDropout(p.due) && p.due > dropout->first) {
        if (p.bytes.size() >= kHeader) {
            const auto* b = reinterpret_cast<const uchar*>(p.bytes.constData());
            const std::uint32_t addr = qFromLittleEndian<quint32>(b + 4);
            logLoss(b[0], addr, replied.value(quint64(b[0]) << 32 | addr), operation);
        }
        return;
    }
    const ssize_t sent = ::sendto(p.fd, p.bytes.constData(), size_t(p.bytes.size()), 0,
                                  reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
    if (clock && sent >= 0)
        clock->sent(ntohs(p.to.sin_port));
}

UdpBoard::UdpBoard() : impl_(std::make_unique<Impl>()) {}

// The thread has to be joined before `impl_` goes, since serve works on it.
UdpBoard::~UdpBoard()
{
    stop();
}

// The clock is not owned and must outlive the board, because stop(), which the destructor calls,
// still uses it. null means machine time.
void UdpBoard::setClock(SteppedClock* clock)
{
    impl_->clock = clock;
}

SteppedClock* UdpBoard::clock() const
{
    return impl_->clock;
}

void UdpBoard::delayReplyPastRepeat(std::uint8_t replyOpcode, std::uint32_t addr, int ms, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->delayedReplies.append({{replyOpcode, addr, nth}, ms, true});
}

void UdpBoard::setCredentials(const QByteArray& user, const QByteArray& password)
{
    impl_->user = user;
    impl_->password = password;
}

// start() allocates the flash from this size, so a change takes effect properly only with the next
// start.
void UdpBoard::setArea(std::uint32_t start, std::uint32_t size, std::uint32_t sectorSize,
                       std::uint32_t windowBytes)
{
    impl_->start = start;
    impl_->size = size;
    impl_->sectorSize = sectorSize;
    impl_->windowBytes = windowBytes;
}

// Restarts the draws from the new seed and allows another dropout. Scripted rules and their `nth`
// counts are kept.
void UdpBoard::setFaults(const UdpBoardFaults& faults)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults = faults;
    impl_->random.seed(faults.seed);
    impl_->occurrences.clear();
    impl_->dropout.reset();
    impl_->dropoutDue = false;
}

void UdpBoard::addErrorReply(std::uint8_t requestOpcode, std::uint8_t errorOpcode, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->errorRules.append({requestOpcode, errorOpcode, nth});
}

void UdpBoard::setEraseReportsNothing(bool on)
{
    std::lock_guard lock(impl_->mutex);
    impl_->eraseReportsNothing = on;
}

void UdpBoard::setSilentTo(std::uint8_t requestOpcode)
{
    std::lock_guard lock(impl_->mutex);
    impl_->silentTo.append(requestOpcode);
}

void UdpBoard::dropRequest(std::uint8_t requestOpcode, std::uint32_t addr, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->lostRequests.append({requestOpcode, addr, nth});
}

// The request waits for its time and for a later one with the same opcode and address; holdRequest
// waits for the time alone.
void UdpBoard::delayRequest(std::uint8_t requestOpcode, std::uint32_t addr, int ms, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->delayedRequests.append({{requestOpcode, addr, nth}, ms});
}

void UdpBoard::holdRequest(std::uint8_t requestOpcode, std::uint32_t addr, int ms, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->heldRequests.append({{requestOpcode, addr, nth}, ms});
}

void UdpBoard::dropReply(std::uint8_t replyOpcode, std::uint32_t addr, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->lostReplies.append({replyOpcode, addr, nth});
}

void UdpBoard::delayReply(std::uint8_t replyOpcode, std::uint32_t addr, int ms, int nth)
{
    std::lock_guard lock(impl_->mutex);
    impl_->delayedReplies.append({{replyOpcode, addr, nth}, ms});
}

void UdpBoard::setWriteWindow(WriteWindow rule)
{
    std::lock_guard lock(impl_->mutex);
    impl_->writeWindow = rule;
}

// Counts stored WRITEs over the whole run, rewrites included. With `everyMs` 0 the last WROK is
// repeated on each pass of the serving loop.
void UdpBoard::setStuckAfterWrites(int blocks, int everyMs)
{
    std::lock_guard lock(impl_->mutex);
    impl_->stuckAfter = blocks;
    impl_->stuckRepeatMs = everyMs;
}

void UdpBoard::setRefuseRepeatedWrites(bool on)
{
    std::lock_guard lock(impl_->mutex);
    impl_->refuseRepeatedWrites = on;
}

void UdpBoard::failWritesTo(std::uint32_t addr)
{
    std::lock_guard lock(impl_->mutex);
    impl_->failingBlocks.append(addr);
}

void UdpBoard::setRefusalAddress(RefusalAddress reading)
{
    std::lock_guard lock(impl_->mutex);
    impl_->refusalAddress = reading;
}

void UdpBoard::setReportedAreaEnd(std::uint32_t end)
{
    std::lock_guard lock(impl_->mutex);
    impl_->reportedAreaEnd = end;
}

// Returns false, with everything closed again, if one of the three sockets cannot be opened. Port
// 0 takes a free port, which `port_` then holds.
bool UdpBoard::start(quint16 port)
{
    // Ends an earlier run first, so the thread and sockets are not replaced while in use.
    stop();
    // The filler differs from the 0xFF of an erase, so a test can tell untouched flash from erased
    // flash.
    for (QByteArray& area : impl_->flash)
        area = QByteArray(int(impl_->size), char(0xA5));
    impl_->sock = udpSocketOnLoopback(port);
    impl_->otherPortSock = udpSocketOnLoopback();
    impl_->otherAddressSock = udpSocketOnLoopback(0, INADDR_LOOPBACK + 1);
    if (impl_->sock < 0 || impl_->otherPortSock < 0 || impl_->otherAddressSock < 0) {
        stop();
        return false;
    }
    port_ = boundPort(impl_->sock);
    impl_->startedAt = impl_->now();
    if (impl_->clock)
        impl_->party = impl_->clock->join(SteppedClock::Side::Board, port_);
    // stop() left the flag set; it must be cleared before the thread starts or serve would return
    // at once.
    stopping_ = false;
    thread_ = std::thread([this] { impl_->serve(stopping_); });
    return true;
}

// Can be called repeatedly and before any start, as each step checks whether there is something to
// undo. The order matters: the flag and the wake let the thread finish, and only after the join
// are the clock left and the sockets closed, so serve never works on a closed descriptor.
void UdpBoard::stop()
{
    stopping_ = true;
    if (impl_->clock)
        impl_->clock->wake();
    if (thread_.joinable())
        thread_.join();
    if (impl_->clock && impl_->party >= 0)
        impl_->clock->leave(impl_->party);
    impl_->party = -1;
    for (int* fd : {&impl_->sock, &impl_->otherPortSock, &impl_->otherAddressSock}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Returns an empty array for a memory number outside 1 to 3.
QByteArray UdpBoard::flash(int memory) const
{
    std::lock_guard lock(impl_->mutex);
    return memory >= 1 && memory <= 3 ? impl_->flash[memory] : QByteArray();
}

int UdpBoard::resets() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->resets;
}

int UdpBoard::challenges() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->challenges;
}

int UdpBoard::writesAt(std::uint32_t addr) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->writes.value(addr);
}

QList<UdpBoard::LostDatagram> UdpBoard::lostDatagrams() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->lostLog;
}

int UdpBoard::dropped(std::uint8_t opcode) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->dropped.value(opcode);
}

int UdpBoard::thrownAway() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->thrownAway;
}

int UdpBoard::droppedBelowWindow() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->belowWindow;
}

// Holds only requests that reached the board, in the order taken; the lost ones are in
// lostDatagrams().
QList<std::uint8_t> UdpBoard::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requestLog;
}

QList<std::uint32_t> UdpBoard::addressesOf(std::uint8_t opcode) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requestAddresses.value(opcode);
}

QList<qint64> UdpBoard::arrivalTimes(std::uint8_t opcode, std::uint32_t addr) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->arrivalTimes.value(quint64(opcode) << 32 | addr);
}

} // namespace rz::emu
