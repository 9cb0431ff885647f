#pragma once

#include <array>

namespace rz
{

// Pictures of the topic tree's nodes.
enum TopicImage : int {
    ImageGroupClosed = 0,
    ImageGroupOpen = 1,
    ImageTopic = 2,
    ImageGatewayTopicConnected = 3,
    ImageGatewayTopicDisconnected = 4,
};

// One node of the topic tree, in display order. A node's identity is its
// label number: the topic switch finds its page by it, not by its text.
struct TopicNode {
    int label;
    const char* builtIn;
    int parent; // node index of the group, -1 for a group
};

inline constexpr int topicNodeCount = 33;
extern const std::array<TopicNode, topicNodeCount> topicNodes;

// The topics in the order the switch visits them. A reset topic has no page
// and no title (titleLabel 0).
struct TopicStep {
    int topicLabel;
    int titleLabel;
    const char* page;
    bool paintTitleAtOnce;
};

inline constexpr int topicStepCount = 30;
extern const std::array<TopicStep, topicStepCount> topicSteps;

// The glossary's nodes before sorting: the tree nodes whose texts they take.
inline constexpr int glossaryNodeCount = 30;
extern const std::array<int, glossaryNodeCount> glossaryNodes;

// Topic labels with a meaning of their own.
inline constexpr int topicTerminal = 21;
inline constexpr int topicGatewayReset = 41;
inline constexpr int topicFactoryReset = 42;

const TopicNode* topicNodeByLabel(int label);

} // namespace rz
