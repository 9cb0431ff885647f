/*
 * Runs a board upgrade as one blocking sequence: load the image, erase the flash, write it, reset
 * the board. ldrRun needs ldrParseArgs and ldrAllocImage to have filled state_ first; runSteps
 * then goes from step to step and stops at the first failure. Each step opens with ucmdMode, whose
 * MODOK puts the board's memory area into state_, where the checks and the erase loop read it. The
 * MODE and erase exchanges share one pattern: send when due, take one datagram, otherwise sleep
 * until the next deadline. Failures travel up as LoaderResult values and are reported in runSteps.
 */
#include "firmware/ucmd/boardloader.h"

#include "firmware/ucmd/loaderimage.h"
#include "firmware/ucmd/loaderview.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <new>

namespace rz::ucmd
{

// Without a clock from the caller, clock_ refers to the loader's own one. A clock passed in is
// held by reference, as the view is, so both must outlive the loader.
BoardLoader::BoardLoader(LoaderView& view, const LoaderTimings& timings, LoaderClock* clock)
    : view_(view), timings_(timings), clock_(clock ? *clock : ownClock_), link_(log_, view, clock_)
{
}

// The line count goes back to 0 here, so the view's list has to be empty when the run starts;
// otherwise the progress line number points at the wrong line.
void BoardLoader::ldrResetState()
{
    log_.close();
    link_.reset();
    state_ = LoaderState{};
    listLines_ = 0;
}

LoaderResult BoardLoader::ldrParseArgs(const QStringList& words)
{
    view_.console(loaderBanner());
    LoaderArgs args;
    // The qualifier picks the free function of the namespace; inside the class the bare name would
    // find this method instead.
    const LoaderResult result = ucmd::ldrParseArgs(words, args);
    if (!result.ok()) {
        view_.console(result.message);
        return result;
    }
    // Only the LoaderArgs part of state_ is replaced: the image and the memory area stay as they
    // are. Parsing into a local first means refused arguments leave state_ untouched.
    static_cast<LoaderArgs&>(state_) = args;
    return result;
}

LoaderResult BoardLoader::ldrAllocImage()
{
    try {
        state_.image = QByteArray(imageBufferSize, '\0');
    } catch (const std::bad_alloc&) {
        return report(
            LoaderResult::failure(LoaderError::MemoryAlloc, QStringLiteral("\nERROR: memory alloc\n\n")));
    }
    return LoaderResult::success();
}

void BoardLoader::ldrFreeImage()
{
    state_.image = QByteArray();
}

LoaderResult BoardLoader::ldrRun()
{
    // The result is kept so that the socket and the log are closed however the steps end. The log
    // closes last, after runSteps has reported any failure to it.
    const LoaderResult result = runSteps();
    link_.ldrCloseSocket();
    log_.close();
    return result;
}

LoaderResult BoardLoader::runSteps()
{
    roundTrips_.restart();
    if (state_.operation != OperationWrite)
        return report(LoaderResult::failure(LoaderError::OperationUnsupported,
                                            QStringLiteral("\nERROR: only /write is supported\n\n")));
    // The buffer is empty when ldrAllocImage was not called, failed, or was followed by
    // ldrFreeImage; the run then ends before the log or the socket is opened.
    if (state_.image.size() < imageBufferSize)
        return report(
            LoaderResult::failure(LoaderError::MemoryAlloc, QStringLiteral("\nERROR: memory alloc\n\n")));
    if (!log_.open())
        return report(LoaderResult::failure(
            LoaderError::LogOpen, QStringLiteral("\nERROR: open file %1\n\n").arg(UcmdLog::defaultPath())));
    LoaderResult result = link_.ldrOpenSocket(state_.ipText, state_.port);
    // Loading comes before the erase step, so an image that cannot be loaded leaves the flash as
    // it was.
    if (result.ok())
        result = ldrLoadImage(state_.fileName, state_.image, state_.imageSize);
    if (result.ok())
        result = ucmdEraseFlash();
    if (result.ok())
        result = ucmdWriteFile();
    if (result.ok())
        result = ucmdResetSystem();
    // The early returns above report their own failure, while the chained steps only return
    // theirs, so a failure is reported once.
    return result.ok() ? result : report(result);
}

LoaderResult BoardLoader::report(const LoaderResult& result)
{
    log_.write(result.message);
    // The operator closed the window: the console only ends its line.
    view_.console(result.error == LoaderError::Cancelled ? QStringLiteral("\n") : result.message);
    return result;
}

LoaderResult BoardLoader::escaped()
{
    return LoaderResult::failure(LoaderError::Cancelled, QStringLiteral("\n*** User escaped ***\n"));
}

void BoardLoader::beginStep(const QString& logTitle, const QString& listTitle)
{
    log_.timeStamp();
    log_.write(logTitle);
    view_.addLine(listTitle);
    view_.addLine(QString());
    listLines_ += 2;
    link_.setProgressLine(listLines_ - 1);
}

void BoardLoader::endStep(const QString& logTitle)
{
    log_.timeStamp();
    log_.write(logTitle);
    view_.addLine(QString());
    ++listLines_;
}

LoaderResult BoardLoader::ucmdEraseFlash()
{
    beginStep(QStringLiteral("*** Erasing flash ***\n\n"), QStringLiteral("*** Erasing flash ***"));
    // The MODE exchange has to come first: its MODOK delivers flashStart and flashEnd, which both
    // checks and the erase loop use.
    LoaderResult result = ucmdMode(ModeErase);
    // Nothing is erased for an image that cannot be written afterwards, nor
    // beyond what any image can cover.
    if (result.ok())
        result = checkImageFits();
    if (result.ok())
        result = checkEraseArea();
    if (result.ok())
        result = ucmdEraseLoop();
    if (result.ok())
        endStep(QStringLiteral("*** Erasing flash OK ***\n\n"));
    return result;
}

LoaderResult BoardLoader::ucmdWriteFile()
{
    beginStep(QStringLiteral("*** Writing file (%1) ***\n\n").arg(state_.fileName),
              QStringLiteral("*** Writing file ***"));
    LoaderResult result = ucmdMode(ModeWrite);
    if (result.ok())
        result = ucmdWriteBody();
    if (result.ok())
        result = ucmdWriteHead();
    if (result.ok())
        endStep(QStringLiteral("*** Writing file OK ***\n\n"));
    return result;
}

LoaderResult BoardLoader::ucmdResetSystem()
{
    beginStep(QStringLiteral("*** Reseting system ***\n\n"), QStringLiteral("*** Reseting system ***\n"));
    return ucmdMode(ModeReset);
}

// Sends MODE until the board answers MODOK. A PSWERR with a challenge makes the next MODE go at
// once, carrying the digest computed from it; without an answer the same MODE is repeated after
// repeatMs. The exchange also ends on an error reply, a failed send or receive, a closed window,
// or when a limit on silent sends or challenges is reached.
LoaderResult BoardLoader::ucmdMode(std::uint32_t operation)
{
    QByteArray digest(digestSize, '\0');
    int challenges = 0;
    int challengesAnswered = 0; // with a digest: the board's answer to the latest MODE
    // Sends since the latest MODE was answered: a stray datagram proves no board.
    int silentSends = 0;
    bool answered = false;
    link_.clearCounts();
    QHash<std::uint8_t, qint64> sentAt; // the MODEs of this exchange, by sequence
    qint64 lastSentAt = 0;
    // Answers to a MODE after which another one went: how many, and the
    // slowest answer of the exchange. A board that answers late gets that
    // long before the next MODE, so its answer to the latest one can come.
    int lateAnswers = 0;
    qint64 slowestAnswer = 0;
    // Twice the slowest answer, kept between one and three times modeRepeatMs. If modeRepeatMs
    // were 500, a slowest answer of 100 ms would give 500, one of 400 ms 800, and one of 1000 ms
    // 1500.
    const auto repeatMs = [&] {
        return int(std::clamp<qint64>(2 * slowestAnswer, timings_.modeRepeatMs, 3 * timings_.modeRepeatMs));
    };
    const auto noAnswer = [&] {
        if (lateAnswers == 0)
            return LoaderResult::failure(
                LoaderError::NoAnswer, QStringLiteral("\nERROR: no answer from %1:%2 to %3 MODE requests\n\n")
                                           .arg(state_.ipText)
                                           .arg(state_.port)
                                           .arg(silentSends));
        return LoaderResult::failure(
            LoaderError::LateAnswers,
            QStringLiteral("\nERROR: no answer in time from %1:%2 to %3 MODE requests: the answers came only "
                           "late, up to %4 ms after their MODE\n\n")
                .arg(state_.ipText)
                .arg(state_.port)
                .arg(sentAt.size())
                .arg(slowestAnswer));
    };
    bool sendNow = true;
    while (true) {
        if (!view_.isOpen())
            return escaped();
        if (silentSends >= timings_.modeSilentSends)
            return noAnswer();
        if (sendNow || roundTrips_.now() - lastSentAt >= repeatMs()) {
            const LoaderResult sent =
                link_.ucmdSend(MODE, std::uint32_t(state_.memory), 0, operation, digest);
            if (!sent.ok())
                return sent;
            lastSentAt = roundTrips_.now();
            // Sequence numbers are eight bits wide, so after 256 sends a number returns; the
            // insert then replaces the old send time with the new one.
            sentAt.insert(link_.txSeq(), lastSentAt);
            sendNow = false;
            // The MODE that answers a challenge starts the count again at 0, because the board has
            // just shown it is there; a mere repeat adds one.
            silentSends = answered ? 0 : silentSends + 1;
            answered = false;
            link_.ucmdProgress(0, 0, 0);
        }
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Nothing) {
            // Sleeps until the next MODE is due, but no longer than one slice, so that a closed
            // window is noticed in between. The lower bound of 0 covers a repeat that is already
            // due.
            link_.waitReadable(int(
                std::clamp<qint64>(lastSentAt + repeatMs() - roundTrips_.now(), 0, timings_.waitSliceMs)));
            continue;
        }
        link_.ucmdProgress(0, 0, 0);
        const UcmdPacket& reply = received.packet;
        // An answer to any MODE of this exchange counts; others are stale.
        // The own error replies of WRITE and ERASE answer those alone: one
        // that comes late from an earlier step, with a number a MODE now
        // carries, is stale too.
        const auto sent = sentAt.constFind(reply.seq);
        if (sent == sentAt.cend() || reply.opcode == WRERR || reply.opcode == ERAERR)
            continue;
        if (const auto error = ucmdCheckReply(reply))
            return LoaderResult::failure(LoaderError::ErrorReply, *error);
        if (reply.opcode != PSWERR && reply.opcode != MODOK)
            continue;
        // The time runs from the MODE this reply answers, not from the latest one. If modeRepeatMs
        // were 500, with MODEs sent at 0 and 500 and the first answered at 600, the answer took
        // 600 ms and counts as late, and the next wait becomes 1200 ms.
        roundTrips_.exchangeAnswered(sent.value());
        slowestAnswer = qMax(slowestAnswer, roundTrips_.now() - sent.value());
        const bool latest = reply.seq == link_.txSeq();
        if (!latest)
            ++lateAnswers;
        // A PSWERR too short to hold a whole challenge matches neither branch and is dropped,
        // leaving the repeat timer to send the next MODE.
        if (reply.opcode == PSWERR && reply.payload.size() >= digestSize) {
            // Late challenges count towards this limit too. If none was answered, the board was
            // never sent a digest, so the failure is reported as missing or late answers rather
            // than as a refused login.
            if (challenges >= timings_.modeChallenges)
                return challengesAnswered == 0
                           ? noAnswer()
                           : LoaderResult::failure(LoaderError::LoginRefused,
                                                   QStringLiteral("\nERROR: UCMD packet user:name\n\n"));
            ++challenges;
            // The board may have challenged a later MODE anew: only the
            // challenge of the latest one is answered.
            if (!latest)
                continue;
            answered = true;
            ++challengesAnswered;
            QCryptographicHash md5(QCryptographicHash::Md5);
            // Only the first digestSize bytes are the challenge; further payload must stay out of
            // the digest. The order matters as well: challenge first, then login.
            md5.addData(reply.payload.left(digestSize));
            md5.addData(state_.login);
            digest = md5.result();
            sendNow = true;
        } else if (reply.opcode == MODOK) {
            // A MODOK is accepted for any MODE of this exchange, not just the latest. Its values
            // replace those of the previous step, so later code works with the area reported last.
            state_.flashStart = reply.addr;
            state_.flashBlock = reply.param1;
            state_.flashEnd = reply.param2;
            if (operation == ModeReset)
                drainResetReplies();
            log_.write(QStringLiteral("\n"));
            return LoaderResult::success();
        }
    }
}

