/*
 * Follows a gateway's identification from the raw ATI3 and ATI4 answers to the status text, the
 * kind number and the stored parameter file. The first tests feed fixed answers to the parsing
 * functions; the later ones open a Telnet link to an emulated gateway and run identifyGateway over
 * it. ATI4 is asked before ATI3, and without an answer to it the identification stops, which
 * leaves the kind and the stored ATI3 answer as they were.
 */
#include "connect_support.h"
#include "support/linksettings.h"

#include "link/identification.h"
#include "params/gatewayidentity.h"
#include "params/paramfile.h"
#include "params/sectionmask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rz;
using namespace connecttest;

namespace
{
const QByteArray kAti3Zx = "ATI3\r\n(c) maker\r\nZX CPU386EX B-02.10.05 V-02.30.15 \r\n\r\nOK\r\n";
const QByteArray kAti4 = "ATI4\r\nSNumber: 0412345\r\nGSM channels: 8\r\n\r\nOK\r\n";

// Stands in for the program's label texts: label 726 reads "L726", so an expected string shows
// which label number was asked for.
QByteArray labelText(int n)
{
    return "L" + QByteArray::number(n);
}
} // namespace

TEST(ConnectIdentification, StoredFormDropsTheEchoTheFinalOkAndTheLastCharacter)
{
    // The number counts the leading characters to drop once each line end has become one comma:
    // "ATI4," is 5 long, and "ATI3,,GSM" in the next check is 9. Text no longer than that leaves
    // an empty result.
    EXPECT_EQ(storedAnswerForm("ATI4\r\nA\r\nB\r\n\r\nOK\r\n", 5), "A,B");
    EXPECT_EQ(storedAnswerForm("ATI3\r\n\r\nGSM ZQ CPU1\r\n\r\nOK\r\n", 9), " ZQ CPU1");
    EXPECT_EQ(storedAnswerForm("ATI4\r\n", 5), "");
    EXPECT_EQ(storedAnswerForm("", 9), "");
}

TEST(ConnectIdentification, SerialNumberFollowsItsKeyOrStartsAtTheEighthCharacter)
{
    struct Case {
        QByteArray answer;
        QByteArray serial;
    } cases[] = {
        {kAti4, "0412345"},
        {"SNumber:    77\r\nx", "77"},
        {"0123456789ABC", "789AB"}, // no key: from the eighth character, never the last one
        {"SNumber: 12", "1"},       // the answer's last character is never taken
        {"SNumber: " + QByteArray(150, '9') + "\r\n", QByteArray(99, '9')},
    };
    // The nines show the upper limit: of 150 digits after the key, 99 are kept.
    for (const Case& c : cases)
        EXPECT_EQ(parseSerialNumber(c.answer), c.serial) << c.answer.constData();
}

