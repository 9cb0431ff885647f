/*
 * Checks the text side of the voice commands: which slot a list item stands for, how a command
 * line is put together, and what an answer to a view says about reading or deleting the slot.
 */
#include "voice/voicecommands.h"

#include <gtest/gtest.h>

namespace
{

TEST(VoiceCommands, ItemsNameTheGatewaySlots)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 9}, {-1, -1}, {6, -1}};
    for (const auto& [item, slot] : cases)
        EXPECT_EQ(rz::voiceMessageNumber(item), slot) << item;
    EXPECT_EQ(rz::voiceCommand(9, "view"), "AT!M9=view\r\n");
    EXPECT_EQ(rz::voiceCommand(0, "RECORD", "\r"), "AT!M0=RECORD\r");
}

TEST(VoiceCommands, ViewAnswersJudgedForReadAndForDelete)
{
    const QByteArray header = "\r\n52 49 46 46 24 08 00 00 57 41 56 45 66 6D 74 20";
    struct Case {
        QByteArray answer;
        bool refusesRead;
        bool emptySlot;
    };
    // For an empty slot, 39 characters are too few and 40 are enough. The header alone has 49 (CR
    // LF, 16 pairs, 15 spaces), so the rows built on it turn on their text. ERROR on the header's
    // own line refuses a read but does not make the slot empty.
    const Case cases[] = {
        {"", true, true},
        {QByteArray(39, 'x'), false, true},
        {QByteArray(40, 'x'), false, false},
        {header + "\r\nLength : 2084\r\nOK\r\n", false, false},
        {header + "\r\nERROR\r\n", true, true},
        {header + "\r\nBUSY\r\n", true, true},
        {"\r\nFF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF\r\nOK\r\n", false, true},
        {header + " ERROR", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rz::viewRefusesRead(c.answer), c.refusesRead) << c.answer.constData();
        EXPECT_EQ(rz::viewShowsEmptySlot(c.answer), c.emptySlot) << c.answer.constData();
    }
}

} // namespace
