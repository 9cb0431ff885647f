/*
 * Sends one command to a chosen module and shows what comes back until the answer ends or the
 * operator stops it. One button is both Start and Stop, told apart by stopCaption_. The answer
 * comes through the worker of onlineCommandsThread or, with onlineCommandsOverTelnet set, without
 * it. The end is noticed in onlineCommandsRead or, when the memo changes, in m1Change; either one
 * sends a line end, stops the worker and turns the caption back, and the echo is read off
 * afterwards.
 */
#include "monitor/commandspage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "monitor/lostlinkroad.h"
#include "monitor/monitorlabels.h"
#include "monitor/monitormemo.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace rz
{

CommandsPage::CommandsPage(MonitorHost& host, QWidget* parent)
    : StreamPage(host, "pCommands", parent), onlineCommandsThread(host.link(), this)
{
    memo_ = new MonitorMemo("m1", this);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    memo_->setFont(font);
    lbCommand_ = control<QLabel>("lbCommand", this, QStringLiteral("Command :"));
    edCommand_ = control<QLineEdit>("edCommand", this);
    holdGatewayText(edCommand_);
    lbCmdModule_ = control<QLabel>("lbCmdModule", this, QStringLiteral("Module no. :"));
    seModule_ = control<SpinEdit>("seModule", this);
    seModule_->setRange(0, 31);
    seModule_->setValue(0);
    seModule_->setDigitsOnly(true);
    sbCommandsStart_ = control<QPushButton>("sbCommandsStart", this, QStringLiteral("Start"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbCommand_, 0, 0);
    grid->addWidget(edCommand_, 0, 1);
    grid->addWidget(lbCmdModule_, 0, 2);
    grid->addWidget(seModule_, 0, 3);
    grid->addWidget(sbCommandsStart_, 0, 4);
    grid->addWidget(memo_, 1, 0, 1, 5);
    grid->setRowStretch(1, 1);

    connect(sbCommandsStart_, &QPushButton::clicked, this, &CommandsPage::sbCommandsStartClick);
    connect(memo_, &MonitorMemo::linesChanged, this, &CommandsPage::m1Change);
    connect(onlineCommandsThread.worker(), &LinkWorker::output, this, &CommandsPage::onlineCommandsRead);
    endOnLostLink(onlineCommandsThread, host_, this);
    // The generation test keeps the late end of an earlier run from clearing a slot that has been
    // started again since. The caption is not touched here.
    connect(onlineCommandsThread.worker(), &LinkWorker::runEnded, this, [this](quint64 generation) {
        if (onlineCommandsThread.accepts(generation))
            onlineCommandsThread.clear();
    });
}

void CommandsPage::clearConsole()
{
    // Holds m1Change back while the memo is emptied; the former value returns when the function is
    // left.
    const QScopedValueRollback guard(consoleClearing_, true);
    memo_->clearLines();
}

void CommandsPage::setStopCaption(bool stop)
{
    stopCaption_ = stop;
    sbCommandsStart_->setText(toUi(stop ? labelOrDefault(153, "Stop") : labelOrDefault(152, "Start")));
}

void CommandsPage::sbCommandsStartClick()
{
    // A command the gateway could not be given is refused before anything is sent.
    if (!stopCaption_ && !gatewayTextsFit({edCommand_}))
        return;
    // Stop needs the link as much as Start does, because it has to send a line end.
    if (!host_.connectLink())
        return;
    if (!stopCaption_) {
        // Module 3 with the text ATI gives at&g3=ATI followed by a carriage return.
        const QByteArray command =
            "at&g" + QByteArray::number(seModule_->value()) + "=" + fromUi(edCommand_->text()) + "\r";
        // One line, within what the gateway takes.
        if (command.size() > maxCommand || command.left(command.size() - 1).contains('\r') ||
            command.contains('\n')) {
            // The search for a carriage return leaves out the last byte, which is the one added
            // above. One inside the typed text is refused here, as is a line feed or a command
            // longer than maxCommand, its final return included.
            host_.msgBox(label(monitorlabel::CommandInvalid), label(47), mb::Ok | mb::IconError);
            return;
        }
        // m1Change tests the whole memo text, so a result line left from the previous command
        // would end the new one at its first output.
        clearConsole();
        host_.setLoadSaveEnabled(false, false);
        if (!written(command)) {
            communicationFailed();
            return;
        }
        // Over Telnet no worker is started; the flag tells a later Stop which way the answer is
        // coming.
        if (overTelnet())
            onlineCommandsOverTelnet = true;
        else
            onlineCommandsThread.start(OnlineCommandsWorker::priorityFor(link().record().linkType));
        // The caption changes after the write has succeeded, so a refused or failed command leaves
        // the button at Start.
        setStopCaption(true);
        return;
    }
    if (!written("\r\n")) {
        communicationFailed();
        return;
    }
    // While the worker is still running, neither branch applies and the caption stays at Stop. The
    // worker reads on, and the end it finds turns the caption back through onlineCommandsRead or
    // m1Change.
    if (onlineCommandsOverTelnet) {
        onlineCommandsOverTelnet = false;
        const QByteArray rest = link().commReadTimeout(128, 0.01);
        if (!rest.isEmpty())
            memo_->addLine(rest);
        setStopCaption(false);
        // The module's answer still comes, and nobody shows it now: it is
        // no later command's answer.
        link().readOffAnswer();
    } else if (!onlineCommandsThread.isSet()) {
        // The command ended while the line end waited for the link: nobody
        // reads its echo.
        readOffLineEnd();
    }
    host_.setLoadSaveEnabled(true, false);
}

void CommandsPage::readOffLineEnd()
{
    // The gateway's echo of the line end that ended the command is no later
    // command's answer.
    link().readOffRest(RestReadOff{});
}

void CommandsPage::onlineCommandsRead(quint64 generation, const QByteArray& read)
{
    if (!onlineCommandsThread.accepts(generation))
        return;
    // A read of "\r\nOK\r\n" loses its first two bytes here and its last two below, so the memo
    // gets the line OK.
    QByteArray text = read.startsWith("\r\n") ? read.mid(2) : read;
    // Tested before the text goes to the memo, because adding a line can run m1Change before
    // addLine returns, and m1Change needs the result.
    const bool endsHere = holdsOk(text);
    {
        // An end the memo sees first leaves its echo to this end's read-off:
        // the second line end goes out before the link reads off.
        const QScopedValueRollback endFollows(readerEndFollows_, endsHere);
        if (text.endsWith("\r\n")) {
            const QByteArray line = text.left(text.size() - 2);
            if (!line.isEmpty())
                memo_->addLine(line);
        } else {
            memo_->addLine(text);
        }
    }
    if (!endsHere)
        return;
    // The reader's own end test, after the memo's (which may have ended the
    // command already).
    if (!written("\r\n")) {
        communicationFailed();
        return;
    }
    // If m1Change has already ended the command, stop finds the slot null and does nothing. The
    // read-off below then follows both line ends.
    onlineCommandsThread.stop();
    setStopCaption(false);
    readOffLineEnd();
}

void CommandsPage::m1Change()
{
    if (consoleClearing_)
        return;
    // Over Telnet there is no worker to call onlineCommandsRead, so the end of the answer has to
    // be noticed from the memo.
    const QByteArray text = memo_->text();
    if (!holdsResultLine(text))
        return;
    if (!written("\r\n")) {
        communicationFailed();
        return;
    }
    onlineCommandsThread.stop();
    onlineCommandsOverTelnet = false;
    host_.setLoadSaveEnabled(true, false);
    setStopCaption(false);
    // Outside onlineCommandsRead, or when that read held no end of its own, no other read-off
    // follows, so it is done here.
    if (!readerEndFollows_)
        readOffLineEnd();
}

// Resets the page's running state without sending a line end, unlike the Stop button, so it does
// not need the link to accept a write.
void CommandsPage::stopActivity()
{
    onlineCommandsThread.stop();
    onlineCommandsOverTelnet = false;
    setStopCaption(false);
}

void CommandsPage::enterTopic()
{
    show();
    repaint();
    edCommand_->clear();
    clearConsole();
    // Entering the page opens no link; that is left to Start. On an open link the answer to this
    // "at" is taken and dropped, so it does not end up in the console.
    if (link().record().connected) {
        QByteArray answer;
        link().sendCommand("at\r\n", answer, 4096);
        link().pause(100);
    }
}

bool CommandsPage::leaveTopic()
{
    // With the caption at Stop this call takes the Stop branch. Leaving is allowed whatever comes
    // of it.
    if (stopCaption_)
        sbCommandsStartClick();
    return true;
}

void CommandsPage::applyLabels(const Labels& labels)
{
    // Labels can change while a command runs, so the caption follows the current state.
    if (!stopCaption_)
        sbCommandsStart_->setText(uiLabel(labels, 152, QStringLiteral("Start")));
    else
        sbCommandsStart_->setText(uiLabel(labels, 153, QStringLiteral("Stop")));
    lbCommand_->setText(uiLabel(labels, 687, QStringLiteral("Command :")));
    lbCmdModule_->setText(uiLabel(labels, 688, QStringLiteral("Module number :")));
}

} // namespace rz
