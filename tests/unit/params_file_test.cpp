/*
 * Saves parameter records to files, loads them again and compares records, file bytes, identity
 * and messages. A mask chooses which sections a save or load handles; the [Gate] section with the
 * gateway's identity is written on each save shown here but read only by a whole load. The tests
 * share the fixture's file object, identity, message recorder and lastCommandOk flag, so a load
 * can change what the next save writes. Besides round trips they cover files that are missing,
 * unreadable or damaged, and saves that must leave foreign lines alone.
 */
#include "params_testing.h"

#include <QFileDevice>
#include <functional>

using namespace rz;
using namespace rz::testing;

namespace
{

// Ties a mask to the members of the record it stands for. `same` has to compare every member the
// section fills: one left out could get lost, or be touched by another section's load, without a
// test failing.
struct SectionCase {
    const char* name;
    int mask;
    std::function<bool(const Parametres&, const Parametres&)> same;
};

const QList<SectionCase>& sectionCases()
{
    // Static, so the returned reference stays valid while callers loop over it. MaskHoliday has no
    // row here because it fills no member of the record; it has its own test below.
    static const QList<SectionCase> cases{
        {"System", MaskSystem, [](auto& a, auto& b) { return a.system == b.system; }},
        {"VoIP", MaskVoip, [](auto& a, auto& b) { return a.ethernet == b.ethernet; }},
        {"ISDN", MaskIsdn, [](auto& a, auto& b) { return a.isdn == b.isdn; }},
        {"Port modes", MaskPortModes, [](auto& a, auto& b) { return a.portModes == b.portModes; }},
        {"Gsm", MaskBasic, [](auto& a, auto& b) { return a.basic == b.basic; }},
        {"Groups", MaskGroups,
         [](auto& a, auto& b) {
             return a.incomingAssignment == b.incomingAssignment &&
                    a.outgoingAssignment == b.outgoingAssignment;
         }},
        {"Outgoing", MaskOutgoing, [](auto& a, auto& b) { return a.outgoing == b.outgoing; }},
        {"Incoming", MaskIncoming,
         [](auto& a, auto& b) { return a.incoming == b.incoming && a.directRouting == b.directRouting; }},
        {"Network", MaskNetwork,
         [](auto& a, auto& b) {
             return a.network == b.network && a.pri1ToPri2Prefixes == b.pri1ToPri2Prefixes;
         }},
        {"Autorouting", MaskAutorouting, [](auto& a, auto& b) { return a.autorouting == b.autorouting; }},
        {"Extension", MaskExtensions, [](auto& a, auto& b) { return a.extensions == b.extensions; }},
        {"Lcr", MaskLcr, [](auto& a, auto& b) { return a.lcr == b.lcr; }},
    };
    return cases;
}

// The lines of a file grouped by the section they stand in ("" before the
// first header), in file order.
QList<QPair<QByteArray, QByteArray>> linesBySection(const QByteArray& bytes)
{
    QList<QPair<QByteArray, QByteArray>> lines;
    QByteArray section;
    // Splitting at "\n" leaves the "\r" at the end of each line, so a changed line ending shows up
    // in a comparison, and callers that want the bare header have to trim it.
    for (const QByteArray& line : bytes.split('\n')) {
        // The section changes before the line is stored, so a header belongs to the section it
        // opens. For "[Port modes]" the "]" is at 11, so mid(1, 10) gives "Port modes", stored as
        // "port modes".
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1).toLower();
        lines.append({section, line});
    }
    return lines;
}

} // namespace

