/*
 * Pairs each command for the gateway with the way its answer is cut for display, without touching
 * the link itself. The key from arrangementQuery goes back into actualCallsText along with the
 * answer to that command.
 */
#include "monitor/core/livestate.h"

#include "link/parsers.h"

namespace rz
{

const std::array<const char*, 14> connectionPorts{"COM1", "COM2", "GSM1", "DAT1", "DAT2", "TCP1", "TCP2",
                                                  "TCP3", "TCP4", "TCP5", "TCP6", "TCP7", "TCP8", "TCP9"};

ArrangementQuery arrangementQuery(CallArrangement arrangement)
{
    switch (arrangement) {
    case CallArrangement::ByChannel:
        return {"AT&XP\r\n", "cha-layer3"};
    case CallArrangement::ConnectingLayer:
        return {"AT&XC\r\n", "status"};
    case CallArrangement::ByModule:
        return {"AT&XG\r\n", "cha-layer3"};
    case CallArrangement::PriToPri:
        return {"AT&XE\r\n", "cha-layer3"};
    }
    return {};
}

QByteArray actualCallsText(const QByteArray& answer, const QByteArray& key)
{
    const qsizetype at = answer.indexOf(key);
    return stripOk(QByteArrayView(answer).sliced(at < 0 ? 0 : at));
}

// An index into connectionPorts selects the row: TCP1 is index 5, so its cells come from row 6.
// The cells must stay in the field order of PortStates, from shell to connected.
PortStates portStates(const QByteArray& answer, int portIndex)
{
    // Row 0 is the line after the header; COM1 is on the next one.
    const int row = portIndex + 1;
    auto cell = [&](int column) { return tableCell(answer, column, row, "ix"); };
    return {cell(2), cell(3), cell(4), cell(5), cell(6)};
}

QByteArray moduleInfoCommand(int module)
{
    return "AT&I" + QByteArray::number(module) + "\r\n";
}

} // namespace rz
