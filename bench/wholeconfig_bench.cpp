// A whole-configuration "Load from gate" of the running program against the
// gateway emulator, over Telnet and over the paced serial line, next to the
// floor that the prescribed pauses and the wire time allow:
// - every exchange waits 10 ms after its write, but the System page's
//   "AT&Vi", which goes by the send-and-wait road, waits 100 ms;
// - Telnet: the answer is collected in steps of 10 ms, at least one;
// - serial: the answer is read a byte at a time, and the read that finds no
//   byte ends after its total time-out of 230 ms (160 ms and 70 ms for the
//   byte); every byte that crosses the line, either way, takes 10 bits at
//   the line speed (the emulator paces both directions).
// Exchanges are the lines the emulator received during the load. Pauses a
// page takes beyond these (a restart, a retry) show in the ratio.
#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "platform/userfolders.h"
#include "platform/waits.h"
#include "shell/mainwindow.h"
#include "shell/radozir.h"
#include "windows/prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kBaud = 57600;
constexpr double kWriteWaitMs = 10;
constexpr double kSendAndWaitMs = 100;
constexpr double kTelnetStepMs = 10;
constexpr double kSerialQuietMs = 160 + 70;

struct Run {
    double elapsedMs = 0;
    int exchanges = 0;
    int sendAndWaitExchanges = 0;
    qint64 bytesWritten = 0;
    qint64 bytesAnswered = 0;
    bool clean = false;
};

Run loadOnce(rz::Radozir& program, rz::emu::GatewayEmulator& emulator)
{
    rz::PromptScript& prompts = rz::PromptScript::instance();
    emulator.clearReceived();
    const qint64 answeredBefore = emulator.serialBytesSent();
    QElapsedTimer timer;
    timer.start();
    program.mainWindow().toolButton("tbLoadGate")->click();
    Run run;
    run.elapsedMs = double(timer.elapsed());
    run.clean = program.params.sectionErrors.isEmpty() && !prompts.prompts().isEmpty();
    run.bytesAnswered = emulator.serialBytesSent() - answeredBefore;
    bool systemListed = false;
    for (const QByteArray& line : emulator.receivedCommands()) {
        ++run.exchanges;
        run.bytesWritten += line.size() + 2;
        // The System page lists "AT&V" and asks "AT&Vi" right after it.
        if (line == "AT&Vi" && systemListed)
            ++run.sendAndWaitExchanges;
        systemListed = line == "AT&V";
    }
    return run;
}

// The pauses every exchange takes after its write.
double writeWaitsMs(const Run& run)
{
    return run.exchanges * kWriteWaitMs + run.sendAndWaitExchanges * (kSendAndWaitMs - kWriteWaitMs);
}

void report(const char* name, const Run& run, double floorMs)
{
    std::printf("%-8s %7.0f ms for %3d exchanges, floor %7.0f ms, ratio %.2f%s\n", name, run.elapsedMs,
                run.exchanges, floorMs, run.elapsedMs / floorMs,
                run.clean ? "" : "  (warning: the load reported errors)");
}

std::unique_ptr<rz::Radozir> startProgram(const QString& programFolder)
{
    auto program = std::make_unique<rz::Radozir>(programFolder);
    program->mainWindow().formActivate();
    return program;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("documents");
    QDir(dir.path()).mkpath("appdata");
    QDir(dir.path()).mkpath("program");
    rz::setUserFolderRootsForTest(dir.filePath("documents"), dir.filePath("appdata"));
    const QString programFolder = dir.filePath("program") + "/";
    const QString built = QCoreApplication::applicationDirPath() + "/../";
    QFile::copy(built + "languages.ini", programFolder + "languages.ini");
    QFile::copy(built + "defaults.ini", programFolder + "defaults.ini");
    rz::PromptScript::instance().start();

    rz::emu::GatewayEmulator emulator;
    emulator.setCredentials("bench", "bench-only");
    emulator.setSerialPacing(kBaud);
    emulator.start();

    {
        auto program = startProgram(programFolder);
        rz::CurrentGateway& gateways = program->gateways;
        gateways.currentGateway.host = "127.0.0.1";
        gateways.currentGateway.port = emulator.telnetPort();
        gateways.currentGateway.username = "bench";
        gateways.currentGateway.password = "bench-only";
        gateways.useSelectedGateway = true;
        program->link.comm.linkType = rz::LinkLan;
        program->link.comm.lanTimeout = 5000;
        if (!program->connect.connectLink(0)) {
            std::printf("telnet: no connection to the emulator\n");
            return 1;
        }
        const Run run = loadOnce(*program, emulator);
        report("telnet", run, writeWaitsMs(run) + run.exchanges * kTelnetStepMs);
    }
    {
        auto program = startProgram(programFolder);
        rz::Link& link = program->link;
        link.comm.linkType = rz::LinkSerial;
        link.comm.handle = link.openComPort(emulator.serialPath(), kBaud);
        if (!link.comm.handle) {
            std::printf("serial: the emulator's line does not open\n");
            return 1;
        }
        link.setCommTimeouts(link.comm);
        link.comm.connected = true;
        const Run run = loadOnce(*program, emulator);
        const double wireMs = double(run.bytesWritten + run.bytesAnswered) * 10 * 1000 / kBaud;
        report("serial", run, writeWaitsMs(run) + run.exchanges * kSerialQuietMs + wireMs);
    }
    rz::PromptScript::instance().stop();
    emulator.stop();
    rz::setUserFolderRootsForTest({}, {});
    return 0;
}
