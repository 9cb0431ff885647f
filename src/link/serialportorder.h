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

// COM numbers, as settings.ini ("COM3") and ISDNModems.dat store them, name
// one device each by a fixed rule that does not depend on the ports present:
// COM1..COM32 are /dev/ttyS0..31, COM33..COM64 /dev/ttyUSB0..31 and
// COM65..COM96 /dev/ttyACM0..31.
QString comPortDevice(int number);        // empty outside 1..96
int comPortNumber(const QString& device); // 0 for a device without a number
// A port as settings.ini stores it: "COM<n>" (any case) is its device, any
// other text a device path kept as it is.
QString storedPortDevice(const QString& stored);

// The port list of the communication settings built from the ports present
// and the stored port name: the stored port is selected and exchanged with
// the first entry of the search order, so the serial search tries it first.
// A stored port that is absent now (a pseudo-terminal, an unplugged adapter)
// stays the operator's choice: it is listed after the present ones.
struct PortChoice {
    QStringList items;       // the ports in their stable order
    int selected = -1;       // -1 when no port is present
    QStringList searchPorts; // the order the serial search tries them in
    QString portName;        // the stored port
};
PortChoice choosePort(const QStringList& present, const QString& storedPort);

// Puts `chosen` first by exchanging it with the first entry; every port stays.
QStringList exchangeToFront(QStringList searchPorts, const QString& chosen);

} // namespace rz
