#pragma once

#include "link/isdnmodemrecord.h"
#include "link/serialportorder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace rz
{

class ConnectUi;
class Link;
class SerialPort;

// The device of a stored COM number (comPortDevice by default).
using ComPortResolver = std::function<QString(int comPort)>;

// The entries of an answer list ("OK;CONNECT"): runs of ";" count as one, so
// there are no empty entries; there is no limit on their number.
QList<QByteArray> answerList(const QByteArray& list);
// True when one of the entries occurs in the answer (case-sensitive,
// anywhere); an empty list never matches.
bool containsAny(const QByteArray& answer, const QList<QByteArray>& entries);

// Opens the port of the named modem of the list file and applies its baud
// rate, data bits, parity, stop bits, CTS handshake and the modem read
// time-outs. None when the record is missing or the port cannot be opened
// or set up.
std::shared_ptr<SerialPort> openIsdnModem(const QString& modemFile, const QByteArray& name,
                                          const ComPortResolver& resolve = comPortDevice);

// Hangs up the modem of the current link: escape to the command line, the
// disconnect command, DTR off; the port is closed in every case. Shows the
// connecting window meanwhile, with the main window disabled.
void hangUpIsdnModem(Link& link, const QString& modemFile, const QByteArray& name, ConnectUi& ui,
                     QObject* mainWindow = nullptr);

// Drives an open modem through its commands up to the dial of `number`
// (escape, disconnect, echo, hang on DTR, X.75, dial) on the current link,
// showing the message of a refused command or of a dial without answer.
// The Cancel of the connecting window ends the dial.
enum class IsdnDialResult { Connected, Refused, WriteFailed, NoConnection };
IsdnDialResult isdnDialSequence(Link& link, const IsdnModemRecord& record, const QByteArray& number,
                                ConnectUi& ui, int dialSeconds = 10);

} // namespace rz
