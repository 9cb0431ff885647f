#pragma once

#include "link/comm.h"

#include <QByteArray>

class QObject;

namespace rz
{

class Link;
class ConnectUi;
class SerialPort;

// How a serial search ended besides finding a port.
struct SearchFlags {
    bool notFound = false;   // single-port mode and that port failed
    bool bootLoader = false; // a device answered from its boot loader (port left open)
    bool cancelled = false;  // the operator pressed Cancel
};

enum BootProbe { ProbeEcho = 0, ProbeBootLoader = 1, ProbeNoAnswer = 2 };

// Whether the device on the open port echoes, answers from its boot
// loader, or neither.
int probeBootMode(Link& link, SerialPort* port);

// Tries the candidate ports of `comm.searchPorts` at 57600 Bd until one
// answers "ATI3" with a device-type code. With a port name given, only the
// first candidate is tried. The port found is moved to the front of the
// candidates and comes back open in `handle`. One line per failed port goes
// into `sectionErrors`. `caller` is disabled meanwhile.
Comm searchSerialPorts(Link& link, Comm comm, SearchFlags& flags, ConnectUi& ui, QObject* caller,
                       QByteArray& sectionErrors);
// The same for the voice pages: "AT" answered with "OK" finds the port, and
// there is no Cancel.
Comm searchSerialPortsVoice(Link& link, Comm comm, SearchFlags& flags, ConnectUi& ui, QObject* caller,
                            QByteArray& sectionErrors);

} // namespace rz
