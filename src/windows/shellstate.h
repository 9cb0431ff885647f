#pragma once

#include "texts/labels.h"

#include <QByteArray>
#include <QString>

namespace rz
{

// The shell's shared records, handed to whoever needs them (no globals, so a
// test builds a fresh one).
struct ShellState {
    // Per-user folders, each ending with "/".
    QString documentsFolder;
    QString appDataFolder;
    // languages.ini and defaults.ini, beside the program or in its installed data folder.
    QString languageFile;
    QString defaultsFile;

    Labels labels;
    int language = 1; // 0 Czech, 1 English

    // Label number of the topic on show; -1 while none is and while a switch runs.
    int currentTopic = -1;

    bool firstActivation = true;
    bool busyShown = false;
    bool dialCancelled = false;
    bool quietDisconnect = false;
    bool onlineMemoClearing = false;

    // Raw identification answers; "0" while no gateway is identified.
    QByteArray ati3Reply = "0";
    QByteArray ati4Reply = "0";
    // Seconds since 1970 of the last cancelled Telnet connect; 0 when none.
    qint64 connectCancelTime = 0;

    QString settingsFile() const { return appDataFolder + "settings.ini"; }
};

} // namespace rz
