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
// - serial: the gateway echoes each character of a command as it comes (CR
//   as CR LF, LF not at all): as many bytes as the command holds, on the
//   other wire while the command is still going out, so they take no line
//   time of their own.
// The exchanges are the bench's own list of what the load asks: pauses a
// page adds beyond them show in the ratio, and a run that sends other
// commands than the list fails its row.
// Usage: wholeconfig_bench [telnet] [serial] [--plant-wrong-list]
// (both rows by default; the planted list differs in one command, so every
// run must fail: a check of the bench itself).
#include "benchrow.h"
#include "emulator/gatewayemulator.h"
#include "link/connectui.h"
#include "link/link.h"
#include "link/serialtransport.h"
#include "platform/userfolders.h"
#include "platform/waits.h"
#include "shell/mainwindow.h"
#include "shell/radozir.h"
#include "support/linksettings.h"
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
#include <string>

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
const QList<QByteArray> kLoadCommands = {
    "AT&V",  "AT&Vi",  "AT&VE",  "AT&Vi",  "AT&V",   "AT&V0",  "AT&V",   "AT&V0",  "AT&V",   "AT&VI",
    "AT&V9", "AT&V1=", "AT&V2=", "AT&V3=", "AT&V4=", "AT&V5=", "AT&V6=", "AT&V7=", "AT&V8=", "AT&V9",
    "AT&VD", "AT&VI",  "AT&N1",  "AT&N2",  "AT&N3",  "AT&N4",  "AT&N5",  "AT&N6",  "AT&N7",  "AT&N8",
    "AT&N1", "AT&N2",  "AT&N3",  "AT&N4",  "AT&N5",  "AT&N6",  "AT&N7",  "AT&N8",  "AT&R",   "AT&A"};

// The list the runs are checked against and their floor counted from.
QList<QByteArray> kExpected = kLoadCommands;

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
    QList<QByteArray> sent;
    bool clean = false;
};

// The lines sent beyond the expected ones and those missing.
std::string difference(const QList<QByteArray>& sent)
{
    QList<QByteArray> extra = sent;
    QList<QByteArray> missing;
    for (const QByteArray& line : kExpected)
        if (!extra.removeOne(line))
            missing.append(line);
    const QByteArray text = QByteArray::number(sent.size()) + " lines sent, " +
                            QByteArray::number(kExpected.size()) + " expected; beyond: " + extra.join(' ') +
                            "; missing: " + missing.join(' ');
    return extra.isEmpty() && missing.isEmpty() ? "the lines came in another order" : text.toStdString();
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
    run.sent = emulator.receivedCommands();
    return run;
}

double telnetFloorMs(const Run&)
{
    return writeWaitsMs() + kExpected.size() * kTelnetStepMs;
}

// Each exchange lasts its pause or its bytes on the line, whichever is
// longer, then the quiet line: the sum of the pauses and the wire time of
// the whole load are each a bound, the larger one counts. A command's echo
// crosses the other wire while the command goes out: its bytes count once.
// Only a run that sent just the expected lines is measured.
double serialFloorMs(const Run& run)
{
    const qint64 echoed = expectedBytesWritten();
    const qint64 bytes = expectedBytesWritten() + run.bytesAnswered - echoed;
    const double wireMs = double(bytes) * 10 * 1000 / kBaud;
    return std::max(writeWaitsMs(), wireMs) + kExpected.size() * kSerialQuietMs;
}

// False when the row failed.
bool measure(const char* name, rz::Radozir& program, rz::emu::GatewayEmulator& emulator,
             double (*floorMs)(const Run&))
{
    bench::BenchRow row(name);
    for (int i = 0; i < bench::benchRuns && !row.failed(); ++i) {
        const Run run = loadOnce(program, emulator);
        if (!run.clean)
            row.fail("the load reported errors");
        else if (run.sent != kExpected)
            row.fail("the commands sent are not the bench's list: " + difference(run.sent));
        else
            row.add(run.elapsedMs, floorMs(run));
    }
    row.print();
    return row.passed();
}

// A telnet link of the running program to the emulator, logged in.
bool connectTelnet(rz::Radozir& program, const rz::emu::GatewayEmulator& emulator)
{
    rz::CurrentGateway& gateways = program.gateways;
    gateways.takeAddressEntry(rz::AddressEntry{"127.0.0.1", "bench", "bench-only", "2222",
                                               QByteArray::number(emulator.telnetPort())});
    gateways.setUseSelectedGateway(true);
    changeLinkSettings(program.link, [](rz::CommSettings& s) {
        s.linkType = rz::LinkLan;
        s.lanTimeout = 5000;
    });
    return program.connect.connectLink(0);
}

// The emulator's serial line as the program's open link.
bool connectSerial(rz::Radozir& program, const rz::emu::GatewayEmulator& emulator)
{
    rz::Link& link = program.link;
    changeLinkSettings(link, [](rz::CommSettings& s) { s.linkType = rz::LinkSerial; });
    link.usePort(rz::SerialTransport::openComPort(emulator.serialPath(), kBaud), kBaud);
    if (!link.record().handle)
        return false;
    link.useStandardTimeouts();
    link.setConnected(true);
    return true;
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
    QStringList rows = QCoreApplication::arguments().mid(1);
    if (rows.removeAll(QStringLiteral("--plant-wrong-list")) > 0)
        kExpected.last() = "AT&Z";
    if (rows.isEmpty())
        rows = {QStringLiteral("telnet"), QStringLiteral("serial")};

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

    bool allPassed = true;
    for (const QString& name : rows) {
        auto program = startProgram(programFolder);
        if (name == QStringLiteral("telnet") && connectTelnet(*program, emulator)) {
            allPassed &= measure("telnet", *program, emulator, telnetFloorMs);
        } else if (name == QStringLiteral("serial") && connectSerial(*program, emulator)) {
            allPassed &= measure("serial", *program, emulator, serialFloorMs);
        } else {
            std::printf("%-26s FAILED: no %s link to the emulator\n", qPrintable(name), qPrintable(name));
            allPassed = false;
        }
    }
    rz::PromptScript::instance().stop();
    emulator.stop();
    rz::setUserFolderRootsForTest({}, {});
    return allPassed ? 0 : 1;
}
