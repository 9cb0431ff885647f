#include "link/login.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/portnumber.h"
#include "platform/waits.h"

#include <QDeadlineTimer>

namespace rz
{

namespace
{
const int kReadSize = 1024;
const int kPokes = 10;
const QByteArray kInitDone = "Init: OK";
// Of the boot text the wait keeps this much of its end: enough for the
// start of the report or a login prompt, on which the gateway waits.
const qsizetype kBootTailKept = 16;

bool write(Link& link, const QByteArray& line, bool secret = false)
{
    return link.commWrite(line, secret) >= line.size();
}
} // namespace

bool readUntilInitDone(Link& link, QByteArray& received, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        received += link.commRead(kReadSize);
        sleepProcessing(100);
        // The report may come split over reads: the end of one read is kept
        // for the next.
        const qsizetype report = received.indexOf(kInitDone);
        if (report >= 0) {
            received.remove(0, report);
            return true;
        }
        received = received.right(kBootTailKept);
    }
    return false;
}

void takeAddressEntry(Gateway& gateway, const AddressEntry& entry)
{
    gateway.username = entry.username;
    gateway.password = entry.password;
    gateway.host = entry.host;
    gateway.firmwarePort = portTextOrDefault(entry.firmwarePort, defaultFirmwarePort);
    gateway.port = portTextOrDefault(entry.port, defaultTelnetPort);
}

// The connecting window's Cancel ends every wait of the login at once.
LoginResult loginSerial(Link& link, const Comm& comm, const Gateway& gateway)
{
    const Link::Hold hold(link);
    if (!hold)
        return LoginResult::Refused;
    if (!link.pause(comm.linkType == LinkIsdnModem ? 600 : 100))
        return LoginResult::Cancelled;
    const QByteArray greeting = link.readAnswer(kReadSize);
    if (!link.pause(100))
        return LoginResult::Cancelled;
    if (!holdsLoginPrompt(greeting))
        return LoginResult::LoggedIn;

    if (!write(link, gateway.username + "\r\n"))
        return LoginResult::Refused;
    if (!link.pause(2000))
        return LoginResult::Cancelled;
    // Without the password prompt the gateway did not take the user name.
    if (!link.commRead(kReadSize).contains("Password:"))
        return LoginResult::Refused;
    if (!write(link, gateway.password + "\r\n", true))
        return LoginResult::Refused;
    if (!link.pause(100))
        return LoginResult::Cancelled;
    return isOkAnswer(link.commRead(kReadSize)) ? LoginResult::LoggedIn : LoginResult::Refused;
}

LoginResult loginTelnet(Link& link, const Comm& comm, const Gateway& gateway, const QByteArray& firstAnswer,
                        ConnectUi& ui, const AddressTaker& takeAddress)
{
    const Link::Hold hold(link);
    if (!hold)
        return LoginResult::Refused;
    bool prompted = false;
    if (firstAnswer.contains("Password:")) {
        // A login already half done: finish it, the prompt for a new one follows.
        if (!write(link, "\r"))
            return LoginResult::Refused;
        prompted = true;
    } else if (holdsLoginPrompt(firstAnswer)) {
        prompted = true;
    } else {
        for (int poke = 0; poke < kPokes && !prompted; ++poke) {
            if (!write(link, "\r\n"))
                return LoginResult::Refused;
            if (!link.pause(200))
                return LoginResult::Cancelled;
            prompted = holdsLoginPrompt(link.commRead(kReadSize));
        }
    }
    if (!prompted) {
        // No prompt at all: the gateway takes commands without a login.
        if (!write(link, "AT\r\n"))
            return LoginResult::Refused;
        if (!link.pause(100))
            return LoginResult::Cancelled;
        return isOkAnswer(link.readAnswer(kReadSize)) ? LoginResult::LoggedIn : LoginResult::Refused;
    }

    QByteArray username = gateway.username;
    QByteArray password = gateway.password;
    if (takeAddress && gateway.name == unnamedGatewayName && username.isEmpty()) {
        const std::optional<AddressEntry> entry = ui.askAddress(gateway, false);
        if (!entry)
            return LoginResult::Cancelled;
        if (!entry->host.isEmpty() && !entry->username.isEmpty() && !entry->password.isEmpty()) {
            username = entry->username;
            password = entry->password;
            takeAddress(*entry);
        }
    }

    const int answerWait = comm.linkType == LinkModem ? 3000 : 1000;
    if (!write(link, username + "\r"))
        return LoginResult::Refused;
    if (!link.pause(answerWait))
        return LoginResult::Cancelled;
    link.commRead(kReadSize);
    if (!write(link, password + "\r", true))
        return LoginResult::Refused;
    if (!link.pause(answerWait))
        return LoginResult::Cancelled;
    const QByteArray answer = link.readAnswer(kReadSize);
    if (link.waitCancelled())
        return LoginResult::Cancelled;
    return isOkAnswer(answer) ? LoginResult::LoggedIn : LoginResult::Refused;
}

} // namespace rz