// Collects the replies that still arrive after the reset was confirmed, until enough MODOKs have
// come or the time is up. Sequence numbers are not compared, and a failed receive is handled like
// silence, since the result of the reset is already settled.
void BoardLoader::drainResetReplies()
{
    const qint64 start = clock_.now();
    int replies = 0;
    while (clock_.now() - start < timings_.resetDrainMs && replies < timings_.resetDrainReplies) {
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind != UcmdLink::Received::Datagram) {
            link_.waitReadable(qMin(timings_.waitSliceMs, remaining(start, timings_.resetDrainMs)));
            continue;
        }
        link_.ucmdProgress(0, 0, 0);
        if (received.packet.opcode == MODOK)
            ++replies;
    }
}

// A deadline that has passed gives 0 rather than a negative wait.
int BoardLoader::remaining(qint64 since, int limitMs) const
{
    return int(qMax<qint64>(0, since + limitMs - clock_.now()));
}

LoaderResult BoardLoader::checkImageFits() const
{
    // The sum is taken in 64 bits because it could wrap in 32: a start of FFFF0000 plus 20000
    // bytes (hexadecimal) would become 10000 and seem to fit.
    if (std::uint64_t(state_.flashStart) + std::uint64_t(state_.imageSize) < state_.flashEnd)
        return LoaderResult::success();
    return LoaderResult::failure(LoaderError::ImageTooLarge,
                                 QString::asprintf("\nERROR: file size (%i/%i)\n\n", state_.imageSize,
                                                   int(state_.flashEnd - state_.flashStart)));
}