// The last code means the last in the order of the search, not in the text: ZW beats ZQ and ZX
// beats both, wherever they stand. Case counts, so "zq login: " names no kind.
TEST(ConnectIdentification, KindIsTheLastCodeFoundAnywhere)
{
    struct Case {
        QByteArray answer;
        std::optional<int> kind;
    } cases[] = {
        {kAti3Zx, 1},
        {"ATI3\r\nZQ CPU1 B-1 V-2 \r\n\r\nOK\r\n", 0},
        {"ATI3\r\nZW CPU1\r\n\r\nOK\r\n", 2},
        // Found inside other words too; ZX is looked for last and wins.
        {"ATI3\r\n(c) ZQX works\r\nCPU1 B-ZX V-02.30.15\r\n\r\nOK\r\n", 1},
        {"ATI3\r\nZX CPU1 B-ZQ1 V-ZW2\r\n\r\nOK\r\n", 1},
        {"ATI3\r\nZW CPU1 (ZQ)\r\n", 2},
        {" ZQ32,SN 0815,", 0},
        {"ATI3\r\n\r\nzq login: ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindNamedIn(c.answer), c.kind) << c.answer.constData();
}

TEST(ConnectIdentification, KindRuleIsSharedByTheParameterFile)
{
    for (const QByteArray& answer : {QByteArray(" ZQ and ZX"), QByteArray("ZW16"), QByteArray("ZQ")})
        EXPECT_EQ(kindOfStoredAnswer(answer, 7), kindNamedIn(answer).value()) << answer.constData();
    // The second argument is the result when no code is found. 7 is none of the kinds, so it
    // cannot be mistaken for a real match.
    EXPECT_EQ(kindOfStoredAnswer("none", 7), 7);
}

// The middle number must be exactly 30 and the last at least 15. So 02.31.00 warns although it is
// higher, and an oversized last number passes while an oversized middle one does not.
TEST(ConnectIdentification, AnyMajorOtherThanThirtyWarns)
{
    struct Case {
        const char* version;
        bool warns;
    } cases[] = {
        {"V-02.30.15 ", false},
        {"V-02.30.16 ", false},
        {"V-02.30.20 ", false},
        {"V-02.31.00 ", true},
        {"V-02.30.14 ", true},
        {"V-02.29.99 ", true},
        {"V-01.10.00 ", true}, // no "V-02.": counts as 0.0
        {"no version", true},
        // More digits than an int holds are read with bounds, never overflow.
        {"V-02.99999999999999999999.15 ", true},
        {"V-02.30.99999999999999999999 ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firmwareWarns(QByteArray("ZQ CPU1 B-01 ") + c.version + "\r\n"), c.warns) << c.version;
}

TEST(ConnectIdentification, RebuiltTextNamesKindSerialProcessorAndVersions)
{
    // The kind comes back through this variable. Its start value differs from the expected one in
    // both halves of the test, so a call that left it alone would fail.
    int type = 0;
    EXPECT_EQ(rebuildIdentification(kAti3Zx, kAti4, labelText, type),
              "L726 0412345, CPU386EX, SW : 02.10.05/02.30.15");
    EXPECT_EQ(type, 1);
    // Without a type field the text starts with the processor and the kind is ZQ.
    type = 2;
    EXPECT_EQ(rebuildIdentification("ATI3\r\nCPU1 B-1 V-2\r\n\r\nOK\r\n", kAti4, labelText, type),
              "CPU1, SW : 1/2");
    EXPECT_EQ(type, 0);
}

// The emulated kind and the number expected for it.
class ConnectIdentify : public ::testing::TestWithParam<std::pair<emu::GatewayKind, int>>
{
};

TEST_P(ConnectIdentify, ReadsTheKindAndBuildsTheStatusText)
{
    emu::GatewayEmulator emulator;
    emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
    startEmulator(emulator, GetParam().first);
    Link link;
    TelnetConnector connector(link);
    RecordingUi ui;
    ASSERT_TRUE(openTelnet(link, connector, ui, emulator.telnetPort()));
    drain(link);

    // 5 is no kind's number, so the check below proves that the call has set it.
    int type = 5;
    const Identification id = identifyGateway(link, ui, true, type);
    // The label numbers do not follow the kind numbers: kind 1 has label 726 and kind 2 has 725.
    const QByteArray kindLabel = GetParam().second == 0 ? "L724" : GetParam().second == 1 ? "L726" : "L725";
    EXPECT_EQ(id.text, kindLabel + " 0412345, CPU386EX, SW : 02.10.05/02.30.15");
    EXPECT_EQ(type, GetParam().second);
    EXPECT_TRUE(id.ati4Reply.contains("SNumber: 0412345"));
    ASSERT_TRUE(id.ati3Reply.has_value());
    EXPECT_TRUE(id.ati3Answer.contains(emu::kindCode(GetParam().first)));
    EXPECT_TRUE(ui.boxes.isEmpty()) << "V-02.30.15 is recent enough";
    // Only the last three commands are compared, so whatever opening the link sent does not
    // matter.
    EXPECT_EQ(emulator.receivedCommands().mid(emulator.receivedCommands().size() - 3),
              (QList<QByteArray>{"AT", "ATI4", "ATI3"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConnectIdentify,
                         ::testing::Values(std::pair{emu::GatewayKind::ZQ, 0},
                                           std::pair{emu::GatewayKind::ZW, 2},
                                           std::pair{emu::GatewayKind::ZX, 1}),
                         [](const auto& info) { return emu::kindCode(info.param.first).toStdString(); });

TEST(ConnectIdentifyWarning, OldFirmwareWarnsOnlyWhenAsked)
{
    emu::GatewayEmulator emulator;
    emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
    emu::GatewayIdentity old;
    // The middle number 29 is what makes this version warn.
    old.firmwareVersion = "02.29.99";
    emulator.setIdentity(old);
    startEmulator(emulator);
    Link link;
    TelnetConnector connector(link);
    RecordingUi ui;
    // The text needs two places, filled with the firmware version first and the program version
    // second.
    ui.labels[46] = "Firmware %s, program %s";
    ASSERT_TRUE(openTelnet(link, connector, ui, emulator.telnetPort()));
    drain(link);

    int type = 0;
    // The same old firmware is identified twice. The first call must stay silent, so the single
    // box counted afterwards belongs to the second.
    identifyGateway(link, ui, false, type);
    EXPECT_TRUE(ui.boxes.isEmpty());
    identifyGateway(link, ui, true, type);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "Firmware 02.29.99, program 2.0k");
    EXPECT_EQ(ui.boxes[0].caption, "L45");
}

// A gateway that never answers ATI4.
class NoAti4Answer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
        // With echo on, the command itself would come back and there would be some text after
        // ATI4; without it the line stays silent.
        emulator.setEcho(false, false);
        emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("ATI4"));
        startEmulator(emulator);
        ASSERT_TRUE(openTelnet(link, connector, ui, emulator.telnetPort()));
        // Shortened only after the link is open, so that opening keeps its usual time and just the
        // wait for the missing answer gets shorter.
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.lanTimeout = 1000; });
        drain(link);
    }

    emu::GatewayEmulator emulator;
    // Must stay above connector, which is built from it: members are constructed in the order of
    // their declaration and destroyed in reverse.
    Link link;
    TelnetConnector connector{link};
    RecordingUi ui;
};

TEST_F(NoAti4Answer, EndsTheIdentification)
{
    int type = 2;
    const Identification id = identifyGateway(link, ui, true, type);
    EXPECT_EQ(id.text, "");
    // An absent reply says that ATI3 was not asked at all, which is different from an empty
    // answer. Storing depends on this difference to know whether the old answer stays.
    EXPECT_FALSE(id.ati3Reply.has_value());
    EXPECT_EQ(type, 2);
    EXPECT_FALSE(emulator.receivedCommands().contains("ATI3"));
}

// The stored ATI3 answer outlives an identification in which ATI4 got no
// answer (ATI3 was never asked): only the ATI4 part changes, and the next
// save writes the old ATI3 answer again.
TEST_F(NoAti4Answer, KeepsTheStoredAti3Answer)
{
    // The old ATI4 text is filled in on purpose, so that the check for an empty one shows it was
    // replaced and not merely never set.
    rz::GatewayIdentity identity{" ZX CPU386EX B-02.10.05 V-02.30.15", "SNumber: 0411", KindZX};
    int type = identity.gatewayType;
    storeIdentification(identity, identifyGateway(link, ui, true, type), type);
    EXPECT_EQ(identity.ati3Answer, " ZX CPU386EX B-02.10.05 V-02.30.15");
    EXPECT_EQ(identity.ati4Answer, "");
    EXPECT_EQ(identity.gatewayType, KindZX);

    QTemporaryDir dir;
    ParamFile file(identity, nullptr);
    ASSERT_TRUE(file.saveToFile(Parametres{}, dir.filePath("gate.ini"), MaskHoliday));
    QFile written(dir.filePath("gate.ini"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The whole file is compared, so no other section may appear under this mask. The ATI3 value
    // with its leading blank stands in quotes, while the empty ATI4 value is written bare.
    EXPECT_EQ(written.readAll(), "[Gate]\r\nati3=\" ZX CPU386EX B-02.10.05 V-02.30.15\"\r\nati4=\r\n");
}
