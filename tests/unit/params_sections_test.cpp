/*
 * Loads small ini texts and fixture files into a Parametres record, with a mask choosing the
 * sections, and compares the record, the error messages and the bytes that saveToFile() writes.
 * Many tests start from filledRecord(), so that a default set by the load differs from a value
 * left alone. Three outcomes are kept apart: an absent key gives a default, some bad values give
 * one silently, and others end the section with a message while fields already read stay stored.
 * The fixture's messages last for a whole test, so loops that count them per case clear them
 * first.
 */
#include "params_testing.h"

using namespace rz;
using namespace rz::testing;

namespace
{

// The tests compare these texts whole, so the spelling and both closing full stops are part of the
// expected value; the system section's message ends in just one.
const QByteArray kOutgoingMessage = "Error during reading Outgoing groups parametres from gate file, other "
                                    "parametres may be loaded succesfuly..";
const QByteArray kIncomingMessage = "Error during reading Incoming groups parametres from gate file, other "
                                    "parametres may be loaded succesfuly..";

} // namespace

// --- System, VoIP and Ethernet ---

TEST_F(ParamFileTest, SystemSectionDefaultsAndLenientKeys)
{
    // Starting from a filled record shows that absent keys overwrite: gateId goes from 200 to 0
    // and cdrMode from 7 to 1. X24=off is no number but is accepted without a message.
    Parametres p = filledRecord();
    EXPECT_TRUE(loadText("[System parametres]\nS70=192.168.5.5\nX24=off\n", MaskSystem, p));
    EXPECT_EQ(p.system.ipAddress, "192.168.5.5");
    EXPECT_EQ(p.system.subnetMask, "");
    EXPECT_EQ(p.system.cdrMode, 1);
    EXPECT_EQ(p.system.gateId, 0);
    EXPECT_EQ(p.system.logOutHour, 0);
    EXPECT_EQ(p.system.logInHour, 1);
    EXPECT_EQ(p.system.minLoggedInModules, 10);
    EXPECT_EQ(p.system.winterTimeDate, "00.00");
    EXPECT_EQ(p.system.upgradePort, 0);
    EXPECT_TRUE(messages.texts.isEmpty());

    // The PIN is a digit string: its leading zeros stay.
    EXPECT_TRUE(loadText("[System parametres]\nS98=0042\n", MaskSystem, p));
    EXPECT_EQ(p.system.pin, "0042");
    ASSERT_TRUE(file.saveToFile(p, path(), MaskSystem));
    EXPECT_TRUE(readBytes(path()).contains("\r\nS98=0042\r\n"));
    // An empty PIN is "no PIN"; one that is no digit string gives the
    // default PIN and the section's message.
    EXPECT_TRUE(loadText("[System parametres]\nS98=\n", MaskSystem, p));
    EXPECT_EQ(p.system.pin, "");
    // "-1" would pass as an integer, but its sign is no digit. The load returns false, yet the PIN
    // is replaced by the default and not kept.
    for (const char* bad : {"94x5", "-1"}) {
        EXPECT_FALSE(loadText("[System parametres]\nS98=" + QByteArray(bad) + "\n", MaskSystem, p)) << bad;
        EXPECT_EQ(p.system.pin, QByteArray::number(shippedDefaultPin));
    }
}

TEST_F(ParamFileTest, SystemSectionStopsAtABadNumberAndVoipStillLoads)
{
    Parametres p = filledRecord();
    const Parametres old = p;
    // Both masks are loaded in one call: the bad S93 ends the system section, the VoIP section is
    // still read, and the result is false all the same.
    EXPECT_FALSE(
        loadText("[System parametres]\nS93=abc\n[VoIP parametres]\nE09=3\n", MaskSystem | MaskVoip, p));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error during reading system parametres"));
    EXPECT_TRUE(messages.texts[0].endsWith("succesfuly."));
    EXPECT_FALSE(messages.texts[0].endsWith(".."));
    EXPECT_EQ(messages.captions[0], "Error");
    // After the failure these fields keep the values from before the load and are not set to their
    // defaults: winterTimeDate stays "27.10" and does not become "00.00".
    EXPECT_EQ(p.system.remoteNumber1, old.system.remoteNumber1);
    EXPECT_EQ(p.system.protocol, old.system.protocol);
    EXPECT_EQ(p.system.winterTimeDate, old.system.winterTimeDate);
    EXPECT_EQ(p.system.upgradePort, old.system.upgradePort);
    EXPECT_EQ(p.ethernet.statisticsDeleteDay, 3);
}

