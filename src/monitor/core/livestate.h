#pragma once

#include <QByteArray>
#include <array>

namespace rz
{

// The four arrangements of the actual-calls page (rb1..rb4).
enum class CallArrangement { ByChannel, ConnectingLayer, ByModule, PriToPri };

struct ArrangementQuery {
    QByteArray command;
    QByteArray key; // the answer is shown from this text on
};
ArrangementQuery arrangementQuery(CallArrangement arrangement);

// The answer from the key on (whole when the key is missing), less its final
// OK line; empty when the closing "\r\nOK\r\n" is missing.
QByteArray actualCallsText(const QByteArray& answer, const QByteArray& key);

// The fourteen ports of lbPort, in the order of their rows in "AT&U".
extern const std::array<const char*, 14> connectionPorts;

// The cells of columns 2..6 of a port's row of the "AT&U" table.
struct PortStates {
    QByteArray shell, telnet, tunnel, user, connected;
};
PortStates portStates(const QByteArray& answer, int portIndex);

// "AT&I<module>\r\n".
QByteArray moduleInfoCommand(int module);

} // namespace rz
