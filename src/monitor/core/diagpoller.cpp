#include "monitor/core/diagpoller.h"

#include "link/link.h"
#include "link/okanswer.h"

namespace rz
{

namespace
{
constexpr int kAnswerSize = 4096;
}

DiagPoller::DiagPoller(Link& link, QObject* owner) : LinkWorker(link, owner)
{
    qRegisterMetaType<diag::PriPanel>();
    qRegisterMetaType<diag::VoipPanel>();
    qRegisterMetaType<diag::GsmPanel>();
}

bool DiagPoller::press(int code, int tab)
{
    if (code < diag::firstButtonCode || code > diag::lastButtonCode || tab < 0 || tab >= diag::tabCount)
        return false;
    int none = 0;
    return pending_.compare_exchange_strong(none, code | (tab << 8));
}

bool DiagPoller::step()
{
    // A link the far end ended takes the lost-link road at once.
    if (linkGone())
        return false;
    const int earlier = failCount_++;
    if (earlier >= maxEarlyPasses) {
        if (!stopAsked())
            emit gaveUp(generation());
        return false;
    }
    if (!topicChosen_)
        return false;
    sendPending();
    if (stopAsked())
        return false;
    if (shownTab_ == diag::priTab && !pollPri())
        return !linkGone();
    if (shownTab_ == diag::voipTab && !pollVoip())
        return !linkGone();
    if (const int tab = shownTab_; tab >= diag::firstBoardTab && !pollGsm(tab - diag::firstBoardTab))
        return !linkGone();
    failCount_ = 0;
    return true;
}

void DiagPoller::sendPending()
{
    int pending = pending_;
    if (pending == 0)
        return;
    // The command goes to the board or module of the tab it was pressed on.
    if (const auto command = diag::buttonCommand(pending & 0xff, pending >> 8); command && !stopAsked()) {
        QByteArray answer;
        link().sendCommand(command->text, answer, command->answerSize);
    }
    link().pause(commandPauseMs);
    // A command dropped meanwhile (or dropped and pressed anew) stays as it is.
    pending_.compare_exchange_strong(pending, 0);
}

bool DiagPoller::query(const QByteArray& command)
{
    if (stopAsked() || link().commWrite(command) < command.size())
        return false;
    if (link().record().linkType == LinkModem)
        link().pause(modemPauseMs);
    return true;
}

bool DiagPoller::pollPri()
{
    const Link::Hold hold(link());
    QByteArray answer;
    if (!hold || !query("AT&SPR\r\n"))
        return false;
    link().pause(priAnswerPauseMs);
    answer = link().readAnswer(kAnswerSize);
    const auto panel = diag::readPriAnswer(answer);
    if (!panel || stopAsked())
        return false;
    emit priRead(generation(), *panel);
    return true;
}

bool DiagPoller::pollVoip()
{
    const Link::Hold hold(link());
    QByteArray answer;
    if (!hold || stopAsked())
        return false;
    link().sendCommand("AT&SVI\r\n", answer, kAnswerSize);
    const auto panel = diag::readVoipAnswer(answer);
    if (!panel || stopAsked())
        return false;
    emit voipRead(generation(), *panel);
    return true;
}

bool DiagPoller::pollGsm(int board)
{
    const Link::Hold hold(link());
    if (!hold)
        return false;
    diag::GsmAnswers a;
    if (!query("AT&V0\r\n"))
        return false;
    a.v0 = link().readAnswer(kAnswerSize);
    if (!holdsOkLine(a.v0) || !query("AT&V9\r\n"))
        return false;
    a.v9 = link().readAnswer(kAnswerSize);
    if (!holdsOk(a.v9) || stopAsked())
        return false;
    QByteArray scratch;
    a.board = link().sendCommand(diag::boardQuery(board), scratch, kAnswerSize);
    if (a.board.isEmpty() || stopAsked())
        return false;
    link().sendCommand(diag::moduleQuery(2 * board), a.moduleA, kAnswerSize);
    if (!holdsOk(a.moduleA) || stopAsked())
        return false;
    link().sendCommand(diag::moduleQuery(2 * board + 1), a.moduleB, kAnswerSize);
    const auto panel = diag::readGsmAnswers(board, a);
    if (!panel || stopAsked())
        return false;
    emit gsmRead(generation(), *panel);
    return panel->modules.has_value();
}

} // namespace rz
