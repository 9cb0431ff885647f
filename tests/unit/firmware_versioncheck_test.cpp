/*
 * Checks the version rules that decide whether an upgrade may go ahead. Versions are read out of a
 * unit's identification text, the version in an upgrade file's name is compared with the unit's
 * boot version, and the VoIP board is allowed or refused by the gateway's firmware version. The
 * functions work on plain strings, so the tests are tables of inputs and expected answers and need
 * no unit, port or file.
 */
#include "firmware/serial/upgradecheck.h"

#include <gtest/gtest.h>

using rz::UpgradeFileCheck;

TEST(FirmwareVersionCheck, VersionsFromTheIdentificationText)
{
    const auto versions = rz::versionsFromIdentification("ZQ 0412345, CPU386EX, SW : 02.36.00/02.30.15");
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->boot, "02.36.00");
    EXPECT_EQ(versions->firmware, "02.30.15");
    // Three ways to be unreadable: no "SW :" mark, no second version after a slash, and a slash
    // that stands only before the mark, where it must not count as the separator.
    for (const char* unreadable :
         {"ZQ 0412345, CPU386EX, 02.36.00/02.30.15", "ZQ 0412345, SW : 02.36.00", "ZQ 1/2, SW : 02.36.00"})
        EXPECT_FALSE(rz::versionsFromIdentification(unreadable)) << unreadable;
}

TEST(FirmwareVersionCheck, FileNameRule)
{
    // The prefix is case-sensitive, each version part has exactly two digits with dots between
    // them, and the ".hex" ending may be left out.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"D7403-U-02.20.07.hex", true},  {"D7403-U-02.20.07", true}, {"d7403-u-02.20.07.hex", false},
        {"D7403-U-2.20.07.hex", false},  {"D7403-U-02.20.0", false}, {"D7403-U-02-20-07.hex", false},
        {"D7403-U-0a.20.07.hex", false}, {"update.hex", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::firmwareFileNameOk(c.name), c.ok) << c.name;
}

TEST(FirmwareVersionCheck, FileAgainstBootVersion)
{
    // File 02.30.15 is refused at boot 02.36.00 but accepted at 02.37.00, while 02.20.07 is
    // accepted at 02.36.00 already. Boot 03.00.00 passes although its 00 is below 37, so the major
    // number decides first. An empty boot version is NotANumber; only an absent one is NotRead.
    const struct {
        const char* file;
        std::optional<std::string> boot;
        UpgradeFileCheck check;
    } cases[] = {
        {"D7403-U-02.20.07.hex", "02.36.00", UpgradeFileCheck::Accepted},
        {"D7403-U-02.30.15.hex", "02.36.00", UpgradeFileCheck::Refused},
        {"D7403-U-02.30.15.hex", "02.37.00", UpgradeFileCheck::Accepted},
        {"D7403-U-02.30.15.hex", "03.00.00", UpgradeFileCheck::Accepted},
        {"D7403-U-02.30.15.hex", "02.00.00", UpgradeFileCheck::Refused},
        {"D7403-U-02.30.15.hex", "x2.36.00", UpgradeFileCheck::NotANumber},
        // A version cut short is never read past its end.
        {"D7403-U-02.30.15.hex", "02", UpgradeFileCheck::NotANumber},
        {"D7403-U-02.30.15.hex", "", UpgradeFileCheck::NotANumber},
        {"D7403-U-02.2", "02.36.00", UpgradeFileCheck::NotANumber},
        {"D7403-U-02.30.15.hex", std::nullopt, UpgradeFileCheck::NotRead},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::checkUpgradeFile(c.file, c.boot), c.check)
            << c.file << " " << c.boot.value_or("(none)");
}

TEST(FirmwareVersionCheck, UnitCheckReadsTheBootVersionOfTheUnitOnThePort)
{
    const std::string old = "(c) tolvern GSM gateway\nGSM ZQ CPU386EX B-02.36.00 V-02.30.15 \n";
    const std::string newer = "(c) tolvern GSM gateway\nGSM ZQ CPU386EX B-02.37.00 V-02.30.15 \n";
    EXPECT_TRUE(rz::unitTakesFile("D7403-U-02.20.07.hex")(old));
    EXPECT_FALSE(rz::unitTakesFile("D7403-U-02.30.15.hex")(old));
    EXPECT_TRUE(rz::unitTakesFile("D7403-U-02.30.15.hex")(newer));
    // Without a line that names the versions the answer is no, even for the file that the older
    // unit takes.
    EXPECT_FALSE(rz::unitTakesFile("D7403-U-02.20.07.hex")("(c) tolvern GSM gateway\n"));
}

TEST(FirmwareVersionCheck, VoipBoardNeedsGatewayFirmwareTwoThirtyOrNewer)
{
    // The limit is 02.30.00 itself, and 01.45.00 fails although 45 exceeds 30. A short "2.31" is
    // enough, but a letter before the number or a missing firmware version counts as unsupported.
    const struct {
        const char* identification;
        bool supported;
    } cases[] = {
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/02.29.99", false},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/02.30.00", true},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/03.00.00", true},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/01.45.00", false},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/2.31", true},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00/V2.31.00", false},
        {"ZQ 0412345, CPU386EX, SW : 02.36.00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::voipUpgradeSupported(c.identification), c.supported) << c.identification;
}
