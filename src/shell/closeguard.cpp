#include "shell/closeguard.h"

#include "shell/shellhooks.h"
#include "shell/workerregistry.h"
#include "windows/msgbox.h"
#include "windows/shellstate.h"

#include <QAction>
#include <QDateTime>
#include <QScopeGuard>

namespace rz
{

ChangesOutcome askToSaveChanges(const Labels& labels, ShellHooks& hooks, const QString& file, int buttons)
{
    if (!hooks.anyPageChanged || !hooks.anyPageChanged())
        return ChangesOutcome::NoneHeld;
    switch (msgBox(labels[456], labels[54], buttons | mb::IconQuestion)) {
    case id::Cancel:
        return ChangesOutcome::Cancelled;
    case id::Yes:
        // What a page's own Save to file refuses is not written here either.
        if (hooks.pagesReadyForFile && !hooks.pagesReadyForFile())
            return ChangesOutcome::Refused;
        if (!hooks.savePagesToFile || !hooks.savePagesToFile(file)) {
            msgBox(labels[60], labels[47], mb::Ok | mb::IconError);
            return ChangesOutcome::NotSaved;
        }
        return ChangesOutcome::Saved;
    default:
        return ChangesOutcome::Left;
    }
}

namespace
{
// A failed write goes on closing (label 60 said so); Cancel and a page's
// refusal keep the window.
bool closeMayGoOn(ChangesOutcome outcome)
{
    return outcome != ChangesOutcome::Cancelled && outcome != ChangesOutcome::Refused;
}
} // namespace

bool formClose(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QAction* disconnect)
{
    const Labels& labels = state.labels;
    if (QDateTime::currentSecsSinceEpoch() - state.connectCancelTime < closeRefusalSeconds) {
        msgBox(labels[859], labels[54], mb::Ok | mb::IconInformation);
        return false;
    }

    // Taken before the link closes: closing it puts the saved gateway back.
    const QString file = hooks.currentParameterFile ? hooks.currentParameterFile() : QString();
    const auto connected = [&hooks] { return hooks.isConnected && hooks.isConnected(); };

    // When the Disconnect would bring back another gateway's file, its
    // return would ask without Cancel and load that file: the close asks
    // first, for the connection's file, and holds the return meanwhile, so
    // that Cancel keeps the link, its readers and every change.
    const bool askFirst =
        connected() && hooks.disconnectLoadsAnotherFile && hooks.disconnectLoadsAnotherFile();
    const bool hold = askFirst && hooks.holdDisconnectReturn;
    if (hold)
        hooks.holdDisconnectReturn(true);
    bool goesOn = false;
    const auto release = qScopeGuard([&] {
        if (!hold)
            return;
        // The window stays: a link the far end ended meanwhile comes back
        // to the gateway selected before, as its Disconnect would have.
        if (!goesOn && hooks.releaseDisconnectReturn)
            hooks.releaseDisconnectReturn();
        else
            hooks.holdDisconnectReturn(false);
    });
    if (askFirst && !closeMayGoOn(askToSaveChanges(labels, hooks, file, mb::YesNoCancel)))
        return false;
    goesOn = true;

    if (hooks.beforeStopWorkers)
        hooks.beforeStopWorkers();
    workers.stopAll();

    // The command's handler runs whatever state its menu item shows.
    if (connected() && disconnect)
        emit disconnect->triggered();

    return askFirst || closeMayGoOn(askToSaveChanges(labels, hooks, file, mb::YesNoCancel));
}

} // namespace rz