TEST_F(ParamFileTest, EverySectionRoundTripsAlone)
{
    const Parametres filled = filledRecord();
    for (const SectionCase& c : sectionCases()) {
        SCOPED_TRACE(c.name);
        const QString target = path(c.name);
        ASSERT_TRUE(file.saveToFile(filled, target, c.mask));
        Parametres read;
        EXPECT_TRUE(file.loadFromFile(read, target, c.mask));
        EXPECT_TRUE(c.same(filled, read));
        // Nothing but the section and [Gate] went into the file.
        Parametres untouched;
        EXPECT_TRUE(file.loadFromFile(untouched, target, c.mask));
        for (const SectionCase& other : sectionCases()) {
            if (other.mask != c.mask) {
                // A record fresh from its constructor is the yardstick: whatever lies outside the
                // mask must still hold its initial value after the load.
                EXPECT_TRUE(other.same(Parametres{}, untouched)) << other.name;
            }
        }
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ParamFileTest, WholeRecordAndIdentityRoundTrip)
{
    const Parametres filled = filledRecord();
    // The leading blank and the trailing comma are part of the answer and must come back
    // unchanged.
    identity.ati3Answer = " ZQ32,SN 0815,";
    identity.ati4Answer = "D7403,B-02.01,V-02.30.15";
    ASSERT_TRUE(file.saveToFile(filled, path(), MaskAll));

    // The reader has an identity of its own that starts with another kind, so the values checked
    // below can only come from the file and not from the object that wrote it.
    GatewayIdentity readIdentity{"", "", KindZX};
    ParamFile reader(readIdentity, &messages, &lastCommandOk);
    Parametres read;
    EXPECT_TRUE(reader.loadFromFile(read, path(), MaskAll));
    EXPECT_EQ(read, filled);
    EXPECT_EQ(readIdentity.ati3Answer, identity.ati3Answer);
    EXPECT_EQ(readIdentity.ati4Answer, identity.ati4Answer);
    // The file stores no kind, only the two answers; ZQ is worked out from the "ZQ32" in the first
    // one.
    EXPECT_EQ(readIdentity.gatewayType, KindZQ);
    EXPECT_TRUE(messages.texts.isEmpty());

    // Saving what was read writes the same file again.
    const QByteArray first = readBytes(path());
    // The target exists by now, so this also shows that a save over an old file replaces its lines
    // and does not add them a second time.
    ASSERT_TRUE(reader.saveToFile(read, path(), MaskAll));
    EXPECT_EQ(readBytes(path()), first);
}

TEST_F(ParamFileTest, TextValuesKeepOuterBlanksAndQuotes)
{
    Parametres written = filledRecord();
    // The reader takes off a pair of quotes around a value, as it does for ati3=" ZQ". A text that
    // has such a pair of its own must therefore be written so that its quotes survive.
    written.basic.noAnswerSmsText = "\"Sorry, busy\"";
    written.ethernet.sipUser = " ann";
    written.ethernet.sipPassword = "pass word ";
    written.system.remoteNumber1 = "'112'";
    // A tab at the edge counts as a blank that has to be kept, just like a space.
    written.system.s81Text = "\tindented";
    // A quote at one end only forms no pair, so this value goes into the file bare and must not
    // lose its quote on reading.
    written.ethernet.sipName = "\"half";
    ASSERT_TRUE(file.saveToFile(written, path(), MaskAll));
    Parametres read;
    ASSERT_TRUE(file.loadFromFile(read, path(), MaskAll));
    EXPECT_EQ(read.basic.noAnswerSmsText, "\"Sorry, busy\"");
    EXPECT_EQ(read.ethernet.sipUser, " ann");
    EXPECT_EQ(read.ethernet.sipPassword, "pass word ");
    EXPECT_EQ(read.system.remoteNumber1, "'112'");
    EXPECT_EQ(read.system.s81Text, "\tindented");
    EXPECT_EQ(read.ethernet.sipName, "\"half");
    EXPECT_EQ(read, written);
    // Values without outer blanks or quotes are written as they are.
    EXPECT_TRUE(readBytes(path()).contains("\r\nE82=\"half\r\n"));
    EXPECT_TRUE(readBytes(path()).contains("\r\nS70=10.20.30.40\r\n"));
}

TEST_F(ParamFileTest, FreshFileHoldsSectionsAndKeysInFileOrder)
{
    ASSERT_TRUE(file.saveToFile(filledRecord(), path(), MaskAll));
    QList<QByteArray> headers;
    for (const auto& [section, line] : linesBySection(readBytes(path())))
        if (line.startsWith('['))
            headers << line.trimmed();
    EXPECT_EQ(headers, (QList<QByteArray>{"[Gate]", "[System parametres]", "[VoIP parametres]",
                                          "[Ethernet parametres]", "[ISDN parametres]", "[Port modes]",
                                          "[Gsm parametres]", "[Groups assignment]", "[Outgoing groups]",
                                          "[Incoming groups]", "[Network list]", "[Autorouting table]",
                                          "[Extension table]", "[Lcr table]"}));
    // The keys follow the writer's own order and are not sorted: I00 comes after X24, and further
    // down G92 comes after G99.
    const QByteArray bytes = readBytes(path());
    EXPECT_TRUE(
        bytes.contains("[System parametres]\r\nS70=10.20.30.40\r\nS71=255.255.0.0\r\nS72=10.20.0.1\r\n"
                       "S81=S81 register text\r\nS91=7,200\r\nS93=5\r\nS98=31337\r\nX00=2,5,4\r\n"
                       "X20=30.03,27.10\r\nX24=2222\r\nI00=1\r\nI11=+420111222\r\nI21=+420333444\r\n"));
    EXPECT_TRUE(
        bytes.contains("\r\nG10=0,1\r\nG11=,0,100,10,51,60,30,7,90\r\nG12=23001,1,101,11,52,60,31,7\r\n"));
    // An empty field keeps its comma and an empty value keeps its key, as in "45,,770" and "G95=",
    // so the fields after it stay in their places.
    EXPECT_TRUE(bytes.contains("\r\nG91=2,4,12,15,45,,770\r\nG95=\r\nG191=0,\r\nG99=48,3\r\nG92="));
    EXPECT_TRUE(
        bytes.contains("\r\nI07=0/00420,+/00\r\nN10=000/+,*1/#\r\nN11=600,720,+420\r\nN19=23000,9\r\n"));
}

TEST_F(ParamFileTest, OneSectionSaveLeavesEveryOtherLineAsItWas)
{
    const QString target = copyFixture("full.ini");
    const QByteArray before = readBytes(target);

    Parametres changed;
    // A whole load also takes over the identity in the file, so that the save below writes the
    // same [Gate] lines again.
    ASSERT_TRUE(file.loadFromFile(changed, target, MaskAll));
    changed.system.ipAddress = "172.16.0.9";
    changed.system.pin = "9999";
    // This change and the cleared table lie outside MaskSystem and must not reach the file.
    changed.ethernet.sipUser = "not written";
    changed.lcr.rows.clear();
    ASSERT_TRUE(file.saveToFile(changed, target, MaskSystem));

    const auto oldLines = linesBySection(before);
    const auto newLines = linesBySection(readBytes(target));
    // Asserted because the loop reads both lists by the same index; one line added or lost would
    // also shift all the pairs after it.
    ASSERT_EQ(oldLines.size(), newLines.size());
    int changedLines = 0;
    for (int i = 0; i < oldLines.size(); ++i) {
        EXPECT_EQ(oldLines[i].first, newLines[i].first);
        // The save writes [Gate] as well, so its lines are left out of the strict comparison. They
        // still count as changes below, where only two are allowed.
        const bool saved = oldLines[i].first == "system parametres" || oldLines[i].first == "gate";
        if (!saved) {
            EXPECT_EQ(oldLines[i].second, newLines[i].second) << "line " << i + 1;
        } else if (oldLines[i].second != newLines[i].second) {
            ++changedLines;
        }
    }
    EXPECT_EQ(changedLines, 2); // S70 and S98
    EXPECT_TRUE(readBytes(target).contains("\r\nS70=172.16.0.9\r\n"));
}

TEST_F(ParamFileTest, MissingFileGivesDefaultsWithoutMessage)
{
    identity = {"something else", "old", KindZW};
    // A missing file is not a failure of its own: the load returns lastCommandOk as it stood
    // before, so both values are tried.
    for (bool before : {true, false}) {
        lastCommandOk = before;
        Parametres p = filledRecord();
        EXPECT_EQ(file.loadFromFile(p, path("missing.ini"), MaskAll), before);
        EXPECT_EQ(lastCommandOk, before);
        // The old identity must not live on beside default parameters, so a whole load without a
        // file sets it back to the initial one.
        EXPECT_EQ(identity.ati3Answer, " ZQ");
        EXPECT_EQ(identity.ati4Answer, "");
        EXPECT_EQ(identity.gatewayType, KindZQ);
        EXPECT_EQ(p.system.cdrMode, 1);
        EXPECT_EQ(p.system.pin, QByteArray::number(shippedDefaultPin));
        EXPECT_EQ(p.lcr.rows, QList<QByteArray>{"1,0:00/24:00,,0,"});
        EXPECT_EQ(p.basic.wavecomBand, 5); // no default: keeps its value
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    // Loading must not create the file it did not find.
    EXPECT_FALSE(QFile::exists(path("missing.ini")));
}

TEST_F(ParamFileTest, DefaultsIniHoldsTheBuiltInDefaults)
{
    // Read over a record full of other values, defaults.ini and a missing
    // file give the same record: every key of defaults.ini is its built-in
    // default. The Wavecom band has none; defaults.ini gives the page's first.
    Parametres fromFile = filledRecord();
    // Both records start out equal, so a member that neither load sets cannot make them differ.
    Parametres builtIn = filledRecord();
    EXPECT_TRUE(file.loadFromFile(fromFile, defaultsIniPath(), MaskAll));
    EXPECT_TRUE(file.loadFromFile(builtIn, path("missing.ini"), MaskAll));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(fromFile.basic.wavecomBand, 4);
    // The band is the one expected difference, 4 from the file against 5 kept from the filled
    // record. It is evened out so that the whole records can be compared.
    fromFile.basic.wavecomBand = builtIn.basic.wavecomBand;
    EXPECT_EQ(fromFile, builtIn);
    EXPECT_EQ(identity.ati3Answer, " ZQ");

    // And it is exactly what the writer writes for them.
    Parametres defaults;
    file.loadFromFile(defaults, defaultsIniPath(), MaskAll);
    ASSERT_TRUE(file.saveToFile(defaults, path("written.ini"), MaskAll));
    EXPECT_EQ(readBytes(path("written.ini")), readBytes(defaultsIniPath()));
}

TEST_F(ParamFileTest, DamagedSectionsFailAloneWhileOthersLoad)
{
    messages.caption47 = "Chyba";
    Parametres p = filledRecord();
    // The copy serves to tell members the load never reached from those it set.
    const Parametres old = p;
    // One bad section makes the whole load return false, although the good sections are taken
    // over.
    EXPECT_FALSE(file.loadFromFile(p, fixturePath("damaged.ini"), MaskAll));
    EXPECT_FALSE(lastCommandOk);

    // One message for each damaged section. The count is asserted because the texts are read by
    // index below.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[0],
              "Error during reading system parametres from gate file, other parametres may be "
              "loaded succesfuly.");
    EXPECT_EQ(messages.texts[1],
              "Error during reading Outgoing groups parametres from gate file, other parametres "
              "may be loaded succesfuly..");
    EXPECT_EQ(messages.captions, (QList<QByteArray>{"Chyba", "Chyba"}));
    EXPECT_EQ(messages.flags[0], ParamMessages::MbOk | ParamMessages::MbIconError);

    // System: read up to S93, the rest keeps its old values.
    EXPECT_EQ(p.system.ipAddress, "10.1.1.5");
    EXPECT_EQ(p.system.subnetMask, "");
    EXPECT_EQ(p.system.cdrMode, 3);
    EXPECT_EQ(p.system.pin, "4321");
    EXPECT_EQ(p.system.s81Text, "keep");
    // What was read before the failure stays, without a rollback, and what was not reached keeps
    // its old value instead of falling back to a default.
    EXPECT_EQ(p.system.simSelection, old.system.simSelection);
    EXPECT_EQ(p.system.remoteNumber1, old.system.remoteNumber1);
    EXPECT_EQ(p.system.protocol, old.system.protocol);
    EXPECT_EQ(p.system.upgradePort, old.system.upgradePort);

    // The sections after it still load.
    EXPECT_EQ(p.ethernet.statisticsDeleteDay, 14);
    EXPECT_EQ(p.ethernet.sipProxyIpToGsm, "proxy.example.net");
    EXPECT_EQ(p.ethernet.sipProxyIpToGsmPort, 5062);
    EXPECT_EQ(p.incoming[3].clipKeepTime, 24);
    EXPECT_EQ(p.lcr.rows, QList<QByteArray>{"2,8:00/16:00,1,5,0"});

    // Outgoing: groups 1 and 2 from the file, group 3 up to the bad field,
    // groups 4 to 8 as they were.
    EXPECT_EQ(p.outgoing[0].alertingDelay, 7);
    EXPECT_EQ(p.outgoing[1].switchingMode, 3);
    EXPECT_EQ(p.outgoing[1].sims[2].clir, 2);
    EXPECT_EQ(p.outgoing[2].alertingDelay, 11);
    EXPECT_EQ(p.outgoing[2].switchingMode, 5);
    // Fields are stored one by one as they are read, so a bad field leaves its group half new and
    // half old.
    EXPECT_EQ(p.outgoing[2].lastSearchedSim, old.outgoing[2].lastSearchedSim);
    EXPECT_EQ(p.outgoing[2].sims, old.outgoing[2].sims);
    for (int n = 3; n < 8; ++n)
        EXPECT_EQ(p.outgoing[n], old.outgoing[n]) << "group " << n + 1;
}

TEST_F(ParamFileTest, OnlyAWholeFileLoadReadsTheIdentification)
{
    // A page's Defaults reads one section of defaults.ini: the gateway
    // worked on stays the same.
    identity = {" ZX8,SN 77", "info", KindZX};
    Parametres p;
    // MaskAll - 1 is nearly everything but still counts as a partial load: only the exact MaskAll
    // reads the identity. The casts give the list a single element type.
    for (int mask : {int(MaskGroups), int(MaskSystem | MaskVoip), int(MaskHoliday), MaskAll - 1}) {
        EXPECT_TRUE(file.loadFromFile(p, fixturePath("groups_zw.ini"), mask));
        EXPECT_EQ(identity.ati3Answer, " ZX8,SN 77") << mask;
        EXPECT_EQ(identity.gatewayType, KindZX) << mask;
    }
    EXPECT_TRUE(file.loadFromFile(p, fixturePath("groups_zw.ini"), MaskAll));
    EXPECT_EQ(identity.ati3Answer, " ZW16,SN 1234");
    EXPECT_EQ(identity.ati4Answer, "");
    EXPECT_EQ(identity.gatewayType, KindZW);
}

TEST_F(ParamFileTest, KindFromStoredAnswer)
{
    // ZX wins wherever it stands beside another code. `before` is the kind held before the load;
    // it differs from the expected kind wherever the answer names one, and has to remain where the
    // answer names none.
    const struct {
        const char* ati3;
        int before;
        int kind;
    } cases[] = {
        {" ZW16", KindZQ, KindZW},    {" ZQ,ZX", KindZQ, KindZX},  {" ZQ and ZX", KindZQ, KindZX},
        {" ZX, ZW", KindZQ, KindZX},  {"ZQ", KindZW, KindZQ},      {"", KindZX, KindZX},
        {"GSM-ZW16", KindZX, KindZW}, {"no code", KindZW, KindZW},
    };
    for (const auto& c : cases) {
        identity.gatewayType = c.before;
        Parametres p;
        // The quotes keep the leading blank of the answer, which the reader would otherwise drop.
        loadText("[Gate]\nati3=\"" + QByteArray(c.ati3) + "\"\n", MaskAll, p);
        EXPECT_EQ(identity.gatewayType, c.kind) << c.ati3;
    }
}

TEST_F(ParamFileTest, InitialIdentificationSurvivesARoundTrip)
{
    // The initial " ZQ" keeps its blank, so the next save still writes every
    // channel of the group maps.
    Parametres p = filledRecord();
    ASSERT_TRUE(file.saveToFile(p, path(), MaskAll));
    EXPECT_TRUE(readBytes(path()).contains("\r\nati3=\" ZQ\"\r\n"));
    // Starts again from the initial identity, as a newly started program would, before reading the
    // file back.
    identity = {};
    ASSERT_TRUE(file.loadFromFile(p, path(), MaskAll));
    EXPECT_EQ(identity.ati3Answer, " ZQ");
    ASSERT_TRUE(file.saveToFile(p, path(), MaskAll));
    Parametres read;
    // Reading the groups alone into a new record shows that the maps came through the file and
    // were not left over in `p`.
    ASSERT_TRUE(file.loadFromFile(read, path(), MaskGroups));
    EXPECT_EQ(read.outgoingAssignment, p.outgoingAssignment);
}

TEST_F(ParamFileTest, AnswerThatLostItsBlankStillNamesItsKind)
{
    // Files written before the blank was kept hold "ati3=ZQ": the code is
    // found anywhere, as the identification finds it, so the maps get the
    // kind's 32 channels.
    identity.gatewayType = KindZW;
    // ZW is set beforehand so that the ZQ checked below must have come from the answer in the
    // file.
    Parametres p;
    loadText("[Gate]\nati3=ZQ\n", MaskAll, p);
    EXPECT_EQ(identity.ati3Answer, "ZQ");
    EXPECT_EQ(identity.gatewayType, KindZQ);
    ASSERT_TRUE(file.saveToFile(p, path(), MaskGroups));
    // One digit for each channel: a group of 2 and five groups of 6 make 2 + 5 * 6 = 32.
    EXPECT_TRUE(readBytes(path()).contains("\r\nG00=11,111111,111111,111111,111111,111111\r\n"));
}

TEST_F(ParamFileTest, HolidayMaskAloneWritesAndReadsOnlyTheGate)
{
    Parametres p = filledRecord();
    ASSERT_TRUE(file.saveToFile(p, path(), MaskHoliday));
    // The mask names no section with keys in this file, yet the identity is written, and the empty
    // ati4 keeps its line.
    EXPECT_EQ(readBytes(path()), "[Gate]\r\nati3=\" ZQ\"\r\nati4=\r\n");
    Parametres untouched = filledRecord();
    // The file does hold a system section, but the mask does not ask for it, so the address is
    // ignored and the load still succeeds.
    EXPECT_TRUE(loadText("[System parametres]\nS70=1.2.3.4\n", MaskHoliday, untouched));
    EXPECT_EQ(untouched, filledRecord());
}

TEST_F(ParamFileTest, NewFileIsReadableByItsOwnerOnly)
{
    ASSERT_TRUE(file.saveToFile(filledRecord(), path(), MaskAll));
    // All six rights of group and others are tested together: a single one of them set makes the
    // last check fail.
    const QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFile::permissions(path()) & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile::permissions(path()) & groupAndOthers);
}

