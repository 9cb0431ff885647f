#pragma once

#include "link/linkstatus.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace rz
{

// The services of the link, the gateway list and the parameter record that
// the shell calls. Each may be left empty: the shell then does without it.
struct ShellHooks {
    // First activation: the link settings of settings.ini into the link
    // record and the communication settings dialog.
    std::function<void()> applyStartSettings;
    // First activation: the gateway "unnamed" becomes current and its
    // parameter file (or the page defaults) fills the pages.
    std::function<void()> selectStartGateway;
    // First activation, last step: the communication settings' own set-up.
    std::function<void()> afterStart;

    std::function<LinkStatus()> linkStatus;
    // Tells the link in use from every link before and after it (a connect,
    // a close and the far end's end each begin another).
    std::function<quint64()> linkGeneration;
    // The identification text of the status bar, rebuilt in the current
    // language from the two raw identification answers.
    std::function<QByteArray(const QByteArray& ati3, const QByteArray& ati4)> rebuildIdentification;

    // Closing: whether a link is open, the current gateway's parameter file,
    // the changed flags of the twelve pages, and writing all pages to a file
    // (false when the file could not be written).
    std::function<bool()> isConnected;
    std::function<QString()> currentParameterFile;
    std::function<bool()> anyPageChanged;
    std::function<bool(const QString& file)> savePagesToFile;
    // Before that write: the checks the pages' own "Save to file" runs;
    // false (the refusing page has said why) keeps the window open.
    std::function<bool()> pagesReadyForFile;
    // The changed flags of the pages System to ISDN (not Port modes).
    std::function<void()> clearChangedFlags;
    // Every topic switch that does not choose the terminal: the link's
    // normal serial read time-outs, after the terminal's shorter ones.
    std::function<void()> restoreSerialTimeouts;
    // Before the workers are stopped at close (the voice page's Stop).
    std::function<void()> beforeStopWorkers;
    // The Disconnect would bring back another gateway's parameter file (a
    // connection as "unnamed" after a selection), and asks about changes.
    std::function<bool()> disconnectLoadsAnotherFile;
    // While held, a Disconnect leaves the current gateway current: neither
    // its question nor another file's load.
    std::function<void(bool hold)> holdDisconnectReturn;
    // Ends a hold as the window stays: a Disconnect made meanwhile (the far
    // end ended the link) comes back to the gateway selected before now.
    std::function<void()> releaseDisconnectReturn;
};

} // namespace rz
