#include "monitor/core/diagpoller.h"

#include "link/link.h"
#include "link/okanswer.h"

#include <QElapsedTimer>

namespace rz
{

namespace
{
// A command's pause before its answer is read, as the link's own commands
// make it.
constexpr int kCommandAnswerPauseMs = 100;
} // namespace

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
    if (const auto command = diag::buttonCommand(pending & 0xff, pending >> 8); command && !stopAsked())
        ask(command->text, kCommandAnswerPauseMs, command->answerSize);
    link().pause(commandPauseMs);
    // A command dropped meanwhile (or dropped and pressed anew) stays as it is.
    pending_.compare_exchange_strong(pending, 0);
}

std::optional<QByteArray> DiagPoller::ask(const QByteArray& command, int pauseMs, int size)
{
    const Link::Hold hold(link());
    if (!hold || stopAsked() || link().commWrite(command) < command.size())
        return std::nullopt;
    QElapsedTimer asked;
    asked.start();
    link().pause(pauseMs);
    QByteArray answer = link().readAnswer(size);
    // The poll stopped before the answer was in: it is nobody's now, and
    // the link reads it off before the next command.
    if (stopAsked() && !LinkAccess::isAnswerComplete(answer))
        link().readOffAnswer(qMax<qint64>(0, pauseMs - asked.elapsed()));
    return answer;
}

int DiagPoller::modemPause()
{
    return link().record().linkType == LinkModem ? modemPauseMs : 0;
}

bool DiagPoller::pollPri()
{
    const std::optional<QByteArray> answer = ask("AT&SPR\r\n", modemPause() + priAnswerPauseMs);
    if (!answer)
        return false;
    const auto panel = diag::readPriAnswer(*answer);
    if (!panel || stopAsked())
        return false;
    emit priRead(generation(), *panel);
    return true;
}

bool DiagPoller::pollVoip()
{
    const std::optional<QByteArray> answer = ask("AT&SVI\r\n", kCommandAnswerPauseMs);
    if (!answer)
        return false;
    const auto panel = diag::readVoipAnswer(*answer);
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
    const std::optional<QByteArray> v0 = ask("AT&V0\r\n", modemPause());
    if (!v0 || !holdsOkLine(*v0))
        return false;
    a.v0 = *v0;
    const std::optional<QByteArray> v9 = ask("AT&V9\r\n", modemPause());
    if (!v9 || !holdsOk(*v9) || stopAsked())
        return false;
    a.v9 = *v9;
    const std::optional<QByteArray> boardAnswer = ask(diag::boardQuery(board), kCommandAnswerPauseMs);
    if (!boardAnswer || !isOkAnswer(*boardAnswer) || stopAsked())
        return false;
    a.board = *boardAnswer;
    a.moduleA = ask(diag::moduleQuery(2 * board), kCommandAnswerPauseMs).value_or(QByteArray());
    if (!holdsOk(a.moduleA) || stopAsked())
        return false;
    a.moduleB = ask(diag::moduleQuery(2 * board + 1), kCommandAnswerPauseMs).value_or(QByteArray());
    const auto panel = diag::readGsmAnswers(board, a);
    if (!panel || stopAsked())
        return false;
    emit gsmRead(generation(), *panel);
    return panel->modules.has_value();
}

} // namespace rz