TEST_F(ParamFileTest, FailedSaveIsReportedAndLeavesNoFile)
{
    // The folder of the file is a plain file: nothing can be created there.
    ASSERT_TRUE(writeBytes(path("plain"), "x"));
    const QString target = path("plain") + "/params.ini";
    EXPECT_FALSE(file.saveToFile(filledRecord(), target, MaskAll));
    // A failed save must leave a reason that can be shown to the user.
    EXPECT_FALSE(file.errorString().isEmpty());
    // The plain file that stood in the way keeps its content.
    EXPECT_EQ(readBytes(path("plain")), "x");
}

TEST_F(ParamFileTest, UnreadableFileIsNotReplaced)
{
    // A folder in place of the file cannot be read; saving must not replace
    // what it cannot see.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ini"));
    EXPECT_FALSE(file.saveToFile(filledRecord(), path("taken.ini"), MaskSystem));
    EXPECT_TRUE(QFileInfo(path("taken.ini")).isDir());
}

TEST_F(ParamFileTest, LongAutoroutingTableIsReadAndWrittenWhole)
{
    const QString target = copyFixture("autorouting96.ini");
    const QByteArray before = readBytes(target);
    Parametres p;
    ASSERT_TRUE(file.loadFromFile(p, target, MaskAll));
    // Asserted before rows are read by index. The last field of the rows checked below equals
    // their index, from 0 to 95, so a dropped or shifted row shows.
    ASSERT_EQ(p.autorouting.rows.size(), 96);
    EXPECT_EQ(p.autorouting.rows.first(), "+4206030000000,R,0");
    EXPECT_EQ(p.autorouting.rows[5], "+4206030000555,004200005111,5");
    EXPECT_EQ(p.autorouting.rows.last(), "+4206030009554,004200095111,95");
    ASSERT_TRUE(file.saveToFile(p, target, MaskAutorouting));
    // The section was written anew over its own file, so equal bytes mean that no row was cut,
    // reordered or reformatted.
    EXPECT_EQ(readBytes(target), before);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ParamFileTest, UnreadableFileChangesNothing)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ini"));
    identity = {" ZX", "x", KindZX};
    Parametres p = filledRecord();
    // Something that exists but cannot be read is treated differently from a missing file: the
    // load fails and neither the record nor the identity is set to defaults.
    EXPECT_FALSE(file.loadFromFile(p, path("taken.ini"), MaskAll));
    EXPECT_EQ(p, filledRecord());
    EXPECT_EQ(identity.ati3Answer, " ZX");
    // Only the return value tells of this failure; no message is shown.
    EXPECT_TRUE(messages.texts.isEmpty());
}