TEST_F(ParamFileTest, VoipValues)
{
    Parametres p = filledRecord();
    EXPECT_TRUE(loadText("[VoIP parametres]\nE08=6\nE01=18\nE10=:5060\n[Ethernet parametres]\nE23=3,3\n",
                         MaskVoip, p));
    EXPECT_EQ(p.ethernet.sipFlags, 6);
    EXPECT_EQ(p.ethernet.dialToneToVoip, 0);
    // The codec list is replaced as a whole: the filled 18, 8, 4 becomes one codec with -1 in the
    // unused slots, and the save writes just the used one, E01=18.
    EXPECT_EQ(p.ethernet.codecPriority, (std::array<qint32, 4>{18, -1, -1, -1}));
    EXPECT_EQ(p.ethernet.sipProxyIpToGsm, "");
    EXPECT_EQ(p.ethernet.sipProxyIpToGsmPort, 5060);
    EXPECT_EQ(p.ethernet.g723Blocks, 3);
    EXPECT_EQ(p.ethernet.g723LowRate, 1);
    EXPECT_EQ(p.ethernet.g723Vad, 1);
    EXPECT_EQ(p.ethernet.sipProxyAddresses, QList<QByteArray>(8, "0.0.0.0"));

    ASSERT_TRUE(file.saveToFile(p, path(), MaskVoip));
    const QByteArray bytes = readBytes(path());
    EXPECT_TRUE(bytes.contains("\r\nE01=18\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nE23=3,3\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nE47=0.0.0.0\r\n"));

    // A codec that is not a number ends the list without a message.
    EXPECT_TRUE(loadText("[VoIP parametres]\nE01=8,G,4\n", MaskVoip, p));
    EXPECT_EQ(p.ethernet.codecPriority, (std::array<qint32, 4>{8, -1, -1, -1}));
    EXPECT_TRUE(loadText("[VoIP parametres]\nE01=-1\n", MaskVoip, p));
    ASSERT_TRUE(file.saveToFile(p, path(), MaskVoip));
    EXPECT_TRUE(readBytes(path()).contains("\r\nE01=-1\r\n"));
    EXPECT_TRUE(messages.texts.isEmpty());

    // A SIP password with a comma: the user name ends at the first one.
    EXPECT_TRUE(loadText("[VoIP parametres]\nE80=user,pa,ss\n", MaskVoip, p));
    EXPECT_EQ(p.ethernet.sipUser, "user");
    EXPECT_EQ(p.ethernet.sipPassword, "pa");
}

TEST_F(ParamFileTest, EndpointWithoutColonFailsTheVoipSection)
{
    Parametres p = filledRecord();
    // The host is stored before the missing port is noticed, so this endpoint already has its new
    // address while the next one keeps its old value.
    EXPECT_FALSE(loadText("[VoIP parametres]\nE10=10.0.0.1\n", MaskVoip, p));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error during reading ethernet parametres"));
    EXPECT_EQ(p.ethernet.sipProxyIpToGsm, "10.0.0.1");
    EXPECT_EQ(p.ethernet.sipProxyGsmToIp, filledRecord().ethernet.sipProxyGsmToIp);
}

// --- ISDN and port modes ---

TEST_F(ParamFileTest, IsdnValues)
{
    Parametres p = filledRecord();
    // I08 has four items, so the fifth, ringToneToPri2, falls back from 1 to 0 without a message.
    // G101 has ten pairs, one more than the record keeps.
    EXPECT_TRUE(
        loadText("[ISDN parametres]\nI08=1,2,3,4\nG101=1/2,3/4,5/6,7/8,9/10,11/12,13/14,15/16,17/18,19/20\n",
                 MaskIsdn, p));
    EXPECT_EQ(p.isdn.causeLackOfDigits, 102);
    EXPECT_EQ(p.isdn.causeNoneReady, 42);
    EXPECT_EQ(p.isdn.setupAckProgress, 8);
    EXPECT_EQ(p.isdn.progressProgress, 0);
    EXPECT_EQ(p.isdn.statisticsDeleteDayPri, 1);
    EXPECT_EQ(p.isdn.setupDigits, 20);
    EXPECT_EQ(p.isdn.disconnectTonePri2, 4);
    EXPECT_EQ(p.isdn.ringToneToPri2, 0);
    // The record keeps as many pairs as the page can hold.
    EXPECT_EQ(p.isdn.causeCount, 9);
    EXPECT_EQ(p.isdn.causes[8], "17/18");

    // A fifth item that is no number counts like a missing one. An empty G101 sets the count to 0
    // and leaves the pairs in place, so readers of causes must stop at causeCount.
    EXPECT_TRUE(loadText("[ISDN parametres]\nI08=1,2,3,4,x\nG101=\n", MaskIsdn, p));
    EXPECT_EQ(p.isdn.ringToneToPri2, 0);
    EXPECT_EQ(p.isdn.causeCount, 0);
    EXPECT_EQ(p.isdn.causes[0], "1/2"); // past the count: not cleared
    EXPECT_TRUE(messages.texts.isEmpty());

    ASSERT_TRUE(file.saveToFile(p, path(), MaskIsdn));
    EXPECT_TRUE(readBytes(path()).contains("\r\nG101=\r\n"));
}

