#include "shell/topicnavigator.h"

#include "shell/pagearea.h"
#include "shell/topics.h"
#include "windows/shellstate.h"

#include <QLabel>

namespace rz
{

TopicNavigator::TopicNavigator(ShellState& state, QLabel* title, PageArea* pages)
    : state_(state), title_(title), pages_(pages)
{
}

void TopicNavigator::setEnterWork(int topicLabel, EnterWork work)
{
    enterWork_.insert(topicLabel, std::move(work));
}

void TopicNavigator::addLeaveWork(int topicLabel, LeaveWork work)
{
    leaveWork_[topicLabel].append(std::move(work));
}

void TopicNavigator::addPrologue(std::function<void()> work)
{
    prologue_.append(std::move(work));
}

void TopicNavigator::run(int chosenLabel)
{
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);

    title_->clear();
    state_.currentTopic = -1;
    for (const auto& work : prologue_)
        work();
    if (chosenLabel == noSelection)
        return;

    // Every topic left is left first, in the order of the table, so that no
    // stream of the old topic still uses the link while the chosen topic
    // talks to the gateway, and no page of the old topic stays beside it.
    const TopicStep* chosen = nullptr;
    for (const TopicStep& step : topicSteps) {
        if (step.topicLabel == chosenLabel) {
            chosen = &step;
            continue;
        }
        for (const LeaveWork& work : leaveWork_.value(step.topicLabel))
            if (!work())
                return;
        if (QWidget* page = step.page ? pages_->page(step.topicLabel) : nullptr)
            page->hide();
    }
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
