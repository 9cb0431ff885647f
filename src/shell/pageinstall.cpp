/*
 * Walks the registry once and hands over each page with the work it supplied; a page whose topic
 * is not above zero gets neither entry nor leave work.
 */
#include "shell/pageinstall.h"

#include "pages/interface/pageregistry.h"
#include "shell/mainwindow.h"
#include "shell/topicnavigator.h"

namespace rz
{

namespace
{

TopicNavigator::Entry entryOf(PageEntry entry)
{
    switch (entry) {
    case PageEntry::Show:
        return TopicNavigator::Entry::ShowPage;
    case PageEntry::KeepHidden:
        return TopicNavigator::Entry::KeepHidden;
    case PageEntry::EndSwitch:
        break;
    }
    // EndSwitch breaks out to here, so a value outside the three cases ends as Stop too.
    return TopicNavigator::Entry::Stop;
}

} // namespace

void installPages(MainWindow& main, const PageRegistry& registry)
{
    for (const PageRegistry::Entry& entry : registry.entries()) {
        const PageDescription& d = entry.description;
        if (d.topic > 0)
            main.registerPage(d.topic, entry.page);
        else
            main.addPage(entry.page);
        if (d.labelStep > 0 && entry.applyLabels)
            main.addLabelStep(d.labelStep, entry.applyLabels);
        if (d.topic > 0 && entry.enter)
            main.navigator().setEnterWork(d.topic, [enter = entry.enter] { return entryOf(enter()); });
        if (d.topic > 0 && entry.leave)
            main.navigator().addLeaveWork(
                d.topic,
                [work = entry.leave->work] {
                    // A page may give leave settings without a function; its endsWork is still
                    // passed on, and this step then only returns true.
                    if (work)
                        work();
                    return true;
                },
                entry.leave->endsWork);
    }
}

} // namespace rz