TEST_F(ParamFileTest, PortModeLetters)
{
    // Each mode is the first character of its item, so "10" gives '1', and a fifth item is
    // ignored. A missing or empty item ends the reading: in the last row nothing after "V" is
    // stored, and 'G', 'B' and 'W' remain from the filled record.
    const struct {
        const char* x40;
        std::array<char, 4> letters;
        bool ok;
    } cases[] = {
        {"0,2,1,G", {'0', '2', '1', 'G'}, true},
        {"10,AB,1,A,V", {'1', 'A', '1', 'A'}, true},
        {"1,A,2", {'1', 'A', '2', 'W'}, false},
        {"V,,2,0", {'V', 'G', 'B', 'W'}, false},
    };
    for (const auto& c : cases) {
        Parametres p = filledRecord(); // letters V, G, B, W
        messages.texts.clear();
        lastCommandOk = true;
        EXPECT_EQ(loadText("[Port modes]\nX40=" + QByteArray(c.x40) + "\n", MaskPortModes, p), c.ok) << c.x40;
        EXPECT_EQ(p.portModes, c.letters) << c.x40;
        EXPECT_EQ(messages.texts.size(), c.ok ? 0 : 1) << c.x40;
    }
}

// --- Gsm parametres and groups assignment ---

TEST_F(ParamFileTest, GsmValues)
{
    Parametres p = filledRecord();
    // G05=fast passes without a message, unlike the bad number in S93, which ends its section.
    // Absent keys give defaults, such as 0 holidays for the filled 20.
    EXPECT_TRUE(loadText("[Gsm parametres]\nG08=1,2,3,4\nG05=fast\nG04=1,2,3\n", MaskBasic, p));
    EXPECT_EQ(p.basic.digitWait, 4);
    EXPECT_EQ(p.basic.ringTimeoutToGsm, 120);
    EXPECT_EQ(p.basic.dtmfDelay, 1);
    EXPECT_EQ(p.basic.wavecomEcho, 1);
    EXPECT_EQ(p.basic.wavecomBand, 5); // kept
    EXPECT_EQ(p.basic.holidayCount, 0);
    EXPECT_EQ(p.basic.sierraNetworkCode2, 2);
    EXPECT_EQ(p.basic.sierraNetworkCode1, 0);
    EXPECT_TRUE(messages.texts.isEmpty());

    QList<QByteArray> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << QByteArray::number(i) + ".12";
    EXPECT_TRUE(loadText("[Gsm parametres]\nG06=" + thirty.join(',') + "\n", MaskBasic, p));
    EXPECT_EQ(p.basic.holidayCount, 24);
    EXPECT_EQ(p.basic.holidays[23], "24.12");
    // An empty item between commas counts as an entry, which makes three. Index 3 still holds
    // "4.12" from the load before, because just the counted entries are written.
    EXPECT_TRUE(loadText("[Gsm parametres]\nG06=24.12,,31.12\n", MaskBasic, p));
    EXPECT_EQ(p.basic.holidayCount, 3);
    EXPECT_EQ(p.basic.holidays[1], "");
    EXPECT_EQ(p.basic.holidays[3], "4.12"); // past the count: kept
}

TEST_F(ParamFileTest, EmptyG08FailsTheGsmSectionAtOnce)
{
    Parametres p = filledRecord();
    // An empty G08 is not the same as an absent one, which gives defaults. It is read before
    // anything else in the section is stored, so even G09 has no effect and basic stays equal as a
    // whole.
    EXPECT_FALSE(loadText("[Gsm parametres]\nG08=\nG09=1,1,1,1\n", MaskBasic, p));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error during reading GSM basic parametres"));
    EXPECT_EQ(p.basic, filledRecord().basic);
}

