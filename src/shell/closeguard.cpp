#include "shell/closeguard.h"

#include "shell/shellhooks.h"
#include "shell/workerregistry.h"
#include "windows/msgbox.h"
#include "windows/shellstate.h"

#include <QAction>
#include <QDateTime>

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

bool formClose(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QAction* disconnect)
{
    const Labels& labels = state.labels;
    if (QDateTime::currentSecsSinceEpoch() - state.connectCancelTime < closeRefusalSeconds) {
        msgBox(labels[859], labels[54], mb::Ok | mb::IconInformation);
        return false;
    }

    if (hooks.beforeStopWorkers)
        hooks.beforeStopWorkers();
    workers.stopAll();

    // Taken before the link closes: closing it puts the saved gateway back.
    const QString file = hooks.currentParameterFile ? hooks.currentParameterFile() : QString();
    // The command's handler runs whatever state its menu item shows.
    if (hooks.isConnected && hooks.isConnected() && disconnect)
        emit disconnect->triggered();

    switch (askToSaveChanges(labels, hooks, file, mb::YesNoCancel)) {
    case ChangesOutcome::Cancelled:
    case ChangesOutcome::Refused:
        return false;
    default:
        return true;
    }
}

} // namespace rz
