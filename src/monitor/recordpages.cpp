#include "monitor/recordpages.h"

#include "link/gatewayhost.h"
#include "monitor/actualcallspage.h"
#include "monitor/callrecordpage.h"
#include "monitor/connectionstatepage.h"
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
// labels; `enter` is the topic switch's entry work where it has any,
// `leave` makes the page's leave step where it has one.
template <typename Page>
Page* addPage(PageRegistry& registry, PageHost& host, std::function<PageEntry(Page&)> enter = {},
              std::function<PageLeave(Page&)> leave = {})
{
    auto* page = new Page(host);
    std::function<PageEntry()> onEnter;
    if (enter)
        onEnter = [page, enter] { return enter(*page); };
    std::optional<PageLeave> onLeave;
    if (leave)
        onLeave = leave(*page);
    registry.add(
        page, Page::description, [page](const Labels& labels) { page->applyLabels(labels); }, onEnter,
        std::move(onLeave));
    return page;
}

} // namespace

RecordPages addRecordPages(PageRegistry& registry, PageHost& host)
{
    RecordPages pages;
    pages.log = addPage<LogPage>(registry, host);
    pages.calls = addPage<CallRecordPage>(registry, host);
    pages.statistics = addPage<StatisticsPage>(registry, host);
    // The table is shown anew each time its page is. Its load shows no busy
    // box: leaving the page lets it go on behind another one, but a switch
    // that must end no work keeps the page in front while it runs.
    pages.dynamicClip = addPage<DynamicClipPage>(
        registry, host,
        [](DynamicClipPage& page) {
            page.emptyMemo();
            return PageEntry::Show;
        },
        [](DynamicClipPage& page) {
            return PageLeave{{}, EndsWork([&page] { return page.loading(); })};
        });
    pages.moduleInfo = addPage<ModuleInfoPage>(registry, host);
    pages.actualCalls = addPage<ActualCallsPage>(
        registry, host, [](ActualCallsPage& page) { return page.enter(); },
        [](ActualCallsPage& page) {
            return PageLeave{[&page] { page.leave(); },
                             EndsWork([&page] { return page.tActual()->isActive(); })};
        });
    pages.connectionState = addPage<ConnectionStatePage>(registry, host, [](ConnectionStatePage& page) {
        page.enterPage();
        return PageEntry::Show;
    });
    return pages;
}

} // namespace rz