TEST_F(ParamFileTest, GroupMapsFollowTheGatewayKind)
{
    // Each digit is a group index plus one, and the map has a comma after the first two channels
    // and then after every six. ZW has 16 channels, "12,345678,876543,21"; ZX has 8, "87,654321",
    // where '8' stands for index 7.
    const struct {
        const char* fixture;
        int kind;
        std::array<qint32, 16> outgoing;
        std::array<qint32, 16> incoming;
        int channels;
        QByteArray written;
    } cases[] = {
        {"groups_zw.ini",
         KindZW,
         {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0},
         {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3},
         16,
         "G00=12,345678,876543,21"},
        {"groups_zx.ini", KindZX, {7, 6, 5, 4, 3, 2, 1, 0}, {3, 2, 1, 0, 3, 2, 1, 0}, 8, "G00=87,654321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Parametres p = filledRecord();
        const Parametres old = p;
        EXPECT_TRUE(file.loadFromFile(p, fixturePath(c.fixture), MaskAll));
        EXPECT_EQ(identity.gatewayType, c.kind);
        for (int k = 0; k < 32; ++k) {
            EXPECT_EQ(p.outgoingAssignment[k], k < c.channels ? c.outgoing[k] : old.outgoingAssignment[k])
                << k;
            EXPECT_EQ(p.incomingAssignment[k], k < c.channels ? c.incoming[k] : old.incomingAssignment[k])
                << k;
        }
        // The save replaces the groups inside a copy of the fixture. Equal bytes mean that the
        // maps are written in the form they were read and that the rest of the file is left as it
        // was.
        const QString copy = copyFixture(c.fixture);
        const QByteArray before = readBytes(copy);
        ASSERT_TRUE(file.saveToFile(p, copy, MaskGroups));
        EXPECT_EQ(readBytes(copy), before);
        EXPECT_TRUE(before.contains(c.written));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ParamFileTest, GroupMapWrittenForTheKindOfTheStoredAnswer)
{
    Parametres p;
    // No load has run here, so the kind comes from the stored answer: " ZW" gives 16 channels, and
    // group index 0 is written as '1'.
    identity.ati3Answer = " ZW";
    ASSERT_TRUE(file.saveToFile(p, path(), MaskGroups));
    EXPECT_TRUE(readBytes(path()).contains("\r\nG00=11,111111,111111,11\r\nG90=11,111111,111111,11\r\n"));

    // Sixty digits without commas: the comma positions are skipped all the same.
    QByteArray digits;
    for (int i = 0; i < 60; ++i)
        digits += char('1' + i % 4);
    // Channel k is at index k + (k + 4) / 6 of the text, counted from 0 with integer division.
    // Channel 8 is at 8 + 2 = 10, where the pattern has '3', which is group index 2. The positions
    // named below count from 1.
    EXPECT_TRUE(loadText("[Groups assignment]\nG90=" + digits + "\n", MaskGroups, p));
    EXPECT_EQ(p.incomingAssignment[0], 0);
    EXPECT_EQ(p.incomingAssignment[2], 3);  // position 4
    EXPECT_EQ(p.incomingAssignment[8], 2);  // position 11
    EXPECT_EQ(p.incomingAssignment[31], 0); // position 37
}

TEST_F(ParamFileTest, GroupMapCharacterOutsideTheGroupsIsAnErrorWithTheDefault)
{
    // Incoming groups are '1' to '4' and outgoing ones '1' to '8', so '5' is bad in G90 and '9' in
    // G00. The channel is the bad character's index less the commas before it: 'x' at index 5 is
    // channel 4.
    const struct {
        const char* g90;
        const char* g00;
        int channel;
    } cases[] = {
        {"15,111111", "11,111111", 1}, // incoming groups end at 4
        {"11,111111", "10,111111", 1}, // "0" is no group
        {"11,111111", "11,11x111", 4},
        {"11,111111", "11,111119", 7},
    };
    for (const auto& c : cases) {
        Parametres p = filledRecord();
        messages.texts.clear();
        lastCommandOk = true;
        EXPECT_FALSE(loadText("[Groups assignment]\nG90=" + QByteArray(c.g90) + "\nG00=" + c.g00 + "\n",
                              MaskGroups, p));
        ASSERT_EQ(messages.texts.size(), 1) << c.g00;
        EXPECT_TRUE(messages.texts[0].startsWith("Error during reading Group assignment parametres"));
        for (int k = 0; k < 8; ++k) {
            EXPECT_GE(p.incomingAssignment[k], 0);
            EXPECT_LT(p.incomingAssignment[k], 4);
            EXPECT_GE(p.outgoingAssignment[k], 0);
            EXPECT_LT(p.outgoingAssignment[k], 8);
        }
        EXPECT_EQ(QByteArray(c.g90) == "15,111111" ? p.incomingAssignment[c.channel]
                                                   : p.outgoingAssignment[c.channel],
                  0);
        // The rest of both maps is still read.
        EXPECT_EQ(p.outgoingAssignment[8], filledRecord().outgoingAssignment[8]);
        EXPECT_EQ(p.outgoingAssignment[0], 0);
    }
}

// A channel without a valid group is an error line of the save, and the
// file shows it as no group at all instead of quietly moving it to group 1.
TEST_F(ParamFileTest, GroupOutsideTheValidOnesIsAnErrorLine)
{
    identity.ati3Answer = " ZX";
    Parametres p;
    p.outgoingAssignment.fill(2);
    p.incomingAssignment.fill(1);
    // Rows 1 to 3 go past the upper or lower end of a range; the last takes the highest valid
    // indices, 7 and 3, written as '8' and '4' with no error line.
    const struct {
        int channel;
        qint32 outgoing;
        qint32 incoming;
        QByteArray lines;
        QByteArray g00;
        QByteArray g90;
    } cases[] = {
        {3, 8, 1, "Groups assignment - Outgoing groups\n", "G00=33,303333", "G90=22,222222"},
        {6, 2, 4, "Groups assignment - Incoming groups\n", "G00=33,333333", "G90=22,222202"},
        {0, -1, -2, "Groups assignment - Outgoing groups\nGroups assignment - Incoming groups\n",
         "G00=03,333333", "G90=02,222222"},
        {7, 7, 3, "", "G00=33,333338", "G90=22,222224"},
    };
    for (const auto& c : cases) {
        Parametres q = p;
        q.outgoingAssignment[c.channel] = c.outgoing;
        q.incomingAssignment[c.channel] = c.incoming;
        // The save succeeds in spite of the bad group. writeErrors() holds the lines of the latest
        // save alone, since each row is compared with exactly its own.
        ASSERT_TRUE(file.saveToFile(q, path(), MaskGroups));
        EXPECT_EQ(file.writeErrors(), c.lines) << c.channel;
        const QByteArray bytes = readBytes(path());
        EXPECT_TRUE(bytes.contains("\r\n" + c.g00 + "\r\n")) << bytes.constData();
        EXPECT_TRUE(bytes.contains("\r\n" + c.g90 + "\r\n")) << bytes.constData();
    }
}

TEST_F(ParamFileTest, ShortGroupMapFailsBeforeG00)
{
    // G90 is read first, and a map of no or one character ends the section, so G00=22 is not
    // applied. The messages are not cleared between the rounds, hence two at the end.
    for (const char* g90 : {"", "1"}) {
        Parametres p = filledRecord();
        EXPECT_FALSE(loadText("[Groups assignment]\nG90=" + QByteArray(g90) + "\nG00=22\n", MaskGroups, p));
        EXPECT_EQ(p.outgoingAssignment, filledRecord().outgoingAssignment) << g90;
    }
    EXPECT_EQ(messages.texts.size(), 2);
}

// --- Outgoing groups ---

TEST_F(ParamFileTest, OutgoingGroupValues)
{
    // G19 belongs to the first outgoing group and G29 to the second. In G19 the value 36 is 32 +
    // 4, and bit 32 is dropped, which leaves 4.
    Parametres p = filledRecord();
    EXPECT_TRUE(loadText("[Outgoing groups]\n"
                         "G19=5,0,0,1,36,0\n"
                         "G29=5,0,0,1,4,0,#,3\n"
                         "G11=net,1,2,3,4,5,6,7\n"
                         "G12=,1,2,3,4,5,6,7,\n"
                         "G15=08:00/16:00\n"
                         "G16=,12:00/13:00\n"
                         "H11=1/2\n"
                         "H12=10/100/0,11/101/0,12/102/0,13/103/0,0,0\n",
                         MaskOutgoing, p));
    EXPECT_TRUE(messages.texts.isEmpty());
    const OutgoingRecord& g1 = p.outgoing[0];
    EXPECT_EQ(g1.simSettings, 4);
    EXPECT_EQ(g1.clipSeparator, 0);
    EXPECT_EQ(g1.tarifBlockMask, 0);
    EXPECT_EQ(p.outgoing[1].clipSeparator, '#');
    EXPECT_EQ(p.outgoing[1].tarifBlockMask, 3);
    EXPECT_EQ(g1.sims[0].roamingNetwork, "net");
    EXPECT_EQ(g1.sims[0].extraValue, 7);
    // SIM 0 lacks the last field and SIM 1 has it empty; both give -1, while an absent line gives
    // 0.
    EXPECT_EQ(g1.sims[0].dayLimit, -1);
    EXPECT_EQ(g1.sims[1].dayLimit, -1);
    // G15 and G16 hold the two windows of SIM 0 and SIM 1. An empty or missing one becomes the
    // whole day, and secondWindow tells whether a second one was given.
    EXPECT_EQ(g1.sims[0].window1, "08:00/16:00");
    EXPECT_EQ(g1.sims[0].window2, "00:00/24:00");
    EXPECT_FALSE(g1.sims[0].secondWindow);
    EXPECT_EQ(g1.sims[1].window1, "00:00/24:00");
    EXPECT_EQ(g1.sims[1].window2, "12:00/13:00");
    EXPECT_TRUE(g1.sims[1].secondWindow);

    // H11 stops silently after its first two counters.
    const FreeMinutesRecord old = filledRecord().outgoing[0].freeMinutes[0];
    // The 2 lands in element 3 because the transferred minutes of tariff 0 are stored there; the
    // missing third counter then leaves the old intervals in place.
    EXPECT_EQ(g1.freeMinutes[0].minutes[0], 1);
    EXPECT_EQ(g1.freeMinutes[0].transferred[3], 2);
    EXPECT_EQ(g1.freeMinutes[0].aocInterval, old.aocInterval);
    EXPECT_EQ(g1.freeMinutes[0].restoreWeek, old.restoreWeek);
    EXPECT_EQ(g1.sims[2].clir, 2); // read on with the next slot

    // The transferred minutes of tariffs 0..3 go to elements 3, 1, 2, 0.
    EXPECT_EQ(g1.freeMinutes[1].transferred, (std::array<qint32, 4>{103, 101, 102, 100}));
    // Saving undoes the reordering, so H12 comes back as it was read. G19 gains the two fields it
    // lacked, an empty separator and a 0.
    ASSERT_TRUE(file.saveToFile(p, path(), MaskOutgoing));
    const QByteArray bytes = readBytes(path());
    EXPECT_TRUE(bytes.contains("\r\nH12=10/100/0,11/101/0,12/102/0,13/103/0,0,0\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nG11=net,1,2,3,4,5,6,7\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nG19=5,0,0,1,4,0,,0\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nG29=5,0,0,1,4,0,#,3\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nG16=00:00/24:00,12:00/13:00\r\n"));
}

TEST_F(ParamFileTest, OutgoingDefaultsForAMissingSection)
{
    Parametres p = filledRecord();
    EXPECT_TRUE(file.loadFromFile(p, path("missing.ini"), MaskOutgoing));
    for (const OutgoingRecord& g : p.outgoing) {
        EXPECT_EQ(g.switchingMode, 1);
        EXPECT_EQ(g.lastSearchedSim, 8);
        EXPECT_EQ(g.alertingDelay, 5);
        EXPECT_EQ(g.statisticsDay, 1);
        EXPECT_EQ(g.simSettings, 4);
        EXPECT_EQ(g.clipSeparator, 0);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(g.sims[s].roamingNetwork, "");
            EXPECT_EQ(g.sims[s].clir, 2);
            EXPECT_EQ(g.sims[s].dayLimit, 0);
            EXPECT_EQ(g.sims[s].window2, "00:00/24:00");
            EXPECT_FALSE(g.sims[s].secondWindow);
            EXPECT_EQ(g.freeMinutes[s], FreeMinutesRecord{});
        }
    }
}

TEST_F(ParamFileTest, EmptyTimeWindowFailsTheOutgoingSection)
{
    Parametres p = filledRecord();
    // An empty G15 ends the section, while an absent one gives the whole day. clir of SIM 0 went
    // from 0 to its default 2 since its line comes first, and the second group is not reached.
    EXPECT_FALSE(loadText("[Outgoing groups]\nG15=\n", MaskOutgoing, p));
    EXPECT_EQ(messages.texts, QList<QByteArray>{kOutgoingMessage});
    EXPECT_EQ(p.outgoing[0].sims[0].window1, filledRecord().outgoing[0].sims[0].window1);
    EXPECT_EQ(p.outgoing[0].sims[0].clir, 2); // G11 was read before
    EXPECT_EQ(p.outgoing[1], filledRecord().outgoing[1]);
}

// --- Incoming groups ---

TEST_F(ParamFileTest, IncomingGroupValues)
{
    Parametres p = filledRecord();
    // G99 applies to all groups: 24 is the keep time, and 2 sets deleteConnected without
    // addOnlyUnconnected. "ab" gives 'a', as the separator is one character. D07 is not taken for
    // D7.
    EXPECT_TRUE(loadText("[Incoming groups]\nG99=24,2\nG95=123,,456\nG191=5\nG192=5,#\nG193=5,ab\n"
                         "D7=+420777\nD07=ignored\n",
                         MaskIncoming, p));
    for (const IncomingRecord& g : p.incoming) {
        EXPECT_EQ(g.clipKeepTime, 24);
        EXPECT_FALSE(g.addOnlyUnconnected);
        EXPECT_TRUE(g.deleteConnected);
    }
    EXPECT_EQ(p.incoming[0].calledNumbers, (QList<QByteArray>{"123", "", "456"}));
    EXPECT_TRUE(p.incoming[1].calledNumbers.isEmpty());
    EXPECT_EQ(p.incoming[0].messageLooping, 5);
    EXPECT_EQ(p.incoming[0].cdnSeparator, 0);
    EXPECT_EQ(p.incoming[1].cdnSeparator, '#');
    EXPECT_EQ(p.incoming[2].cdnSeparator, 'a');
    EXPECT_EQ(p.incoming[3].minDtmfDigits, 3);
    EXPECT_EQ(p.directRouting[7], "+420777");
    EXPECT_EQ(p.directRouting[0], "");

    // G99 comes from group 1 and goes to all four.
    p.incoming[2].clipKeepTime = 99;
    ASSERT_TRUE(file.saveToFile(p, path(), MaskIncoming));
    const QByteArray bytes = readBytes(path());
    EXPECT_EQ(bytes.count("G99="), 1);
    EXPECT_TRUE(bytes.contains("\r\nG191=5,\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nG96=\r\n"));
    Parametres read;
    ASSERT_TRUE(file.loadFromFile(read, path(), MaskIncoming));
    EXPECT_EQ(read.incoming[2].clipKeepTime, 24);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ParamFileTest, IncomingSectionStopsAtTheFailingField)
{
    // The first row stops after one field of G99, the others inside G91 and G92. Their G99=48,3
    // equals the filled values, so the last group, which is not reached, can be compared whole.
    const struct {
        const char* ini;
        int storedGroups; // groups whose G9<i> integers were stored
    } cases[] = {
        {"G99=2\n", 0},
        {"G99=48,3\nG91=1,3,3,10,1,99\n", 1},
        {"G99=48,3\nG92=4,5,6,7,8\n", 2},
    };
    for (const auto& c : cases) {
        Parametres p = filledRecord();
        const Parametres old = p;
        messages.texts.clear();
        lastCommandOk = true;
        EXPECT_FALSE(loadText("[Incoming groups]\n" + QByteArray(c.ini), MaskIncoming, p)) << c.ini;
        EXPECT_EQ(messages.texts, QList<QByteArray>{kIncomingMessage});
        // The D keys are read after the groups, so a failing group leaves direct routing
        // untouched, although absent keys would otherwise clear it.
        EXPECT_EQ(p.directRouting, old.directRouting);
        IncomingRecord last = old.incoming[3];
        if (c.storedGroups == 0)
            last.clipKeepTime = 2; // stored in every group before the failure
        EXPECT_EQ(p.incoming[3], last);
        if (c.storedGroups == 0) {
            EXPECT_EQ(p.incoming[0].clipKeepTime, 2);
            EXPECT_EQ(p.incoming[0].addOnlyUnconnected, old.incoming[0].addOnlyUnconnected);
        } else {
            const IncomingRecord& g = p.incoming[c.storedGroups - 1];
            const IncomingRecord& was = old.incoming[c.storedGroups - 1];
            EXPECT_NE(g.mode, was.mode);
            EXPECT_EQ(g.clip, was.clip);
            EXPECT_EQ(g.calledNumbers, was.calledNumbers);
            EXPECT_EQ(g.messageLooping, was.messageLooping);
        }
    }
}

// --- Network lists ---

TEST_F(ParamFileTest, NetworkListValues)
{
    Parametres p = filledRecord();
    EXPECT_TRUE(file.loadFromFile(p, path("missing.ini"), MaskNetwork));
    EXPECT_TRUE(p.pri1ToPri2Prefixes.isEmpty());
    for (const NetworkRecord& n : p.network) {
        EXPECT_EQ(n.replacedPrefixes, QList<QByteArray>{"/"});
        EXPECT_EQ(n.prefixes.size(), 10);
        EXPECT_EQ(n.networkId, "");
        EXPECT_EQ(n.defaultDigits, 9);
    }
    // An empty item stays in the list. N19 has an empty network id and 0 digits; the 0 is a given
    // value and is not replaced by the default 9.
    EXPECT_TRUE(loadText("[Network list]\nN11=00,,+\nN19=,0\n", MaskNetwork, p));
    EXPECT_EQ(p.network[0].prefixes, (QList<QByteArray>{"00", "", "+"}));
    EXPECT_EQ(p.network[0].networkId, "");
    EXPECT_EQ(p.network[0].defaultDigits, 0);
}

TEST_F(ParamFileTest, NetworkIdWithoutDigitsFailsAfterItsLists)
{
    Parametres p = filledRecord();
    // N39 has the id but no digit count. The prefixes and the id of the third network are already
    // stored, its digits stay at 11, and N41 is not read any more.
    EXPECT_FALSE(loadText("[Network list]\nN31=5\nN39=23001\nN41=7\n", MaskNetwork, p));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Error during reading Network list parametres"));
    EXPECT_EQ(p.network[1].networkId, "");
    EXPECT_EQ(p.network[2].prefixes, QList<QByteArray>{"5"});
    EXPECT_EQ(p.network[2].networkId, "23001");
    EXPECT_EQ(p.network[2].defaultDigits, filledRecord().network[2].defaultDigits);
    EXPECT_EQ(p.network[3], filledRecord().network[3]);
}

// --- Routing tables ---

TEST_F(ParamFileTest, KeysPresentWithEmptyValuesAreEmpty)
{
    Parametres p = filledRecord();
    EXPECT_TRUE(file.loadFromFile(p, fixturePath("empty_values.ini"), MaskAll));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(p.basic.holidayCount, 0);
    EXPECT_EQ(p.basic.noAnswerSmsText, "");
    EXPECT_TRUE(p.incoming[0].calledNumbers.isEmpty());
    EXPECT_TRUE(p.pri1ToPri2Prefixes.isEmpty());
    EXPECT_TRUE(p.network[0].replacedPrefixes.isEmpty());
    EXPECT_TRUE(p.network[0].prefixes.isEmpty());
    EXPECT_EQ(p.network[1].replacedPrefixes, QList<QByteArray>{"/"});
    EXPECT_TRUE(p.autorouting.rows.isEmpty());
    EXPECT_TRUE(p.extensions.rows.isEmpty());
    EXPECT_TRUE(p.lcr.rows.isEmpty());

    // And an empty table is written back empty.
    const QString copy = copyFixture("empty_values.ini");
    const QByteArray before = readBytes(copy);
    ASSERT_TRUE(file.saveToFile(p, copy, MaskLcr | MaskAutorouting | MaskExtensions));
    EXPECT_EQ(readBytes(copy), before);
}

TEST_F(ParamFileTest, LcrRowsOfFourAndFiveFields)
{
    // The seventh field decides the row width: with five fields to a row it is the second row's
    // time window and holds "/", with four it is a later field without one. Older rows are stored
    // with an empty fifth field. Left-over fields are dropped without a message if at least one
    // row is whole, but fewer than four fields are an error.
    const struct {
        QByteArray value;
        QList<QByteArray> rows;
        bool ok;
    } cases[] = {
        {"1,0:00/24:00,12,0,00,2,8:00/17:00,3,10,1", {"1,0:00/24:00,12,0,00", "2,8:00/17:00,3,10,1"}, true},
        {"1,0:00/24:00,12,0,2,8:00/17:00,3,10", {"1,0:00/24:00,12,0,", "2,8:00/17:00,3,10,"}, true},
        {"1,0:00/24:00,12,0,2,8:00/17:00,3,10,9", {"1,0:00/24:00,12,0,", "2,8:00/17:00,3,10,"}, true},
        {"1,0:00/24:00,12,0,2,8:00,3", {"1,0:00/24:00,12,0,"}, true},
        {"1,0:00/24:00,12", {}, false},
        {"1,0:00/24:00,12,0,0,2,0:00/8:00,3,0,1,3,8:00/9:00,4,0,2,4,9:00/10:00,5,0,3",
         {"1,0:00/24:00,12,0,0", "2,0:00/8:00,3,0,1", "3,8:00/9:00,4,0,2", "4,9:00/10:00,5,0,3"},
         true},
    };
    for (const auto& c : cases) {
        Parametres p = filledRecord();
        messages.texts.clear();
        lastCommandOk = true;
        EXPECT_EQ(loadText("[Lcr table]\nL=" + c.value + "\n", MaskLcr, p), c.ok) << c.value.constData();
        EXPECT_EQ(p.lcr.rows, c.rows) << c.value.constData();
        EXPECT_EQ(messages.texts.size(), c.ok ? 0 : 1);
    }

    // Twenty fields whose seventh holds no "/" are five older rows.
    Parametres p;
    EXPECT_TRUE(file.loadFromFile(p, fixturePath("lcr_older_rows.ini"), MaskLcr));
    EXPECT_EQ(p.lcr.rows, (QList<QByteArray>{"1,0:00/24:00,12,0,", "2,8:00/17:00,3,10,", "3,0:00/8:00,4,0,",
                                             "4,17:00/24:00/w-,5,20,", "5,0:00/0:00/w+,67,0,"}));
}

TEST_F(ParamFileTest, IncompleteTableRowFailsAfterTheWholeRows)
{
    // Unlike in the LCR table, a left-over field here fails the section: 7 fields at 3 to a row
    // make two rows and one left over. The rows before it are stored all the same. A null message
    // marks the cases that must pass.
    const struct {
        const char* section;
        const char* key;
        int mask;
        int fields;
        int width;
        const char* message;
    } cases[] = {
        {"Autorouting table", "A", MaskAutorouting, 7, 3, "Error during reading Autorouting table"},
        {"Autorouting table", "A", MaskAutorouting, 6, 3, nullptr},
        {"Extension table", "M", MaskExtensions, 15, 7, "Error during reading Mobility Extension table"},
        {"Extension table", "M", MaskExtensions, 14, 7, nullptr},
    };
    for (const auto& c : cases) {
        QList<QByteArray> fields;
        for (int i = 0; i < c.fields; ++i)
            fields << QByteArray::number(100 + i);
        Parametres p = filledRecord();
        messages.texts.clear();
        lastCommandOk = true;
        const QByteArray ini = "[" + QByteArray(c.section) + "]\n" + c.key + "=" + fields.join(',') + "\n";
        EXPECT_EQ(loadText(ini, c.mask, p), c.message == nullptr) << c.key << c.fields;
        const QList<QByteArray>& rows = c.mask == MaskAutorouting ? p.autorouting.rows : p.extensions.rows;
        ASSERT_EQ(rows.size(), c.fields / c.width);
        EXPECT_EQ(rows[0], fields.mid(0, c.width).join(','));
        if (c.message) {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts[0].startsWith(c.message));
        }
    }
}
