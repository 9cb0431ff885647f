/*
 * Checks that a proposed voice file name uses built-in words when there are no labels, otherwise
 * the label's text, stripped of path separators.
 */
#include "pages/voice/voicefilename.h"
#include "texts/labels.h"

#include <gtest/gtest.h>

namespace
{

TEST(VoiceFileName, ProposedNamesComeFromTheLabelsWithoutPathSeparators)
{
    std::vector<QByteArray> texts(700);
    const rz::Labels empty;
    EXPECT_EQ(rz::proposedVoiceName(empty, 0), "Disa message");
    EXPECT_EQ(rz::proposedVoiceName(empty, 3), "Outgoing call (group 3)");
    EXPECT_EQ(rz::proposedVoiceName(empty, 5), "Voice message to PRI2");
    EXPECT_EQ(rz::proposedVoiceName(empty, -1), "");
    // With 2 for %d and the slashes and backslash dropped, ..up2side 100% remains.
    texts[678] = "../up/%d\\side 100%";
    texts[677] = "a/b";
    const rz::Labels crafted(texts);
    EXPECT_EQ(rz::proposedVoiceName(crafted, 2), "..up2side 100%");
    EXPECT_EQ(rz::proposedVoiceName(crafted, 0), "ab");
}

} // namespace
