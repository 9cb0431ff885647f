#pragma once

#include <QString>
#include <QStringList>

namespace rz
{

// Serial ports are device paths (/dev/ttyS0, /dev/ttyUSB0 ...). The ports
// present are kept in one stable order: by path, with every run of digits
// compared as a number, so /dev/ttyS2 comes before /dev/ttyS10. The first
// port of that order counts as port 1, the next as port 2, and so on.
bool serialPortLess(const QString& a, const QString& b);
QStringList orderSerialPorts(QStringList ports);

// The device paths of the serial ports present, ordered; at most 255.
QStringList presentSerialPorts();

// The port list of the communication settings built from the ports present
// and the stored port name: the stored port is selected and exchanged with
// the first entry of the search order, so the serial search tries it first.
// A stored port that is gone is forgotten and the first port is selected.
struct PortChoice {
    QStringList items;       // the ports in their stable order
    int selected = -1;       // -1 when no port is present
    QStringList searchPorts; // the order the serial search tries them in
    QString portName;        // the stored port when present, else empty
};
PortChoice choosePort(const QStringList& present, const QString& storedPort);

// Puts `chosen` first by exchanging it with the first entry; every port stays.
QStringList exchangeToFront(QStringList searchPorts, const QString& chosen);

} // namespace rz
