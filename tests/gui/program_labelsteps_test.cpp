// Every page of the program takes its texts at its own step of the label
// application, so rows that read an earlier text find it written.

#include "program_fixture.h"

#include <QMap>

namespace
{

TEST_F(ProgramTest, EveryRegisteredPageAppliesItsLabelsAtItsStep)
{
    const QMap<QString, int> step{
        {"pDateTime", 5},   {"pLogin", 5},       {"pFirm", 5},    {"pLog", 6},       {"pCall", 6},
        {"pStatistics", 6}, {"pDynamicClip", 6}, {"pVoice", 7},   {"pDiag", 8},      {"pMonitor", 9},
        {"pActual", 9},     {"pConnection", 9},  {"pSystem", 12}, {"pEthernet", 13}, {"pIsdn", 13},
        {"pPortModes", 13}, {"pBasic", 14},      {"pGroup", 15},  {"pOutgoing", 16}, {"pIncoming", 16},
        {"pNet", 17},       {"pLcr", 18},        {"pAuto", 18},   {"pExt", 18},      {"pBuffer", 25}};
    QMap<QString, int> found;
    for (const auto& entry : program->registry.entries())
        found[entry.page->objectName()] = entry.description.labelStep;
    for (auto it = step.begin(); it != step.end(); ++it)
        EXPECT_EQ(found.value(it.key(), -1), it.value()) << it.key().toStdString();
    for (auto it = found.begin(); it != found.end(); ++it)
        EXPECT_TRUE(step.contains(it.key())) << "no step known for " << it.key().toStdString();
}

} // namespace
