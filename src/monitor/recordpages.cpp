#include "monitor/recordpages.h"

#include "link/gatewayhost.h"
#include "monitor/actualcallspage.h"
#include "monitor/callrecordpage.h"
#include "monitor/connectionstatepage.h"
#include "monitor/listingmemo.h"
#include "monitor/logpage.h"
#include "monitor/moduleinfopage.h"
#include "monitor/statisticspage.h"

#include <QLineEdit>
#include <QTimer>

namespace rz
{

void RecordPages::proposeFileNames(const ProposedFileNames& names) const
{
    if (!log)
        return;
    log->fileEdit()->setText(names.logFile);
    calls->fileEdit()->setText(names.callFile);
    statistics->fileEdit()->setText(names.statFile);
    dynamicClip->fileEdit()->setText(names.dynamicClipFile);
}

namespace
{

// Creates a page of its class and describes it to the registry with its
// labels; `enter` and `leave` are the topic switch's work where it has any,
// `working` whether that leave would end a poll running now.
template <typename Page>
Page* addPage(PageRegistry& registry, PageHost& host, std::function<PageEntry(Page&)> enter = {},
              std::function<void(Page&)> leave = {}, std::function<bool(const Page&)> working = {})
{
    auto* page = new Page(host);
    std::function<PageEntry()> onEnter;
    if (enter)
        onEnter = [page, enter] { return enter(*page); };
    std::function<void()> onLeave;
    if (leave)
        onLeave = [page, leave] { leave(*page); };
    std::function<bool()> onWorking;
    if (working)
        onWorking = [page, working] { return working(*page); };
    registry.add(
        page, Page::description, [page](const Labels& labels) { page->applyLabels(labels); }, onEnter,
        onLeave, onWorking);
    return page;
}

} // namespace

RecordPages addRecordPages(PageRegistry& registry, PageHost& host)
{
    RecordPages pages;
    pages.log = addPage<LogPage>(registry, host);
    pages.calls = addPage<CallRecordPage>(registry, host);
    pages.statistics = addPage<StatisticsPage>(registry, host);
    // The table is shown anew each time its page is.
    pages.dynamicClip = addPage<DynamicClipPage>(registry, host, [](DynamicClipPage& page) {
        page.memo()->clearLines();
        return PageEntry::Show;
    });
    pages.moduleInfo = addPage<ModuleInfoPage>(registry, host);
    pages.actualCalls = addPage<ActualCallsPage>(
        registry, host, [](ActualCallsPage& page) { return page.enter(); },
        [](ActualCallsPage& page) { page.leave(); },
        [](const ActualCallsPage& page) { return page.tActual()->isActive(); });
    pages.connectionState = addPage<ConnectionStatePage>(registry, host);
    return pages;
}

} // namespace rz
