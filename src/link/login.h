#pragma once

#include "link/comm.h"
#include "link/connectui.h"
#include "link/gateway.h"

#include <QByteArray>
#include <functional>

namespace rz
{

class Link;
class ConnectUi;

enum class LoginResult {
    LoggedIn,  // logged in, or no login needed
    Refused,   // the gateway did not accept the login, or a write failed
    Cancelled, // the operator cancelled the credentials dialog
};

// Serial, dial-up and ISDN-modem links: logs in when the gateway shows its
// prompt. A login counts only when the password prompt came and the
// gateway closed with its "OK" line.
LoginResult loginSerial(Link& link, const Comm& comm, const Gateway& gateway);

// Where the address and login the operator typed go: the current gateway
// keeps them for the connection.
using AddressTaker = std::function<void(const AddressEntry& entry)>;

// Telnet, and the login again after a restart: works from the first text
// the gateway sent, pokes it for a prompt, and logs in with the gateway's
// user name and password. For the gateway "unnamed" without a user name it
// first asks the operator for the address and login, which go to
// `takeAddress`; without one (the reconnect after a restart) nothing is asked.
LoginResult loginTelnet(Link& link, const Comm& comm, const Gateway& gateway, const QByteArray& firstAnswer,
                        ConnectUi& ui, const AddressTaker& takeAddress);

// After a command that restarted the gateway: reads what it sends until it
// reports "Init: OK" or `ms` have passed. True when it came; `received`
// then holds the report and what followed it in its read (the login prompt
// that may follow), otherwise the last few bytes the gateway sent.
bool readUntilInitDone(Link& link, QByteArray& received, int ms);

// The address dialog's texts into a gateway record: ports that are not
// numbers give the Telnet port 23 and the firmware port 2222 (both).
void takeAddressEntry(Gateway& gateway, const AddressEntry& entry);

} // namespace rz
