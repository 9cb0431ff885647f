/*
 * Maps one record of VoIP and Ethernet settings to keys in two INI sections, packing related
 * settings into one value and unpacking them on load. Both directions must agree on the field
 * order inside each key, while the order of the keys may differ. The reader fills the record as it
 * goes, so a missing required field or a bad number raises FieldError and leaves the members not
 * yet reached unchanged. The codec list is filled last and raises nothing.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

const QByteArray kVoip = "VoIP parametres";
const QByteArray kEthernet = "Ethernet parametres";
const QByteArray kUnsetAddress = "0.0.0.0";

// Host and port share one value, so an empty host with port 5060 is written as ":5060", the same
// form as the reader's defaults.
QByteArray endpoint(const QByteArray& host, qint32 port)
{
    return host + ':' + QByteArray::number(port);
}

void readEndpoint(const SectionReader& r, const QByteArray& key, const QByteArray& defaultValue,
                  QByteArray& host, qint32& port)
{
    // Splitting ":5060" gives an empty host and port 5060. Both parts are required: a host without
    // a port raises FieldError after the host has been stored.
    const ValueFields f = r.fields(key, defaultValue, ':');
    host = f.text(0);
    port = f.integer(1);
}

QByteArray codecList(const std::array<qint32, 4>& codecs)
{
    QList<QByteArray> used;
    for (qint32 codec : codecs) {
        // The first empty place ends the list, so {8, 0, -1, 4} is written as "8,0" and the 4 is
        // dropped.
        if (codec == -1)
            break;
        used << QByteArray::number(codec);
    }
    // A record without codecs is written as "-1", which reads back as four empty places.
    if (used.isEmpty())
        return "-1";
    return used.join(',');
}

} // namespace

void writeVoipSections(IniFile& ini, const EthernetRecord& e)
{
    SectionWriter voip(ini, kVoip);
    voip.text("E01", codecList(e.codecPriority));
    voip.numbers("E02", {e.registrationExpires, e.registrationRetry, e.stunRequestInterval});
    voip.numbers("E03", {e.firstRtpPort, e.lastRtpPort});
    voip.numbers("E08", {e.sipFlags, e.dialToneToVoip});
    voip.integer("E09", e.statisticsDeleteDay);
    voip.text("E10", endpoint(e.sipProxyIpToGsm, e.sipProxyIpToGsmPort));
    voip.text("E11", endpoint(e.sipProxyGsmToIp, e.sipProxyGsmToIpPort));
    voip.text("E14", endpoint(e.sipRegister, e.sipRegisterPort));
    voip.text("E12", e.mgcpGateway);
    voip.text("E16", e.natFirewall);
    voip.text("E17", endpoint(e.stunServer, e.stunServerPort));

    SectionWriter ethernet(ini, kEthernet);
    ethernet.numbers("E20", {e.g711Blocks, e.g711Vad});
    // Two switches share one number: 1 stands for VAD and 2 for the low rate, so both together
    // give 3. Any nonzero member counts as on.
    const int g723Flags = (e.g723Vad != 0 ? 1 : 0) + (e.g723LowRate != 0 ? 2 : 0);
    ethernet.numbers("E23", {e.g723Blocks, g723Flags});
    ethernet.numbers("E29", {e.g729Blocks, e.g729Vad});

    voip.list("E80", {e.sipUser, e.sipPassword});
    voip.text("E81", e.registerDomain);
    voip.text("E82", e.sipName);
    // The list holds eight addresses once the section has been read; a record
    // never filled writes the unset address.
    for (int i = 0; i < 8; ++i)
        voip.text(keyOf("E4", i), i < e.sipProxyAddresses.size() ? e.sipProxyAddresses.at(i) : kUnsetAddress);
}

void readVoipSections(const IniFile& ini, EthernetRecord& e)
{
    const SectionReader voip(ini, kVoip);
    const SectionReader ethernet(ini, kEthernet);

    e.statisticsDeleteDay = voip.integer("E09", "0");

    const ValueFields e08 = voip.fields("E08", "0,0");
    e.sipFlags = e08.integer(0);
    // The second field is optional: a value of "5" sets sipFlags to 5 and dialToneToVoip to 0
    // instead of failing the section.
    e.dialToneToVoip = e08.has(1) ? e08.integer(1) : 0;

    readEndpoint(voip, "E10", ":5060", e.sipProxyIpToGsm, e.sipProxyIpToGsmPort);
    readEndpoint(voip, "E11", ":5060", e.sipProxyGsmToIp, e.sipProxyGsmToIpPort);
    readEndpoint(voip, "E14", ":5060", e.sipRegister, e.sipRegisterPort);
    e.natFirewall = voip.value("E16", "");
    e.mgcpGateway = voip.value("E12", "");
    readEndpoint(voip, "E17", ":3478", e.stunServer, e.stunServerPort);

    const ValueFields e20 = ethernet.fields("E20", "4,0");
    e.g711Blocks = e20.integer(0);
    e.g711Vad = e20.integer(1);

    const ValueFields e23 = ethernet.fields("E23", "1,0");
    e.g723Blocks = e23.integer(0);
    qint32 flags = e23.integer(1);
    // Undoes the writer's sum: 3 gives low rate 1 and VAD 1, 2 gives 1 and 0, and 1 gives 0 and 1.
    if (flags > 1) {
        e.g723LowRate = 1;
        flags -= 2;
    } else {
        e.g723LowRate = 0;
    }
    e.g723Vad = flags;

    const ValueFields e29 = ethernet.fields("E29", "2,0");
    e.g729Blocks = e29.integer(0);
    e.g729Vad = e29.integer(1);

    const ValueFields e02 = voip.fields("E02", "0,0,0");
    e.registrationExpires = e02.integer(0);
    e.registrationRetry = e02.integer(1);
    e.stunRequestInterval = e02.integer(2);

    // A comma inside the user name or the password is not escaped: the user
    // name ends at the first one.
    const ValueFields e80 = voip.fields("E80", ",");
    // The default "," splits into two empty pieces, so a missing key clears both user name and
    // password. A key present with an empty value has no pieces and raises FieldError here.
    e.sipUser = e80.text(0);
    e.sipPassword = e80.text(1);
    e.registerDomain = voip.value("E81", "");
    e.sipName = voip.value("E82", "");

    const ValueFields e03 = voip.fields("E03", "8000,8998");
    e.firstRtpPort = e03.integer(0);
    e.lastRtpPort = e03.integer(1);

    const ValueFields e01 = voip.fields("E01", "8,0,1,4");
    // Clearing first marks the places a short list does not reach: "8,0" gives {8, 0, -1, -1},
    // with nothing left from the previous load.
    e.codecPriority.fill(-1);
    QList<QByteArray> addresses;
    for (int i = 0; i < 8; ++i)
        addresses << voip.value(keyOf("E4", i), kUnsetAddress);
    // The list is replaced as a whole, so loading again does not append to the earlier addresses
    // and its size stays eight.
    e.sipProxyAddresses = addresses;
    // A codec that is not a number ends the list silently.
    for (int i = 0; i < 4 && i < e01.count(); ++i) {
        // Uses the raw pieces with parseInteger because integer() would raise FieldError. With
        // "8,x,1" the result is {8, -1, -1, -1}, and fields after the fourth are ignored.
        const std::optional<qint32> codec = parseInteger(e01.pieces().at(i));
        if (!codec)
            break;
        e.codecPriority[i] = *codec;
    }
}

} // namespace rz
