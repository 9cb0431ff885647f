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

    for (const TopicStep& step : topicSteps) {
        QWidget* page = step.page ? pages_->page(step.topicLabel) : nullptr;
        if (step.topicLabel == chosenLabel) {
            if (step.titleLabel > 0) {
                title_->setText(plainCaption(uiLabel(state_.labels, step.titleLabel)));
                state_.currentTopic = step.titleLabel;
                if (step.paintTitleAtOnce)
                    title_->repaint();
            }
            Entry entry = Entry::ShowPage;
            if (const auto work = enterWork_.constFind(step.topicLabel); work != enterWork_.constEnd())
                entry = (*work)();
            if (entry == Entry::ShowPage && page)
                page->show();
            if (entry == Entry::Stop)
                return;
            continue;
        }
        for (const LeaveWork& work : leaveWork_.value(step.topicLabel))
            if (!work())
                return;
        if (page)
            page->hide();
    }
}

} // namespace rz
