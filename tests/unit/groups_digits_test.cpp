/*
 * Checks the text form of the group assignment: one digit per module, split by commas, for three
 * kinds of gateway. Items count groups from 0 while digits count from 1, so item 0 is written as
 * "1". readGroupDigits turns text into items and adds an error line for a digit that is no group;
 * groupCommand builds the command from items and fills all 32 positions whatever the kind.
 */
#include "params/gatewayidentity.h"
#include "params/groupdigits.h"

#include <gtest/gtest.h>

using namespace rz;

namespace
{

// Error lines are this text followed by the module number, counted from 0.
const QByteArray kOutStem = "Groups assignment -  outgoing group ";

TEST(GroupDigits, PositionsSkipTheCommas)
{
    // Two digits precede the first comma and six stand between the later ones. From module 2 on,
    // the index is module + 1 + (module - 2) / 6: for module 14 that is 14 + 1 + 2 = 17.
    const int firstOfGroup[][2] = {{0, 0}, {2, 3}, {8, 10}, {14, 17}, {20, 24}, {26, 31}, {31, 36}};
    for (const auto& [module, index] : firstOfGroup)
        EXPECT_EQ(groupDigitIndex(module), index) << module;
}

TEST(GroupDigits, RowsAndReadModulesByKind)
{
    EXPECT_EQ(groupRowsOfKind(KindZQ), 32);
    EXPECT_EQ(groupRowsOfKind(KindZW), 16);
    EXPECT_EQ(groupRowsOfKind(KindZX), 8);
    EXPECT_EQ(groupModulesReadOfKind(KindZQ), 32);
    EXPECT_EQ(groupModulesReadOfKind(KindZW), 16);
    // One more than the eight rows of this kind.
    EXPECT_EQ(groupModulesReadOfKind(KindZX), 9);
}

TEST(GroupDigits, ZxReadsModulesZeroToEight)
{
    GroupItems items;
    // Marks the items, so one that still holds 6 afterwards was not touched.
    items.fill(6);
    QByteArray errors;
    readGroupDigits("12,345678,111111,111111,111111,111111", 9, outgoingGroups, kOutStem, items, errors);
    EXPECT_EQ(errors, "");
    for (int module = 0; module < 8; ++module)
        EXPECT_EQ(items[module], module);
    EXPECT_EQ(items[8], 0);
    EXPECT_EQ(items[9], 6) << "not read";
}

TEST(GroupDigits, DigitsThatAreNoGroupGiveGroupOneAndTheirLine)
{
    GroupItems items;
    items.fill(2);
    QByteArray errors;
    // Module 5 "0", module 6 "5" (above the four incoming groups), module 7 "x".
    readGroupDigits("11,11105x,4", 9, incomingGroups, "Groups assignment -  Ingoing group ", items, errors);
    EXPECT_EQ(errors, "Groups assignment -  Ingoing group 5\nGroups assignment -  Ingoing group 6\n"
                      "Groups assignment -  Ingoing group 7\n");
    EXPECT_EQ(items[4], 0);
    EXPECT_EQ(items[5], 0);
    EXPECT_EQ(items[6], 0);
    EXPECT_EQ(items[7], 0);
    // Digit 4 is the highest incoming group and gives item 3, so reading goes on after the bad
    // digits.
    EXPECT_EQ(items[8], 3);
}

TEST(GroupDigits, ShortValueStopsAtItsEnd)
{
    GroupItems items;
    items.fill(3);
    QByteArray errors;
    // Modules 2 to 15 lie past the end of the text and count as no group: 14 items become 0 with
    // 14 lines. Item 16 is beyond the 16 requested and keeps its 3.
    readGroupDigits("24", 16, outgoingGroups, kOutStem, items, errors);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(items[2], 0);
    EXPECT_EQ(items[15], 0);
    EXPECT_EQ(items[16], 3);
    EXPECT_TRUE(errors.startsWith(kOutStem + "2\n"));
    EXPECT_EQ(errors.count('\n'), 14);
}

TEST(GroupDigits, CommandsByKind)
{
    GroupItems all2;
    all2.fill(1);
    // Item 1 is written as 2 for the modules the kind has, 2 + 6 + 6 + 2 = 16 here, and the
    // positions left over are filled with 1.
    EXPECT_EQ(groupCommand("G00", all2, outgoingGroups, KindZW),
              "AT%G00=22,222222,222222,221111,111111,111111\r\n");
    // Eight modules are written for this kind although nine are read, so the ninth digit is 1.
    EXPECT_EQ(groupCommand("G90", all2, incomingGroups, KindZX),
              "AT%G90=22,222222,111111,111111,111111,111111\r\n");
    GroupItems rising;
    for (int module = 0; module < groupModules; ++module)
        rising[module] = module % 8;
    EXPECT_EQ(groupCommand("G00", rising, outgoingGroups, KindZQ),
              "AT%G00=12,345678,123456,781234,567812,345678\r\n");
}

TEST(GroupDigits, ItemThatIsNoGroupIsWrittenAsGroupOne)
{
    GroupItems items;
    items.fill(0);
    // Both -1 and 4 lie outside the items 0 to 3 of the incoming groups and become digit 1; 3 is
    // the last valid item and becomes 4.
    items[0] = -1;
    items[1] = 4; // no incoming group 5
    items[2] = 3;
    EXPECT_EQ(groupCommand("G90", items, incomingGroups, KindZQ),
              "AT%G90=11,411111,111111,111111,111111,111111\r\n");
}

} // namespace
