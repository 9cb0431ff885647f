/*
 * Runs single edits of a four-entry codec priority list through applyChoice and compares the whole
 * list afterwards. The test writes the pick into a copy of the previous list first, and passes
 * that previous list along so that a refused pick can go back to its old value. A separate test
 * covers the lookup from payload numbers to item indexes.
 */
#include "params/codecpriority.h"

#include <gtest/gtest.h>

using namespace rz;
using codecpriority::Items;

namespace
{

// Items: priority 1 counts from "G-711a (8)"; priorities 2..4 from "---".
// Codecs by item of priority 1: 0 G-711a, 1 G-711u, 2 G-729, 3 G-723;
// of priorities 2..4: 0 ---, 1 G-711a, 2 G-711u, 3 G-729, 4 G-723.
struct ChoiceCase {
    const char* name;
    Items previous;
    int changed;
    // An index into the changed priority's own list: 0 picks G-711a at priority 1 but none at the
    // others.
    int picked;
    Items expected;
};
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodecChoice : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(CodecChoice, KeepsOneCodecPerPriorityAndNothingBelowNone)
{
    const ChoiceCase& c = GetParam();
    Items items = c.previous;
    items[c.changed] = c.picked;
    // With {0, 2, 3, 4} and item 2 picked first, items is {2, 2, 3, 4} here. Both 2 at priority 1
    // and 3 at priority 3 mean G-729, so the third entry falls to none and takes the fourth with
    // it: {2, 2, 0, 0}.
    codecpriority::applyChoice(items, c.changed, c.previous);
    EXPECT_EQ(items, c.expected);
}

const ChoiceCase kChoiceCases[] = {
    {"FirstTakesCodecOfSecondClearsAllBelow", {2, 1, 2, 4}, 0, 0, {0, 0, 0, 0}},
    {"FirstTakesCodecOfThirdClearsThirdAndFourth", {0, 2, 3, 4}, 0, 2, {2, 2, 0, 0}},
    {"SecondTakesCodecOfFirstGoesBack", {0, 2, 3, 0}, 1, 1, {0, 2, 3, 0}},
    {"SecondTakesCodecOfThirdClearsThirdAndFourth", {0, 2, 3, 4}, 1, 3, {0, 3, 0, 0}},
    {"SecondToNoneClearsBelow", {0, 2, 3, 4}, 1, 0, {0, 0, 0, 0}},
    {"ThirdUnderNoneStaysNone", {0, 0, 0, 0}, 2, 3, {0, 0, 0, 0}},
    {"ThirdTakesCodecOfSecondGoesBack", {0, 2, 3, 0}, 2, 2, {0, 2, 3, 0}},
    {"ThirdTakesCodecOfFourthClearsFourth", {0, 2, 3, 4}, 2, 4, {0, 2, 4, 0}},
    {"ThirdToNoneClearsFourth", {0, 2, 3, 4}, 2, 0, {0, 2, 0, 0}},
    {"FourthUnderNoneStaysNone", {0, 2, 0, 0}, 3, 4, {0, 2, 0, 0}},
    {"FourthTakesCodecOfFirstGoesBack", {0, 2, 3, 4}, 3, 1, {0, 2, 3, 4}},
    {"FourthTakesFreeCodec", {0, 2, 3, 0}, 3, 4, {0, 2, 3, 4}},
};

INSTANTIATE_TEST_SUITE_P(Rules, CodecChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodecPayloads, NumbersInTheTextsMapToItemsOfBothListKinds)
{
    EXPECT_EQ(codecpriority::itemOfPayload(0, 18), 2);
    // The first list has no item for none, so -1 finds nothing there, while the other lists give
    // item 0.
    EXPECT_EQ(codecpriority::itemOfPayload(0, -1), std::nullopt);
    EXPECT_EQ(codecpriority::itemOfPayload(1, -1), 0);
    EXPECT_EQ(codecpriority::itemOfPayload(3, 4), 4);
    EXPECT_EQ(codecpriority::itemOfPayload(2, 9), std::nullopt);
}

} // namespace
