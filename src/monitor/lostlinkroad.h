#pragma once

#include "link/workerslot.h"
#include "monitor/monitorhost.h"

namespace rz
{

// A page's reader that found its link gone hands the link to the lost-link
// road of the page's host.
template <typename Worker> void endOnLostLink(WorkerSlot<Worker>& slot, MonitorHost& host, QObject* context)
{
    QObject::connect(slot.worker(), &LinkWorker::linkLost, context, [&slot, &host](quint64 generation) {
        if (slot.accepts(generation))
            host.linkLost();
    });
}

} // namespace rz
