#pragma once

#include <QByteArray>
#include <QList>
#include <array>

namespace rz
{

// System settings of the gateway ([System parametres]).
struct SystemRecord {
    QByteArray ipAddress;
    QByteArray subnetMask;
    QByteArray ipRouter;
    qint32 cdrMode = 0;
    // A digit string: leading zeros belong to the PIN.
    QByteArray pin;
    QByteArray winterTimeDate;
    QByteArray summerTimeDate;
    QByteArray s81Text; // no page shows it; the file keeps it
    qint32 gateId = 0;
    qint32 simSelection = 0;
    QByteArray remoteNumber1;
    QByteArray remoteNumber2;
    qint32 protocol = 0;
    qint32 logOutHour = 0;
    qint32 logInHour = 0;
    qint32 minLoggedInModules = 0;
    qint32 upgradePort = 0;

    bool operator==(const SystemRecord&) const = default;
};

// VoIP/SIP and Ethernet settings ([VoIP parametres] and [Ethernet parametres]).
struct EthernetRecord {
    qint32 statisticsDeleteDay = 0;
    qint32 firstRtpPort = 0;
    qint32 lastRtpPort = 0;
    // RTP payload numbers in priority order; -1 marks an empty place.
    std::array<qint32, 4> codecPriority{};
    qint32 registrationExpires = 0;
    qint32 registrationRetry = 0;
    QByteArray registerDomain;
    QByteArray sipUser;
    QByteArray sipPassword;
    QByteArray sipName;
    qint32 g711Blocks = 0;
    qint32 g723Blocks = 0;
    qint32 g729Blocks = 0;
    qint32 g711Vad = 0;
    qint32 g723Vad = 0;
    qint32 g729Vad = 0;
    qint32 g723LowRate = 0;
    QByteArray sipProxyIpToGsm;
    QByteArray sipProxyGsmToIp;
    QByteArray natFirewall;
    QByteArray sipRegister;
    QByteArray stunServer;
    QByteArray mgcpGateway;
    qint32 stunRequestInterval = 0;
    qint32 sipProxyIpToGsmPort = 0;
    qint32 sipProxyGsmToIpPort = 0;
    qint32 sipRegisterPort = 0;
    qint32 stunServerPort = 0;
    qint32 sipFlags = 0;
    qint32 dialToneToVoip = 0;
    // The eight additional SIP proxy addresses (E40..E47) once the VoIP
    // section has been read; empty before that.
    QList<QByteArray> sipProxyAddresses;

    bool operator==(const EthernetRecord&) const = default;
};

} // namespace rz
