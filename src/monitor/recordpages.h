#pragma once

namespace rz
{

class ActualCallsPage;
class CallRecordPage;
class ConnectionStatePage;
class DynamicClipPage;
class LogPage;
class ModuleInfoPage;
class PageHost;
class PageRegistry;
class StatisticsPage;
struct ProposedFileNames;

// The gateway-control pages that show the gateway's records and live state.
struct RecordPages {
    LogPage* log = nullptr;
    CallRecordPage* calls = nullptr;
    StatisticsPage* statistics = nullptr;
    DynamicClipPage* dynamicClip = nullptr;
    ActualCallsPage* actualCalls = nullptr;
    ConnectionStatePage* connectionState = nullptr;
    ModuleInfoPage* moduleInfo = nullptr;

    // The export file names for the gateway made current.
    void proposeFileNames(const ProposedFileNames& names) const;
};

// Creates the pages and describes them to the registry.
RecordPages addRecordPages(PageRegistry& registry, PageHost& host);

} // namespace rz
