// Time to flash a firmware image through the boot loader over a pty paced to
// 57600 Bd, next to the wire limit: every byte the tool must send (records,
// block commands, the end record) at 10 bits a byte. The port test, the erase
// and the restart wait are left out of the measure; they are fixed pauses.
// Usage: serial_flash_bench [KiB, default 512]
#include "emulator/gatewayemulator.h"
#include "firmware/serial/fwupgradethread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{

constexpr int baud = 57600;
constexpr int recordBytes = 32;
constexpr int blockRecords = 8;

QByteArray record(int type, quint16 address, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    int sum = 0;
    for (char b : bytes)
        sum += quint8(b);
    bytes.append(char(-sum & 0xFF));
    return ":" + bytes.toHex().toUpper();
}

// An image of `size` bytes from address 0 in records of 32 bytes, with an
// extended linear address record at every 64 KiB. `wireBytes` gets what the
// loader will send for it.
QByteArray hexImage(int size, qint64& wireBytes)
{
    QByteArray text;
    wireBytes = 0;
    int inBlock = 0;
    auto add = [&](const QByteArray& line) {
        text += line + "\r\n";
        wireBytes += line.size();
        if (++inBlock == blockRecords) {
            wireBytes += 11; // ":00000005FB"
            inBlock = 0;
        }
    };
    QRandomGenerator generator(7);
    for (int address = 0; address < size; address += recordBytes) {
        if (address % 0x10000 == 0) {
            const quint16 upper = quint16(address >> 16);
            QByteArray value;
            value.append(char(upper >> 8)).append(char(upper & 0xFF));
            add(record(0x04, 0, value));
        }
        QByteArray data(qMin(recordBytes, size - address), '\0');
        for (char& b : data)
            b = char(generator.bounded(256));
        add(record(0x00, quint16(address & 0xFFFF), data));
    }
    if (inBlock > 0)
        wireBytes += 11;
    text += ":00000001FF\r\n";
    wireBytes += 11;
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int kib = argc > 1 ? std::atoi(argv[1]) : 512;
    QTemporaryDir dir;
    qint64 wireBytes = 0;
    const QString path = QDir(dir.path()).filePath("D7403-U-02.20.07.hex");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(hexImage(kib * 1024, wireBytes)) < 0)
        return 1;
    file.close();

    rz::emu::GatewayEmulator emulator;
    emulator.setRestartDelay(100);
    emulator.setSerialPacing(baud);
    emulator.start();

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QElapsedTimer clock;
    qint64 sendingMs = 0;
    rz::CFWUpgradeThread upgrade;
    upgrade.port.timing.scale = 0.05; // shortens the port test and the fixed pauses only
    upgrade.port.logName = QDir(dir.path()).filePath("port.log").toStdString();
    upgrade.Upgrade(emulator.serialPath().toStdString(), path.toStdString(), [&](unsigned event, int value) {
        std::lock_guard lock(mutex);
        if (std::getenv("SHOW_LOG"))
            std::printf("event %u %d\n", event, value);
        if (event == rz::CFWUpgradeThread::EventPercent && value == 0 && !clock.isValid())
            clock.start();
        if (event == rz::CFWUpgradeThread::EventSent)
            sendingMs = clock.isValid() ? clock.elapsed() : 0;
        if (event == rz::CFWUpgradeThread::EventEnd) {
            done = true;
            ended.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return done; });
    }
    upgrade.Wait();
    const bool same = emulator.flash().writtenBytes() == kib * 1024;
    const double limitMs = double(wireBytes) * 10 * 1000 / baud;
    std::printf("flash %d KiB: result %d, image %s\n", kib, upgrade.result(),
                same ? "complete" : "INCOMPLETE");
    if (upgrade.fileError())
        std::printf("file: %s\n", rz::describeHexError(*upgrade.fileError()).c_str());
    std::printf("sending %.1f s, wire limit %.1f s (%lld bytes at %d Bd), ratio %.2f\n", sendingMs / 1000.0,
                limitMs / 1000.0, static_cast<long long>(wireBytes), baud, sendingMs / limitMs);
    emulator.stop();
    return upgrade.result() == 0 && same ? 0 : 1;
}
