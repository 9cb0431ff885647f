/*
 * Restarts the gateway or resets its parameters over the open link, with the main window disabled
 * behind a small wait window. Both runs connect, ask, block the windows and send their commands,
 * then choose by link type how to wait: close, wait a fixed time and reconnect, or keep the link
 * open and listen for the boot text. A command that was not sent ends in fail(), a run that got
 * through its wait ends in finish(). The keep-alive is held from before the first command until
 * the run returns.
 */
#include "shell/resettopics.h"

#include "link/link.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "shell/topics.h"
#include "windows/msgbox.h"
#include "windows/resetwait.h"

#include <QCoreApplication>
#include <QLabel>

namespace rz
{

namespace
{
const char kGatewayResetLine[] = "Gateway is restarting ... wait please ...";
const char kFactoryResetLine[] = "Gateway is reseting ... please wait ...";

// A template of the reset window: its first "%d" takes the step, its second
// the number of steps; nothing else in it is interpreted.
QByteArray progressLine(const QByteArray& pattern, int step, int steps)
{
    QByteArray line = pattern;
    qsizetype from = 0;
    for (const int value : {step, steps}) {
        const qsizetype at = line.indexOf("%d", from);
        if (at < 0)
            break;
        const QByteArray number = QByteArray::number(value);
        line.replace(at, 2, number);
        // The search goes on behind the inserted number. With "%d/%d", step 3 of 150, the line
        // becomes "3/%d", from is 1, and the second pass gives "3/150".
        from = at + number.size();
    }
    return line;
}

void processEvents()
{
    QCoreApplication::processEvents();
}

// Keeps the keep-alive quiet while the gateway restarts.
class KeepAliveHold
{
  public:
    // Bound to the scope, so that each early return of a reset also lets the keep-alive go again.
    explicit KeepAliveHold(ConnectCommands& commands) : commands_(commands) { commands_.holdKeepAlive(true); }
    ~KeepAliveHold() { commands_.holdKeepAlive(false); }

