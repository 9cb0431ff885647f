// Time to flash a firmware image (made by srec_cat) through the boot loader
// over a pty paced to 57600 Bd both ways, next to the wire limit: every byte
// the tool must send (records, block commands, the end record) and every byte
// the boot loader answers while they go, at 10 bits a byte. The
// port test, the erase and the restart wait are left out of the measure; they
// are fixed pauses. A run counts only when the flash then holds the image
// byte for byte.
// Usage: serial_flash_bench [KiB, default 64]
#include "benchrow.h"
#include "emulator/gatewayemulator.h"
#include "firmware/serial/fwupgradethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace
{

constexpr int kBaud = 57600;
constexpr int kBlockRecords = 8;

// The HEX file of `size` random bytes from address 0, made by srec_cat (32
// data bytes a record, extended linear addresses above 64 KiB). `image`
// gets the bytes, `wireBytes` what the loader will send for them.
bool makeHexImage(const QString& folder, int size, QByteArray& image, QString& hexPath, qint64& wireBytes)
{
    QRandomGenerator generator(7);
    image = QByteArray(size, '\0');
    for (char& b : image)
        b = char(generator.bounded(256));
    const QString binPath = QDir(folder).filePath("image.bin");
    hexPath = QDir(folder).filePath("D7403-U-02.20.07.hex");
    QFile bin(binPath);
    if (!bin.open(QIODevice::WriteOnly) || bin.write(image) != size)
        return false;
    bin.close();
    QProcess srecCat;
    srecCat.start("srec_cat", {binPath, "-binary", "-o", hexPath, "-intel"});
    if (!srecCat.waitForFinished(60000) || srecCat.exitCode() != 0)
        return false;
    QFile hex(hexPath);
    if (!hex.open(QIODevice::ReadOnly))
        return false;
    wireBytes = 0;
    int inBlock = 0;
    for (const QByteArray& line : hex.readAll().split('\n')) {
        const QByteArray record = line.trimmed();
        if (!record.startsWith(':'))
            continue;
        wireBytes += record.size();
        const bool closing = record.mid(7, 2) == "01";
        if (closing || ++inBlock == kBlockRecords) {
            if (inBlock > 0)
                wireBytes += 11; // ":00000005FB"
            inBlock = 0;
        }
    }
    return true;
}

struct Flash {
    double sendingMs = 0;
    double limitMs = 0;
    std::string failure;
};

Flash flashOnce(const QString& folder, const QString& path, const QByteArray& image, qint64 wireBytes)
{
    rz::emu::GatewayEmulator emulator;
    emulator.setRestartDelay(100);
    emulator.setSerialPacing(kBaud);
    emulator.start();

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QElapsedTimer clock;
    qint64 sendingMs = 0;
    qint64 answeredAtStart = 0;
    qint64 answeredBytes = 0;
    rz::FwUpgradeThread upgrade;
    upgrade.port.timing.scale = 0.05; // shortens the port test and the fixed pauses only
    upgrade.port.logName = QDir(folder).filePath("port.log").toStdString();
    upgrade.upgrade(emulator.serialPath().toStdString(), path.toStdString(), [&](unsigned event, int value) {
        std::lock_guard lock(mutex);
        if (event == rz::FwUpgradeThread::EventPercent && value == 0 && !clock.isValid()) {
            clock.start();
            answeredAtStart = emulator.serialBytesSent();
        }
        if (event == rz::FwUpgradeThread::EventSent) {
            sendingMs = clock.isValid() ? clock.elapsed() : 0;
            answeredBytes = emulator.serialBytesSent() - answeredAtStart;
        }
        if (event == rz::FwUpgradeThread::EventEnd) {
            done = true;
            ended.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return done; });
    }
    upgrade.wait();
    Flash flash;
    flash.sendingMs = double(sendingMs);
    flash.limitMs = double(wireBytes + answeredBytes) * 10 * 1000 / kBaud;
    const qsizetype written = emulator.flash().writtenBytes();
    const bool sameBytes =
        written == image.size() && emulator.flash().range(0, quint32(image.size())) == image;
    if (upgrade.result() != 0 || !sameBytes)
        flash.failure =
            "result " + std::to_string(upgrade.result()) + ", " + std::to_string(written) + " of " +
            std::to_string(image.size()) + " bytes written" +
            (written == image.size() && !sameBytes ? ", the flash differs from the image" : std::string()) +
            (upgrade.fileError() ? ": " + rz::describeHexError(*upgrade.fileError()) : std::string());
    emulator.stop();
    return flash;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? std::atoi(argv[1]) : 64;
    QTemporaryDir dir;
    qint64 wireBytes = 0;
    QByteArray image;
    QString path;
    if (!makeHexImage(dir.path(), kib * 1024, image, path, wireBytes)) {
        std::fprintf(stderr, "serial_flash_bench: srec_cat could not make the HEX file\n");
        return 1;
    }
    bench::BenchRow row("flash " + std::to_string(kib) + " KiB");
    for (int run = 0; run < bench::benchRuns && !row.failed(); ++run) {
        const Flash flash = flashOnce(dir.path(), path, image, wireBytes);
        if (!flash.failure.empty())
            row.fail(flash.failure);
        else
            row.add(flash.sendingMs, flash.limitMs);
    }
    row.print();
    return row.passed() ? 0 : 1;
}
