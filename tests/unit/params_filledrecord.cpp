/*
 * Builds the sample record that the section tests start from, with values chosen so that a
 * default, a kept value and a mixed-up index can be told apart in many fields. filledRecord()
 * starts from a default Parametres, hands each outgoing group to fillOutgoing() and sets the other
 * sections itself. The values depend on nothing but constants and loop indices, so two calls give
 * equal records, and tests use a second call as the state before a load. Several tests name these
 * values literally, so a change here can break expectations there.
 */
#include "params_testing.h"

namespace rz::testing
{

namespace
{

QByteArray text(const char* prefix, int n)
{
    return QByteArray(prefix) + QByteArray::number(n);
}

// Fills group n, 0 to 7 here; group and SIM numbers go into many values so that groups or SIMs
// swapped by a load or save compare unequal.
void fillOutgoing(OutgoingRecord& g, int n)
{
    g.connectDelay = n + 1;
    g.alertingDelay = n + 2;
    g.disconnectFlags = 5;
    g.statisticsDay = 41 + n % 7;
    g.switchingMode = n % 9;
    g.lastSearchedSim = 1 + n % 8;
    g.simSettings = 1 + 2 + 8 + 16; // bit 32 is not kept by the file
    g.smsTimeout = 30 + n;
    g.tarifBlockMask = 0x40 | n;
    g.clipSeparator = n % 2 ? '#' : 0;
    for (int s = 0; s < 4; ++s) {
        SimRecord& sim = g.sims[s];
        // n * 4 + s differs for each SIM of each group: group 1, SIM 2 gives "23006". The first
        // SIM stays empty to cover an empty leading field.
        sim.roamingNetwork = s == 0 ? QByteArray() : text("2300", n * 4 + s);
        sim.clir = s % 3;
        sim.maxCalls = 100 + s;
        sim.smsCount = 10 + s;
        sim.restoreDay = 51 + s;
        sim.firstCount = 60;
        sim.nextCount = 30 + s;
        sim.extraValue = 7 + n;
        // Odd SIMs get -1, the value that reading gives when the SIM's line ends before this
        // field; saving such a SIM adds no ninth field.
        sim.dayLimit = s % 2 ? -1 : 90 + s;
        sim.window1 = "07:00/19:00/w-";
        sim.secondWindow = s >= 2;
        sim.window2 = sim.secondWindow ? "20:00/22:00/w+" : "00:00/24:00";
        FreeMinutesRecord& m = g.freeMinutes[s];
        for (int t = 0; t < 4; ++t) {
            m.minutes[t] = 100 * n + 10 * s + t;
            m.transferred[t] = 1000 + 10 * s + t;
            m.aocInterval[t] = 60 * t + s;
        }
        m.restoreDay = 32;
        m.restoreWeek = s;
    }
}

} // namespace

Parametres filledRecord()
{
    Parametres p;
    for (int n = 0; n < 8; ++n)
        fillOutgoing(p.outgoing[n], n);
    for (int i = 0; i < 4; ++i) {
        IncomingRecord& g = p.incoming[i];
        g.mode = 2 + i;
        g.minDtmfDigits = 4 + i;
        g.maxDtmfDigits = 12;
        g.dtmfTimeout = 15;
        g.statisticsDay = 45;
        g.disaPrefix = i ? text("99", i) : QByteArray();
        g.clip = text("77", i);
        g.messageLooping = 5 * i;
        g.clipKeepTime = 48; // one gateway-wide value
        // G99 holds these flags and clipKeepTime once and is read into all four groups, so they
        // must be equal here or a save and load would change the record.
        g.addOnlyUnconnected = true;
        g.deleteConnected = true;
        // Group 0 covers the empty list, the others a list with an empty entry in the middle,
        // which must not be dropped.
        g.calledNumbers = i == 0 ? QList<QByteArray>{} : QList<QByteArray>{text("60", i), "", text("70", i)};
        g.cdnSeparator = i % 2 ? '*' : 0;
    }
    for (int m = 0; m < 8; ++m) {
        NetworkRecord& n = p.network[m];
        n.prefixes = m == 3 ? QList<QByteArray>{} : QList<QByteArray>{text("60", m), text("72", m), "+420"};
        n.replacedPrefixes = {text("00", m) + "/+", "*1/#"};
        n.networkId = text("2300", m);
        n.defaultDigits = 9 + m;
    }
    SystemRecord& s = p.system;
    s.ipAddress = "10.20.30.40";
    s.subnetMask = "255.255.0.0";
    s.ipRouter = "10.20.0.1";
    s.cdrMode = 7;
    s.pin = "31337";
    s.winterTimeDate = "27.10";
    s.summerTimeDate = "30.03";
    s.s81Text = "S81 register text";
    s.gateId = 200;
    s.simSelection = 5;
    s.remoteNumber1 = "+420111222";
    s.remoteNumber2 = "+420333444";
    s.protocol = 1;
    s.logOutHour = 2;
    s.logInHour = 5;
    s.minLoggedInModules = 4;
    s.upgradePort = 2222;

    EthernetRecord& e = p.ethernet;
    e.statisticsDeleteDay = 15;
    e.firstRtpPort = 10000;
    e.lastRtpPort = 10998;
    e.codecPriority = {18, 8, 4, -1};
    e.registrationExpires = 600;
    e.registrationRetry = 10;
    e.registerDomain = "voip.example.org";
    e.sipUser = "gateway7";
    // The "=" inside the value shows whether a line is split at its first "=" alone; a comma would
    // not survive, since reading ends the password there.
    e.sipPassword = "s3cr=t!";
    e.sipName = "Branch office";
    e.g711Blocks = 6;
    e.g723Blocks = 3;
    e.g729Blocks = 9;
    e.g711Vad = 1;
    e.g723Vad = 1;
    e.g729Vad = 1;
    e.g723LowRate = 1;
    e.sipProxyIpToGsm = "proxy-in.example.org";
    e.sipProxyGsmToIp = "10.1.1.1";
    e.natFirewall = "198.51.100.7";
    e.sipRegister = "registrar.example.org";
    e.stunServer = "stun.example.org";
    e.mgcpGateway = "10.1.1.9";
    e.stunRequestInterval = 900;
    e.sipProxyIpToGsmPort = 5070;
    e.sipProxyGsmToIpPort = 5080;
    e.sipRegisterPort = 5090;
    e.stunServerPort = 3479;
    e.sipFlags = 2 + 16 + 64;
    e.dialToneToVoip = 3;
    for (int i = 0; i < 8; ++i)
        e.sipProxyAddresses << "192.0.2." + QByteArray::number(10 + i);

    BasicRecord& b = p.basic;
    b.callDelay = 4;
    b.minDigits = 5;
    b.maxDigits = 15;
    b.digitWait = 6;
    b.gsmOptions = 1 + 4 + 256;
    b.dialTone = 2;
    b.ringToneGsm = 3;
    b.ringTimeoutToGsm = 90;
    b.holidayCount = 20;
    // Fills 20 of the 24 entries a load can keep. The month is one digit, 1 to 9, so the fixed
    // zero fits: i = 9 gives "10.01".
    for (int i = 0; i < 20; ++i)
        b.holidays[i] = QByteArray::number(1 + i) + ".0" + QByteArray::number(1 + i % 9);
    b.siemensTransmitVolume = 1;
    b.siemensReceiveVolume = 4;
    b.wavecomTransmitVolume = 6;
    b.wavecomReceiveVolume = 5;
    b.wavecomEcho = 2;
    b.wavecomBand = 5;
    b.ericssonTransmitVolume = 3;
    b.ericssonReceiveVolume = 1;
    b.sierraTransmitVolume = 4;
    b.sierraReceiveVolume = 3;
    b.sierraNetworkCode1 = 7;
    b.sierraNetworkCode2 = 1;
    b.dtmfDelay = 25;
    b.noAnswerSmsText = "I will call you back; thanks";
    b.motorolaHangupDelay = 12;
    b.motorolaKeyDuration = 3;
    b.motorolaDigitTimeout = 8;
    b.disconnectToneToGsm = 255;
    b.toneFrequencies = {425, 0, 950, 1400};
    b.toneSequence = "RTU";

    for (int k = 0; k < 32; ++k) {
        // Groups count from 0, and the remainders keep them within four incoming and eight
        // outgoing groups: channel 9 gets 1 and 6.
        p.incomingAssignment[k] = k % 4;
        p.outgoingAssignment[k] = 7 - k % 8;
    }
    // A row is stored as the joined text of its three fields; i = 5 gives "+420601005,R,5".
    for (int i = 0; i < 96; ++i)
        p.autorouting.rows << "+42060" + QByteArray::number(1000 + i) + "," + (i % 2 ? "R" : "") + "," +
                                  QByteArray::number(i % 100);
    p.extensions.rows = {"Alice,alice,pw1,+420601,1,0,1", "Bob,bob,,+420602,0,1,0"};
    // Five fields to a row, also when the last one is empty as in row 3, the form that older
    // four-field rows get when read.
    p.lcr.rows = {"1,0:00/24:00,12,0,01", "2,8:00/17:00/w-,3>,10,2", "3,0:00/0:00/w+,,0,"};

    IsdnRecord& d = p.isdn;
    d.pri1Type = 1;
    d.pri1Sync = 1;
    d.pri1Channel = 32 + 5;
    d.pri2Channel = 17;
    d.tei = 12;
    d.crc = 1;
    d.gsmChannelAssignment = 3;
    d.setupAckProgress = 9;
    d.callProceedingProgress = 1;
    d.progressProgress = 2;
    d.alertingProgress = 3;
    d.causeLackOfDigits = 28;
    d.causeRestrictedPrefix = 1;
    d.causeSelectedNotReady = 34;
    d.causeNoneReady = 44;
    d.causeCount = 3;
    d.causes[0] = "17/21";
    d.causes[1] = "18/19";
    d.causes[2] = "31/16";
    d.statisticsDeleteDayPri = 28;
    d.setupDigits = 11;
    d.priOptions = 4 + 16;
    d.dialToneOnEmptySetup = 1;
    d.ringTone = 2;
    d.cdnValue = 33;
    d.cgnValue = 17;
    d.disconnectTonePri1 = 3;
    d.disconnectTonePri2 = 4;
    d.ringToneToPri2 = 1;

    p.pri1ToPri2Prefixes = {"0/00420", "+/00"};
    for (int k = 0; k < 32; ++k)
        p.directRouting[k] = k % 3 ? QByteArray() : "+4202" + QByteArray::number(k);
    p.portModes = {'V', 'G', 'B', 'W'};
    return p;
}

} // namespace rz::testing
