/*
 * Orders serial port paths by number, builds the port list and search order around a stored port,
 * and translates between COM numbers and device paths. presentSerialPorts passes what Qt reports
 * through orderSerialPorts, whose result suits choosePort as its list of present ports. The two
 * COM conversions read the same table, so each undoes the other within its range. Nothing here
 * keeps state between calls.
 */
#include "link/serialportorder.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace rz
{

namespace
{
constexpr qsizetype kMaxPorts = 255;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

bool serialPortLess(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // Compare the numbers without their leading zeros: longer is larger.
            qsizetype si = i, sj = j;
            // Stopping one short of the run's end keeps a last digit, so "000" is compared as "0"
            // and not as nothing.
            while (si + 1 < ei && a[si] == u'0')
                ++si;
            while (sj + 1 < ej && b[sj] == u'0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            // Both runs now have equal length, so comparing them as text gives the numeric order,
            // and no run is too long for an integer type.
            const int c = QStringView(a).sliced(si, ei - si).compare(QStringView(b).sliced(sj, ej - sj));
            if (c != 0)
                return c < 0;
            // Without this tie-break "ttyS01" and "ttyS1" would count as equal and their sorted
            // order would be unspecified.
            if (ei - i != ej - j) // equal values: fewer leading zeros first
                return ei - i < ej - j;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // A path that is the start of the other sorts first. Equal paths give false, which std::sort
    // requires.
    return a.size() - i < b.size() - j;
}

QStringList orderSerialPorts(QStringList ports)
{
    ports.removeDuplicates();
    std::sort(ports.begin(), ports.end(), serialPortLess);
    // Cutting after the sort drops the last ports in the order, not arbitrary ones.
    if (ports.size() > kMaxPorts)
        ports.resize(kMaxPorts);
    return ports;
}

QStringList presentSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return orderSerialPorts(ports);
}

PortChoice choosePort(const QStringList& present, const QString& storedPort)
{
    PortChoice choice;
    choice.items = present;
    choice.searchPorts = present;
    choice.portName = storedPort;
    if (storedPort.isEmpty()) {
        choice.selected = present.isEmpty() ? -1 : 0;
        return choice;
    }
    int at = int(present.indexOf(storedPort));
    if (at < 0) {
        choice.items << storedPort;
        choice.searchPorts << storedPort;
        at = int(choice.items.size() - 1);
    }
    choice.selected = at;
    // A swap, not a shift: with A, B, C present and C stored, the search order is C, B, A, while
    // `items` keeps A, B, C and `selected` is 2.
    choice.searchPorts.swapItemsAt(0, at);
    return choice;
}

namespace
{
struct ComBlock {
    int first;
    const char* prefix;
};
constexpr int kComBlockSize = 32;
constexpr ComBlock kComBlocks[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
} // namespace

QString comPortDevice(int number)
{
    // For example 34 falls in the block starting at 33 and gives index 1, /dev/ttyUSB1.
    for (const ComBlock& block : kComBlocks)
        if (number >= block.first && number < block.first + kComBlockSize)
            return QString::fromLatin1(block.prefix) + QString::number(number - block.first);
    return {};
}

int comPortNumber(const QString& device)
{
    for (const ComBlock& block : kComBlocks) {
        const QString prefix = QString::fromLatin1(block.prefix);
        if (!device.startsWith(prefix))
            continue;
        const QString digits = device.mid(prefix.size());
        bool ok = false;
        const int index = digits.toInt(&ok);
        // One spelling per device: "ttyS01" is not ttyS1.
        if (ok && index >= 0 && index < kComBlockSize && QString::number(index) == digits)
            return block.first + index;
    }
    return 0;
}

QString storedPortDevice(const QString& stored)
{
    if (stored.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int number = stored.mid(3).toInt(&ok);
        // "COM40" becomes /dev/ttyUSB7; "COM97" lies outside the table and is returned as stored.
        const QString device = ok ? comPortDevice(number) : QString();
        if (!device.isEmpty())
            return device;
    }
    return stored;
}

QStringList exchangeToFront(QStringList searchPorts, const QString& chosen)
{
    const qsizetype at = searchPorts.indexOf(chosen);
    // Both an absent port (-1) and one already in front (0) leave the list as it is.
    if (at > 0)
        searchPorts.swapItemsAt(0, at);
    return searchPorts;
}

} // namespace rz
