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

RecordPages addRecordPages(PageRegistry& registry, PageHost& host)
{
    RecordPages pages;
    pages.log = new LogPage(host);
    registry.add(pages.log, LogPage::description,
                 [page = pages.log](const Tlabels& l) { page->applyLabels(l); });
    pages.calls = new CallRecordPage(host);
    registry.add(pages.calls, CallRecordPage::description,
                 [page = pages.calls](const Tlabels& l) { page->applyLabels(l); });
    pages.statistics = new StatisticsPage(host);
    registry.add(pages.statistics, StatisticsPage::description,
                 [page = pages.statistics](const Tlabels& l) { page->applyLabels(l); });
    pages.dynamicClip = new DynamicClipPage(host);
    registry.add(
        pages.dynamicClip, DynamicClipPage::description,
        [page = pages.dynamicClip](const Tlabels& l) { page->applyLabels(l); },
        [page = pages.dynamicClip] {
            page->memo()->clearLines();
            return PageEntry::Show;
        });
    pages.moduleInfo = new ModuleInfoPage(host);
    registry.add(pages.moduleInfo, ModuleInfoPage::description,
                 [page = pages.moduleInfo](const Tlabels& l) { page->applyLabels(l); });
    pages.actualCalls = new ActualCallsPage(host);
    registry.add(
        pages.actualCalls, ActualCallsPage::description,
        [page = pages.actualCalls](const Tlabels& l) { page->applyLabels(l); },
        [page = pages.actualCalls] { return page->enter(); }, [page = pages.actualCalls] { page->leave(); });
    pages.connectionState = new ConnectionStatePage(host);
    registry.add(pages.connectionState, ConnectionStatePage::description,
                 [page = pages.connectionState](const Tlabels& l) { page->applyLabels(l); });
    return pages;
}

} // namespace rz
