#include "link/serialportorder.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace rz
{

namespace
{
constexpr qsizetype maxPorts = 255;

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
            while (si + 1 < ei && a[si] == u'0')
                ++si;
            while (sj + 1 < ej && b[sj] == u'0')
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = QStringView(a).sliced(si, ei - si).compare(QStringView(b).sliced(sj, ej - sj));
            if (c != 0)
                return c < 0;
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
    return a.size() - i < b.size() - j;
}

QStringList orderSerialPorts(QStringList ports)
{
    ports.removeDuplicates();
    std::sort(ports.begin(), ports.end(), serialPortLess);
    if (ports.size() > maxPorts)
        ports.resize(maxPorts);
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
    if (present.isEmpty()) {
        choice.portName = storedPort;
        return choice;
    }
    const int at = storedPort.isEmpty() ? -1 : int(present.indexOf(storedPort));
    if (at < 0) {
        choice.selected = 0;
        return choice;
    }
    choice.selected = at;
    choice.searchPorts.swapItemsAt(0, at);
    choice.portName = storedPort;
    return choice;
}

QStringList exchangeToFront(QStringList searchPorts, const QString& chosen)
{
    const qsizetype at = searchPorts.indexOf(chosen);
    if (at > 0)
        searchPorts.swapItemsAt(0, at);
    return searchPorts;
}

} // namespace rz