  private:
    ConnectCommands& commands_;
};
} // namespace

ResetTopics::ResetTopics(Shell& shell, Link& link, ConnectCommands& commands)
    : shell_(shell), link_(link), commands_(commands)
{
}

void ResetTopics::install()
{
    TopicNavigator& navigator = shell_.mainWindow().navigator();
    navigator.setEnterWork(topicGatewayReset, [this] {
        gatewayReset();
        return TopicNavigator::Entry::KeepHidden;
    });
    navigator.setEnterWork(topicFactoryReset, [this] {
        factoryReset();
        return TopicNavigator::Entry::KeepHidden;
    });
}

QByteArray ResetTopics::text(int label, const char* builtIn) const
{
    return labelOrDefault(shell_.state().labels[label], builtIn);
}

bool ResetTopics::openLink()
{
    return commands_.connectLink(0);
}

bool ResetTopics::ask(int question)
{
    const Labels& labels = shell_.state().labels;
    return msgBox(labels[question], labels[54], mb::YesNo | mb::IconQuestion) == id::Yes;
}

void ResetTopics::block(int caption, const char* captionText, const QByteArray& line)
{
    ResetWait& window = *shell_.windows().resetWait;
    window.setWindowTitle(toUi(text(caption, captionText)));
    window.waitLabel()->setText(toUi(line));
    window.show();
    window.raise();
    window.activateWindow();
    window.repaint();
    shell_.mainWindow().repaint();
    // From here the user cannot start anything else in the main window, so each path after block()
    // has to reach unblock(), directly or through fail().
    shell_.mainWindow().setEnabled(false);
}

void ResetTopics::unblock()
{
    shell_.mainWindow().setEnabled(true);
    shell_.windows().resetWait->hide();
}

void ResetTopics::setLine(const QByteArray& line)
{
    shell_.windows().resetWait->waitLabel()->setText(toUi(line));
    shell_.windows().resetWait->waitLabel()->repaint();
}

bool ResetTopics::write(const QByteArray& command)
{
    // A count below the command's length means not sent, and the caller gives up the reset.
    return link_.commWrite(command) >= command.size();
}

void ResetTopics::bootWait()
{
    const QByteArray pattern = text(870, "Waiting when gateway will boot up %d/%d ... wait please ...");
    // Waits the full time without looking at the link: by default 150 steps of 200 ms, about 30
    // seconds. Each step sleeps first, so the counter first appears after one step.
    for (int step = 1; step <= bootWaitSteps; ++step) {
        sleepProcessing(bootWaitStepMs);
        setLine(progressLine(pattern, step, bootWaitSteps));
    }
}

bool ResetTopics::waitForBootMessage()
{
    // The boot message may be split over several reads: the whole text since the reset counts.
    QByteArray received;
    const qint64 start = secondsClock();
    // Returns as soon as the text is there; after bootMessageSeconds without it the result is
    // false, which finish() turns into a disconnect and the error message.
    while (secondsClock() - start < bootMessageSeconds) {
        received += link_.commRead(1024);
        sleepProcessing(100);
        if (received.contains("Init: OK"))
            return true;
    }
    return false;
}

void ResetTopics::finish(bool success, int successLabel)
{
    const Labels& labels = shell_.state().labels;
    if (success) {
        msgBox(labels[successLabel], labels[54], mb::Ok | mb::IconInformation);
        return;
    }
    // The link is given up before the box opens, so it does not stay open while the box waits for
    // the user. The caller must have called unblock() already.
    commands_.disconnectKeepingGateway();
    msgBox(labels[56], labelOrDefault(labels[47], "Error"), mb::Ok | mb::IconError);
}

// For a command that was not sent. Unlike finish() it lifts the block itself and leaves the link
// as it is.
void ResetTopics::fail()
{
    unblock();
    msgBox(shell_.state().labels[56], labelOrDefault(shell_.state().labels[47], "Error"),
           mb::Ok | mb::IconError);
}

void ResetTopics::gatewayReset()
{
    // The order matters: without a link the question is not asked, and a No returns before
    // anything is sent or blocked.
    if (!openLink() || !ask(55))
        return;
    KeepAliveHold hold(commands_);
    block(109, "Gateway restart", text(108, kGatewayResetLine));
    processEvents();
    if (!write("AT&BSYS=RESET\r\n")) {
        fail();
        return;
    }
    processEvents();
    bool success = false;
    const quint8 type = link_.record().linkType;
    // These two types lose their link on purpose and connect anew after the boot wait; the others
    // stay open, because the boot text arrives on that same link.
    if (type == LinkLan || type == LinkIsdnModem) {
        sleepProcessing(closeDelayMs);
        commands_.disconnectKeepingGateway();
        // Puts the window and its text up again after the disconnect. Blocking twice keeps no
        // count, so the one unblock() below is enough.
        block(109, "Gateway restart", text(108, kGatewayResetLine));
        bootWait();
        unblock();
        processEvents();
        success = commands_.reconnectToSameGateway();
    } else {
        const bool booted = waitForBootMessage();
        unblock();
        shell_.mainWindow().activateWindow();
        // The boot text alone is not enough: the link must also still count as connected after the
        // wait.
        success = booted && link_.record().connected;
    }
    finish(success, 57);
}

bool ResetTopics::sendFactoryReset()
{
    // One run: once a command gave up on the rest of an answer, the others
    // fail at once, and a row not sent ends the reset.
    const Link::CommandRun run(link_);
    // The answers to the deletions are not judged: a gateway refuses to
    // delete a row it does not hold, and the reset below clears it anyway.
    const QByteArray lcr = text(867, "Deleting LCR ... please wait ...");
    // Rows are sent from 0 but shown from 1: row 0 sends "AT%R0=" and then shows 1 of 64, row 63
    // shows 64 of 64. Each answer is read before the next command goes out.
    for (int row = 0; row < 64; ++row) {
        if (!write("AT%R" + QByteArray::number(row) + "=\r\n"))
            return false;
        link_.readAnswer(16);
        setLine(progressLine(lcr, row + 1, 64));
        processEvents();
    }
    const QByteArray autorouting = text(868, "Deleting CLIP routing table ... please wait ...");
    for (int row = 0; row < 96; ++row) {
        if (!write("AT%A" + QByteArray::number(row) + "=\r\n"))
            return false;
        link_.readAnswer(16);
        setLine(progressLine(autorouting, row + 1, 96));
        processEvents();
    }
    if (!write("AT%R00=1,0:00/24:00,1,0,\r\n"))
        return false;
    setLine(text(108, kFactoryResetLine));
    link_.readAnswer(256);
    // No answer is read here; the caller goes on to its wait for the restart, so true says only
    // that the command was sent.
    return write("AT&FRES\r\n");
}

void ResetTopics::factoryReset()
{
    if (!openLink() || !ask(58))
        return;
    KeepAliveHold hold(commands_);
    block(869, "Factory parameters reset", text(867, "Deleting LCR ... please wait ..."));
    processEvents();

    if (!sendFactoryReset()) {
        fail();
        return;
    }

    bool success = false;
    switch (link_.record().linkType) {
    case LinkLan:
        sleepProcessing(closeDelayMs);
        commands_.disconnectKeepingGateway();
        bootWait();
        // Here the reconnect runs while the main window is still blocked; gatewayReset() unblocks
        // first.
        success = commands_.reconnectToSameGateway();
        unblock();
        processEvents();
        break;
    case LinkIsdnModem:
        // Over an ISDN modem the run ends without a boot wait or reconnect. It skips finish() and
        // shows the success text itself, which here rests only on the commands having been sent.
        commands_.disconnectKeepingGateway();
        unblock();
        shell_.mainWindow().activateWindow();
        msgBox(shell_.state().labels[59], shell_.state().labels[54], mb::Ok | mb::IconInformation);
        return;
    default: {
        const bool booted = waitForBootMessage();
        unblock();
        shell_.mainWindow().activateWindow();
        success = booted && link_.record().connected;
        break;
    }
    }
    finish(success, 59);
}

} // namespace rz
