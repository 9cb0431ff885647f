/*
 * Gives the tests of the streaming pages a common base that runs the whole program against the
 * emulated gateway. The test parameter chooses the connection: connectByRoad() opens it and clears
 * the emulator's record, after which tests press controls by name and wait for lines or texts.
 * Waiting turns the event loop, so the pages stay live meanwhile.
 */
#pragma once

// The streaming pages in the whole program against the emulated gateway,
// over Telnet or over the pseudo-terminal.

#include "emulator/monitorcommands.h"
#include "monitor/commandspage.h"
#include "monitor/monitormemo.h"
#include "monitor/terminalpage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"
#include "program_fixture.h"
#include "shell/topics.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <functional>

enum class Road { Telnet, Serial };

inline const char* roadText(Road road)
{
    return road == Road::Telnet ? "Telnet" : "Serial";
}

// The test framework finds this by argument type, so it must stay in the namespace of Road.
inline void PrintTo(Road road, std::ostream* os)
{
    *os << roadText(road);
}

inline const char* roadName(const ::testing::TestParamInfo<Road>& info)
{
    return roadText(info.param);
}

// Lets the window run until `done` holds or the bound passes.
inline bool waitUntil(const std::function<bool()>& done, int boundMs = 5000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class MonitorTest : public ProgramTest, public ::testing::WithParamInterface<Road>
{
  protected:
    void connectByRoad()
    {
        if (GetParam() == Road::Telnet)
            connectOverTelnet();
        else
            connectOverSerial();
        // On failure this returns only from connectByRoad(), not from the calling test.
        ASSERT_TRUE(program->link.record().connected);
        // Drops the lines received while connecting, so later checks see only what the test
        // caused.
        emulator.clearReceived();
    }
    bool telnet() const { return GetParam() == Road::Telnet; }
    rz::MonitorPages& monitor() { return program->monitor; }
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    void jump(int topic) { program->mainWindow().jumpToTopic(topic); }
    rz::MonitorMemo* memo(const char* name) { return child<rz::MonitorMemo>(name); }
    static bool until(const std::function<bool()>& done, int boundMs = 5000)
    {
        return waitUntil(done, boundMs);
    }
    static QByteArray fileText(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty result as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString folderFile(const char* name) const { return programFolder + QString::fromLatin1(name); }
    // Small pieces with pauses make lines arrive split across several reads.
    void setTrace(const QByteArray& text, int pieceBytes = 7, int pauseMs = 5)
    {
        emulator.state().monitor().setTrace({text, pieceBytes, pauseMs});
    }
    bool sent(const QByteArray& line) { return emulator.waitForCommand(line, 5000); }
};
