/*
 * Carries out a change of topic as one pass: clear the title, run the prologue work, leave and
 * hide the other topics in the order of topicSteps, then title and enter the chosen one. The work
 * itself is registered beforehand as callables, keyed by topic label. run() guards the pass with
 * running_ and repeats it for a request held meanwhile, while wouldEndWork() puts its question to
 * the same registrations without running them.
 */
#include "shell/topicnavigator.h"

#include "shell/pagearea.h"
#include "shell/topics.h"
#include "windows/shellstate.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <utility>

namespace rz
{

TopicNavigator::TopicNavigator(ShellState& state, QLabel* title, PageArea* pages,
                               std::function<quint64()> linkGeneration)
    : state_(state), title_(title), pages_(pages), linkGeneration_(std::move(linkGeneration))
{
}

void TopicNavigator::setEnterWork(int topicLabel, EnterWork work)
{
    // A second call for the same topic replaces its entry work, whereas leave work and prologues
    // add up.
    enterWork_.insert(topicLabel, std::move(work));
}

void TopicNavigator::addLeaveWork(int topicLabel, LeaveWork work, EndsWork endsWork)
{
    leaveWork_[topicLabel].append({std::move(work), std::move(endsWork)});
}

void TopicNavigator::addPrologue(std::function<void()> work, EndsWork endsWork)
{
    prologue_.append({std::move(work), std::move(endsWork)});
}

bool TopicNavigator::wouldEndWork(int chosenLabel) const
{
    // Prologues are asked before the comparison with front_, because switchTo() runs them even
    // when the topic in front is chosen again.
    for (const Prologue& prologue : prologue_)
        if (prologue.endsWork())
            return true;
    if (chosenLabel == front_)
        return false;
    if (const auto front = leaveWork_.constFind(front_); front != leaveWork_.constEnd())
        for (const Leave& leave : front.value())
            if (leave.endsWork())
                return true;
    return false;
}

TopicNavigator::Switch TopicNavigator::run(int chosenLabel, WhileRunning whileRunning)
{
    if (running_) {
        if (whileRunning == WhileRunning::Decline)
            return Switch::Declined;
        held_ = Held{chosenLabel, linkGeneration_()};
        return Switch::Held;
    }
    bool dropped = false;
    // The guard in the body ends before takeHeld() runs, so running_ is back to false between two
    // passes. If 24 is asked while 20 is being entered, the loop runs 20 and then 24.
    for (std::optional<int> next = chosenLabel; next; next = takeHeld(dropped)) {
        const QScopedValueRollback running(running_, true);
        switchTo(*next);
    }
    return dropped ? Switch::MadeHeldDropped : Switch::Made;
}

std::optional<int> TopicNavigator::takeHeld(bool& dropped)
{
    // Emptied before the check, so a request is taken once, whether it then runs or is dropped.
    const std::optional<Held> held = std::exchange(held_, std::nullopt);
    if (!held)
        return std::nullopt;
    dropped = held->dropped || held->link != linkGeneration_();
    return dropped ? std::nullopt : std::optional<int>(held->chosenLabel);
}

void TopicNavigator::switchTo(int chosenLabel)
{
    title_->clear();
    state_.currentTopic = -1;
    for (const Prologue& prologue : prologue_)
        prologue.work();
    // Without a selection the pass ends here: the pages stay as they are and front_ keeps its
    // value.
    if (chosenLabel == noSelection)
        return;

    // Every topic left is left first, in the order of the table, and its
    // page hidden: none of their streams still uses the link while the
    // chosen topic talks to the gateway, and meanwhile (the window takes
    // input) the chosen page is the only one on show. A failed leave step
    // ends the switch there.
    const TopicStep* chosen = nullptr;
    for (const TopicStep& step : topicSteps) {
        if (step.topicLabel == chosenLabel) {
            chosen = &step;
            continue;
        }
        for (const Leave& leave : leaveWork_.value(step.topicLabel))
            if (!leave.work())
                return;
        if (step.page)
            pages_->page(step.topicLabel)->hide();
    }
    // Set before the entry work, so that wouldEndWork() asked during a waiting entry already
    // compares with the new topic. A failed leave step returns earlier and front_ keeps the former
    // topic.
    front_ = chosen ? chosen->topicLabel : noSelection;
    if (!chosen)
        return;
    if (chosen->titleLabel > 0) {
        title_->setText(plainCaption(uiLabel(state_.labels, chosen->titleLabel)));
        state_.currentTopic = chosen->titleLabel;
        if (chosen->paintTitleAtOnce)
            title_->repaint();
    }
    Entry entry = Entry::ShowPage;
    if (const auto work = enterWork_.constFind(chosen->topicLabel); work != enterWork_.constEnd())
        entry = (*work)();
    if (entry == Entry::ShowPage && chosen->page)
        pages_->page(chosen->topicLabel)->show();
}

} // namespace rz
