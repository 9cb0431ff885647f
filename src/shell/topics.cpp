/*
 * Holds the fixed tables behind the topic tree, the topic switch and the glossary, plus a lookup
 * by label. The tables refer to one another by two kinds of number: topicSteps names its topics by
 * label, while the parent field and glossaryNodes hold positions in topicNodes. Moving a row of
 * topicNodes therefore means adjusting those positions too.
 */
#include "shell/topics.h"

namespace rz
{

// The groups stand at positions 0, 18 and 30, which is what their children give as parent. One
// more node under the first group would move label 29 to position 19, and its children's parent
// would have to follow.
const std::array<TopicNode, topicNodeCount> topicNodes = {{
    {28, "Online configuration", -1},
    {17, "Login account", 0},
    {18, "Date/time", 0},
    {19, "Firmware", 0},
    {20, "Tracing", 0},
    {21, "Terminal", 0},
    {22, "Log file", 0},
    {23, "Call data records", 0},
    {24, "Statistics", 0},
    {25, "Voice message", 0},
    {26, "Diagnostic calls...", 0},
    {27, "Actual calls...", 0},
    {494, "Buffer state...", 0},
    {505, "Connection state...", 0},
    {543, "GSM monitor info...", 0},
    {548, "Test calls...", 0},
    {685, "Online commands...", 0},
    {704, "Show dynamic CLIP routing table...", 0},
    {29, "Configuration parametres", -1},
    {30, "System parametres", 18},
    {31, "VoIP parametres", 18},
    {584, "ISDN parametres", 18},
    {814, "ISDN port modes", 18},
    {32, "GSM basic parametres", 18},
    {33, "GSM groups assignment", 18},
    {34, "GSM outgoing groups", 18},
    {35, "GSM incoming groups", 18},
    {36, "Network list", 18},
    {37, "LCR table", 18},
    {38, "Autorouting table", 18},
    {40, "Reset", -1},
    {41, "Gateway reset", 30},
    {42, "Factory parametres reset", 30},
}};

// Each node of topicNodes that is not a group has one step here, 33 less 3 groups. Title and topic
// label can differ: topic 27 takes title 235, and that is the number that ends up in currentTopic.
const std::array<TopicStep, topicStepCount> topicSteps = {{
    {21, 21, "mTerminal", true},      {20, 20, "pTracing", false},     {24, 24, "pStatistics", false},
    {23, 23, "pCall", false},         {22, 22, "pLog", false},         {17, 17, "pLogin", false},
    {19, 19, "pFirm", false},         {25, 25, "pVoice", false},       {18, 18, "pDateTime", false},
    {30, 30, "pSystem", false},       {31, 31, "pEthernet", false},    {32, 32, "pBasic", false},
    {33, 33, "pGroup", false},        {34, 34, "pOutgoing", false},    {35, 35, "pIncoming", false},
    {26, 26, "pDiag", false},         {27, 235, "pActual", false},     {704, 704, "pDynamicClip", false},
    {38, 38, "pAuto", false},         {37, 37, "pLcr", false},         {36, 36, "pNet", false},
    {584, 584, "pIsdn", false},       {814, 814, "pPortModes", false}, {494, 494, "pBuffer", false},
    {505, 505, "pConnection", false}, {543, 543, "pMonitor", true},    {548, 548, "pTest", false},
    {685, 685, "pCommands", false},   {41, 0, nullptr, false},         {42, 0, nullptr, false},
}};

// Positions, not labels: 22 is the node labelled 814. The group positions 0, 18 and 30 are left
// out.
const std::array<int, glossaryNodeCount> glossaryNodes = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 22,
};

// Searches node labels only, so the title number 235 gives null, as does a label that is not in
// the tree. The result points into the static table and must not be deleted.
const TopicNode* topicNodeByLabel(int label)
{
    for (const TopicNode& node : topicNodes)
        if (node.label == label)
            return &node;
    return nullptr;
}

} // namespace rz