LoaderResult BoardLoader::checkEraseArea() const
{
    // An end below the start is refused as well: the unsigned 64-bit difference wraps to a huge
    // number, far above the buffer size.
    if (std::uint64_t(state_.flashEnd) - state_.flashStart <= std::uint64_t(imageBufferSize))
        return LoaderResult::success();
    return LoaderResult::failure(
        LoaderError::EraseRefused,
        QString::asprintf("\nERROR: UCMD erase area (%08X..%08X) is larger than the image buffer\n\n",
                          state_.flashStart, state_.flashEnd));
}

// Erases one address at a time: the board's ERAOK says how many bytes it erased, and that sets the
// next address. Until then the same ERASE is repeated every eraseRepeatMs.
LoaderResult BoardLoader::ucmdEraseLoop()
{
    // Kept in 64 bits so that a step at the top of the address range ends the loop: FFFF0000 plus
    // 10000 (hexadecimal) goes past any flashEnd, where 32 bits would wrap to 0 and erase from
    // there.
    std::uint64_t current = state_.flashStart;
    QHash<std::uint8_t, qint64> sentAt; // the ERASE requests for the current address, by sequence
    qint64 lastSentAt = 0;
    qint64 progressAt = clock_.now();
    bool sendNow = true;
    while (current < state_.flashEnd) {
        const auto address = std::uint32_t(current);
        if (!view_.isOpen())
            return escaped();
        // Only an accepted ERAOK moves progressAt, so repeating the request does not extend this
        // limit.
        if (clock_.now() - progressAt > timings_.eraseStallMs)
            return LoaderResult::failure(
                LoaderError::EraseStalled,
                QString::asprintf("\nERROR: erase at (%08X) made no progress for %i s\n\n", address,
                                  timings_.eraseStallMs / 1000));
        if (sendNow || clock_.now() - lastSentAt >= timings_.eraseRepeatMs) {
            const LoaderResult sent = link_.ucmdSend(ERASE, address, 0, 0);
            if (!sent.ok())
                return sent;
            lastSentAt = clock_.now();
            sentAt.insert(link_.txSeq(), lastSentAt);
            sendNow = false;
            link_.ucmdProgress(address, address, state_.flashEnd);
        }
        const UcmdLink::Received received = link_.ucmdRecv();
        if (received.kind == UcmdLink::Received::Failed)
            return received.failure;
        if (received.kind == UcmdLink::Received::Nothing) {
            // Wakes for whichever comes first: the slice, the repeat or the stall limit. The extra
            // millisecond matches the strict comparison above: with a limit of 1000 the run ends
            // at 1001, and without it the wait at exactly 1000 would be 0 and the loop would turn
            // without sleeping.
            link_.waitReadable(std::min({timings_.waitSliceMs, remaining(lastSentAt, timings_.eraseRepeatMs),
                                         remaining(progressAt, timings_.eraseStallMs + 1)}));
            continue;
        }
        const UcmdPacket& reply = received.packet;
        // The table holds every repeat for the current address, so an answer to any of them will
        // do; replies with other numbers are passed over.
        if (const auto sent = sentAt.constFind(reply.seq); sent != sentAt.cend()) {
            if (const auto error = ucmdCheckReply(reply))
                return LoaderResult::failure(LoaderError::ErrorReply, *error);
            if (reply.opcode == ERAOK && reply.addr == address) {
                roundTrips_.exchangeAnswered(sent.value());
                // A step of 0 would leave the address unchanged while progressAt restarted, so the
                // loop could go on without end.
                if (reply.param1 == 0)
                    return LoaderResult::failure(
                        LoaderError::EraseStalled,
                        QString::asprintf("\nERROR: erase at (%08X) reports 0 bytes erased\n\n", address));
                // Steps below the block the loader writes would take an exchange per
                // byte. The board reports its step only once it has erased it.
                if (reply.param1 < std::uint32_t(blockSize))
                    return LoaderResult::failure(
                        LoaderError::EraseStepRefused,
                        QString::asprintf("\nERROR: UCMD erase step of %u bytes at (%08X) refused after the "
                                          "board erased it: the flash is partly erased, upgrade the board "
                                          "again\n\n",
                                          reply.param1, address));
                current += reply.param1;
                // Forgetting the old numbers keeps a second ERAOK for the finished address from
                // being taken as an answer to the next one. The address comparison above guards
                // the same rule once numbers come round again.
                sentAt.clear();
                sendNow = true;
                progressAt = clock_.now();
            }
        }
        link_.ucmdProgress(std::uint32_t(current), std::uint32_t(current), state_.flashEnd);
    }
    log_.write(QStringLiteral("\n"));
    return LoaderResult::success();
}

} // namespace rz::ucmd
