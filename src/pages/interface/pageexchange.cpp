#include "pages/interface/pageexchange.h"

#include "link/commlog.h"
#include "link/link.h"
#include "link/login.h"
#include "link/okanswer.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/waits.h"

namespace rz
{

namespace
{

const QByteArray kIncorrectLogin = "System settings - Incorrect login\n";
// How long a gateway restarting behind its serial console is waited for.
const int kSerialRestartMs = 10000;

} // namespace

// Each failure gives its line, also one the run already holds; only a
// retried command keeps its line once (sendWithRetry).
void PageExchange::appendError(const QByteArray& line)
{
    host_.params().sectionErrors += line;
}

void PageExchange::showOnProgressLine(const QByteArray& command)
{
    QByteArray line = command;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    host_.showProgress(maskSecretRegisters(line));
}

bool PageExchange::listing(const QByteArray& command, const QByteArray& errorLine, bool onProgressLine)
{
    Link& link = host_.link();
    if (onProgressLine)
        showOnProgressLine(command);
    answer_.clear();
    if (link.commWrite(command) < command.size()) {
        appendError(errorLine);
        return false;
    }
    sleepProcessing(10);
    answer_ = link.readAnswer(listingSize);
    if (!isOkAnswer(answer_)) {
        appendError(errorLine);
        return false;
    }
    return true;
}

bool PageExchange::writeAndRead(const QByteArray& command, bool secret)
{
    Link& link = host_.link();
    answer_.clear();
    const bool written = link.commWrite(command, secret) >= command.size();
    showOnProgressLine(command);
    if (!written)
        return false;
    sleepProcessing(10);
    answer_ = link.readAnswer(answerSize);
    return true;
}

bool PageExchange::send(const QByteArray& command, const FailureLines& lines, Progress progress, int size)
{
    Link& link = host_.link();
    if (progress == Progress::Shown)
        showOnProgressLine(command);
    answer_.clear();
    const bool written = link.commWrite(command) >= command.size();
    if (!written && !lines.shortWrite.isEmpty())
        appendError(lines.shortWrite);
    sleepProcessing(10);
    answer_ = link.readAnswer(size);
    const bool ok = isOkAnswer(answer_);
    if (!ok && !lines.noOk.isEmpty())
        appendError(lines.noOk);
    return written && ok;
}

bool PageExchange::inlineCommand(const QByteArray& command, const QByteArray& errorLine, bool secret)
{
    // A command that did not go out whole gets no answer worth waiting for.
    if (!writeAndRead(command, secret) || !isOkAnswer(answer_)) {
        appendError(errorLine);
        return false;
    }
    return true;
}

bool PageExchange::retried(const QByteArray& command, const QByteArray& errorLine, bool secret)
{
    Link& link = host_.link();
    QByteArray& errors = host_.params().sectionErrors;
    return link.sendWithRetry(command, answer_, answerSize, errors, errorLine, secret);
}

void PageExchange::handOnAnswer(QByteArray& cache) const
{
    cache = host_.loadProgressShown() ? answer_ : QByteArray();
}

bool PageExchange::logInAfterRestart()
{
    // The serial console is away while the gateway boots and takes neither
    // a login nor a command: wait until it is back.
    QByteArray received = answer_;
    if (host_.link().record().linkType == LinkSerial)
        readUntilInitDone(host_.link(), received, kSerialRestartMs);
    if (host_.loginAgain(received))
        return true;
    appendError(kIncorrectLogin);
    return false;
}

} // namespace rz
