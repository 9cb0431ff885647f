/*
 * Checks the helpers that turn text into values: splitting at a separator, taking an item or its
 * default, strict integer parsing, and reading typed fields by index. The tables pair each input
 * with its exact result and include edge cases such as empty text, lone separators and numbers
 * just past the qint32 range.
 */
#include "params/replyitems.h"
#include "params/valuefields.h"

#include <gtest/gtest.h>

using namespace rz;

// Empty text gives no pieces; other text gives one more piece than it has separators, so "," gives
// two empty ones. Blanks are not trimmed.
TEST(ParamsReplyItems, SplitToListKeepsEveryPiece)
{
    const struct {
        QByteArray text;
        char separator;
        QList<QByteArray> pieces;
    } cases[] = {
        {"", ',', {}},
        {"a", ',', {"a"}},
        {"a,b", ',', {"a", "b"}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"a,b,", ',', {"a", "b", ""}},
        {",", ',', {"", ""}},
        {" a , b ", ',', {" a ", " b "}},
        {"10/100/0", '/', {"10", "100", "0"}},
        {"sip.example.net:5060", ':', {"sip.example.net", "5060"}},
        {":5060", ':', {"", "5060"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitToList(c.text, c.separator), c.pieces) << c.text.constData();
}

// Lines are appended to what the string already holds, so "earlier" must still be in front after
// two missing items.
TEST(ParamsReplyItems, ItemOrDefaultAppendsOneLinePerMissingItem)
{
    QByteArray errors = "earlier\n";
    const QList<QByteArray> one{"600"};
    EXPECT_EQ(itemOrDefault(one, 0, "VoIP settings - Registration expires", errors, "1"), "600");
    EXPECT_EQ(itemOrDefault(one, 1, "VoIP settings - Registration retry", errors, "10"), "10");
    EXPECT_EQ(itemOrDefault(one, 2, "VoIP settings - STUN", errors, "600"), "600");
    EXPECT_EQ(errors, "earlier\nVoIP settings - Registration retry\nVoIP settings - STUN\n");

    // A present but empty item is returned as it is, with no line.
    QByteArray none;
    EXPECT_EQ(itemOrDefault({"a", ""}, 1, "Incoming groups - CLIP", none, "x"), "");
    EXPECT_TRUE(none.isEmpty());
}

// The whole text must be the number: "12a" and " 12" fail, and 2147483648 fails instead of
// wrapping to a negative value.
TEST(ParamsReplyItems, IntegersAreWholeValues)
{
    const struct {
        QByteArray text;
        std::optional<qint32> value;
    } cases[] = {
        {"0", 0},
        {"9475", 9475},
        {"-1", -1},
        {"+7", 7},
        {"0009475", 9475},
        {"$1F", 31},
        {"0x1f", 31},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"abc", std::nullopt},
        {"0x", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << c.text.constData();
}

TEST(ParamsReplyItems, FieldsRaiseOnMissingOrBadValues)
{
    // Four fields: "5", "x", an empty one and "#". The empty field throws as integer and as
    // character, and index 4, past the end, throws even as text.
    const ValueFields f("5,x,,#");
    EXPECT_EQ(f.integer(0), 5);
    EXPECT_THROW(f.integer(1), FieldError);
    EXPECT_THROW(f.integer(2), FieldError);
    EXPECT_THROW(f.character(2), FieldError);
    EXPECT_EQ(f.character(3), '#');
    EXPECT_THROW(f.text(4), FieldError);
    EXPECT_EQ(ValueFields("").count(), 0);
}
