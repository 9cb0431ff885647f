#include "link/errorlines.h"
#include "pages/gsm/outgoingpage.h"

#include "link/link.h"
#include "pages/gsm/outgoingregisters.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"

namespace rz
{

// --- gateway to page ------------------------------------------------------------------

bool OutgoingPage::outgoingLoad()
{
    ParamState& state = host_.params();
    Link& link = host_.link();
    QByteArray answer;
    bool answered = false;
    for (int n = 1; n <= outgoingGroups; ++n) {
        // The values are read whatever the exchange gave: what it lacks
        // takes its fallback and line.
        answered = link.sendWithRetry(outgoingListingCommand(n), answer, PageExchange::answerSize,
                                      state.sectionErrors, outgoingGroupLine(n));
        readOutgoingGroup(answer, n, state.outgoingWork[std::size_t(n - 1)], state.sectionErrors);
    }
    tcOutgoingChange();
    outgoingSaveFile();
    return answered;
}

// --- page to gateway ----------------------------------------------------------------------

bool OutgoingPage::outgoingSave()
{
    ParamState& state = host_.params();
    Link& link = host_.link();
    QByteArray answer;
    bool last = false;
    // A command whose texts would break it or shift its values is not sent;
    // its line tells what was not saved.
    auto send = [&](const QByteArray& command, bool fits, const QByteArray& line) {
        if (!fits) {
            appendOnce(state.sectionErrors, line);
            return last = false;
        }
        return last =
                   link.sendWithRetry(command, answer, PageExchange::answerSize, state.sectionErrors, line);
    };
    for (int n = 1; n <= outgoingGroups; ++n) {
        const OutgoingRecord& g = state.outgoingWork[std::size_t(n - 1)];
        send(switchingCommand(n, g), true, outgoingline::saveSwitching);
        send(groupOptionsCommand(n, g), groupOptionsFit(g), outgoingline::saveGroup);
        for (int k = 1; k <= simTabs; ++k) {
            const SimRecord& s = g.sims[std::size_t(k - 1)];
            const FreeMinutesRecord& m = g.freeMinutes[std::size_t(k - 1)];
            send(simCommand(n, k, s), simFits(s), outgoingline::saveSim);
            // A gateway that does not take the current form gets the older
            // one; only the older one's failure is reported.
            QByteArray ownErrors;
            link.sendWithRetry(freeMinutesCommand(n, k, m), answer, PageExchange::answerSize, ownErrors,
                               outgoingline::saveFreeMinutes);
            if (!ownErrors.isEmpty())
                send(olderFreeMinutesCommand(n, k, m), true, outgoingline::saveFreeMinutes);
            send(windowsCommand(n, k, s), windowsFit(s), outgoingline::windows);
        }
    }
    return last;
}

bool OutgoingPage::outgoingValid()
{
    return fields().checkRequired();
}

// --- page and record -------------------------------------------------------------------------

void OutgoingPage::outgoingSaveFile()
{
    ParamState& state = host_.params();
    state.parametres.outgoing = state.outgoingWork;
}

void OutgoingPage::outgoingLoadFile()
{
    ParamState& state = host_.params();
    state.outgoingWork = state.parametres.outgoing;
}

void OutgoingPage::pageLoadFile()
{
    outgoingLoadFile();
    tcOutgoingChange();
}

} // namespace rz
