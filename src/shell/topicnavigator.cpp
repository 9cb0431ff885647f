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
    for (const Prologue& prologue : prologue_)
        if (prologue.endsWork())
            return true;
    for (auto topic = leaveWork_.constBegin(); topic != leaveWork_.constEnd(); ++topic) {
        if (topic.key() == chosenLabel)
            continue;
        for (const Leave& leave : topic.value())
            if (leave.endsWork())
                return true;
    }
    return false;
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
    for (const Prologue& prologue : prologue_)
        prologue.work();
    if (chosenLabel == noSelection)
        return;

    // The streams of every topic left are stopped first, in the order of the
    // table, so that none of them still uses the link while the chosen topic
    // talks to the gateway. Pages before the chosen topic are hidden as they
    // are left; those after it only once its entry went through, since a
    // failed entry ends the switch there and they keep their visibility.
    const TopicStep* chosen = nullptr;
    QList<QWidget*> laterPages;
    for (const TopicStep& step : topicSteps) {
        if (step.topicLabel == chosenLabel) {
            chosen = &step;
            continue;
        }
        for (const Leave& leave : leaveWork_.value(step.topicLabel))
            if (!leave.work())
                return;
        if (QWidget* page = step.page ? pages_->page(step.topicLabel) : nullptr) {
            if (chosen)
                laterPages.append(page);
            else
                page->hide();
        }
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
    if (entry == Entry::Stop)
        return;
    if (entry == Entry::ShowPage && chosen->page)
        pages_->page(chosen->topicLabel)->show();
    for (QWidget* page : laterPages)
        page->hide();
}

} // namespace rz
