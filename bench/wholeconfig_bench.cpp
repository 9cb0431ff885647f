// A whole-configuration "Load from gate" of the running program against the
// gateway emulator, over Telnet and over the paced serial line, next to the
// floor that the prescribed pauses and the wire time allow:
// - every exchange waits 10 ms after its write, but the System page's
//   "AT&Vi", which goes by the send-and-wait road, waits 100 ms;
// - Telnet: the answer is collected in steps of 10 ms, at least one;
// - serial: the answer is read a byte at a time, and the read that finds no
//   byte ends after its total time-out of 230 ms (160 ms and 70 ms for the
//   byte); every byte that crosses the line, either way, takes 10 bits at
//   the line speed (the emulator paces both directions), and crosses the
//   line while the program waits after its write.
// The exchanges are the bench's own list of what the load asks: pauses and
// lines a page adds beyond them (a restart, a retry) show in the ratio.
#include "benchrow.h"
#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "link/serialtransport.h"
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
#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kBaud = 57600;
constexpr double kWriteWaitMs = 10;
constexpr double kSendAndWaitMs = 100;
constexpr double kTelnetStepMs = 10;
constexpr double kSerialQuietMs = 160 + 70;

// The exchanges of a whole "Load from gate" of the emulated gateway, page by
// page. The floor counts these and no others: a needless command or a retry
// of the program shows in the ratio, not in the floor.
const QList<QByteArray> kExpected = {
    "AT&V",  "AT&Vi",  "AT&VE",  "AT&Vi",  "AT&V",   "AT&V0",  "AT&V",   "AT&V0",  "AT&V",   "AT&VI",
    "AT&V9", "AT&V1=", "AT&V2=", "AT&V3=", "AT&V4=", "AT&V5=", "AT&V6=", "AT&V7=", "AT&V8=", "AT&V9",
    "AT&VD", "AT&VI",  "AT&N1",  "AT&N2",  "AT&N3",  "AT&N4",  "AT&N5",  "AT&N6",  "AT&N7",  "AT&N8",
    "AT&N1", "AT&N2",  "AT&N3",  "AT&N4",  "AT&N5",  "AT&N6",  "AT&N7",  "AT&N8",  "AT&R",   "AT&A"};

// The pause after each write: the System page asks "AT&Vi" right after its
// "AT&V" listing by the send-and-wait road.
double writeWaitsMs()
{
    double ms = 0;
    for (qsizetype i = 0; i < kExpected.size(); ++i)
        ms += kExpected[i] == "AT&Vi" && i > 0 && kExpected[i - 1] == "AT&V" ? kSendAndWaitMs : kWriteWaitMs;
    return ms;
}

qint64 expectedBytesWritten()
{
    qint64 bytes = 0;
    for (const QByteArray& line : kExpected)
        bytes += line.size() + 2;
    return bytes;
}

struct Run {
    double elapsedMs = 0;
    qint64 bytesAnswered = 0;
    bool asExpected = false;
    bool clean = false;
};

// The lines sent beyond the expected ones and those missing, once per bench.
void noteDifference(const QList<QByteArray>& sent)
{
    static bool noted = false;
    if (noted || sent == kExpected)
        return;
    noted = true;
    QList<QByteArray> extra = sent;
    QList<QByteArray> missing;
    for (const QByteArray& line : kExpected)
        if (!extra.removeOne(line))
            missing.append(line);
    std::printf("  %lld lines sent, %lld expected; beyond: %s; missing: %s\n",
                static_cast<long long>(sent.size()), static_cast<long long>(kExpected.size()),
                extra.join(' ').constData(), missing.join(' ').constData());
}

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
    const QList<QByteArray> sent = emulator.receivedCommands();
    run.asExpected = sent == kExpected;
    noteDifference(sent);
    return run;
}

double telnetFloorMs(const Run&)
{
    return writeWaitsMs() + kExpected.size() * kTelnetStepMs;
}

// Each exchange lasts its pause or its bytes on the line, whichever is
// longer, then the quiet line: the sum of the pauses and the wire time of
// the whole load are each a bound, the larger one counts. The answers count
// only when the program sent just the expected lines.
double serialFloorMs(const Run& run)
{
    const qint64 bytes = expectedBytesWritten() + (run.asExpected ? run.bytesAnswered : 0);
    const double wireMs = double(bytes) * 10 * 1000 / kBaud;
    return std::max(writeWaitsMs(), wireMs) + kExpected.size() * kSerialQuietMs;
}

void measure(const char* name, rz::Radozir& program, rz::emu::GatewayEmulator& emulator,
             double (*floorMs)(const Run&))
{
    bench::BenchRow row(name);
    for (int i = 0; i < bench::benchRuns; ++i) {
        const Run run = loadOnce(program, emulator);
        if (!run.clean)
            row.fail("the load reported errors");
        row.add(run.elapsedMs, floorMs(run));
    }
    row.print();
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
        program->link.record().linkType = rz::LinkLan;
        program->link.record().lanTimeout = 5000;
        if (!program->connect.connectLink(0)) {
            std::printf("telnet: no connection to the emulator\n");
            return 1;
        }
        measure("telnet", *program, emulator, telnetFloorMs);
    }
    {
        auto program = startProgram(programFolder);
        rz::Link& link = program->link;
        link.record().linkType = rz::LinkSerial;
        link.record().handle = rz::SerialTransport::openComPort(emulator.serialPath(), kBaud);
        if (!link.record().handle) {
            std::printf("serial: the emulator's line does not open\n");
            return 1;
        }
        rz::SerialTransport::setCommTimeouts(link.record());
        link.record().connected = true;
        measure("serial", *program, emulator, serialFloorMs);
    }
    rz::PromptScript::instance().stop();
    emulator.stop();
    rz::setUserFolderRootsForTest({}, {});
    return 0;
}
