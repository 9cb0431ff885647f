#pragma once

#include <QByteArray>
#include <optional>

namespace rz
{

// The dial and wait choices of the Test calls page.
enum class TestCallChoice { Rotating, Via, ViaGsm, Connect, ToGsm, FirstIsd, Incoming, From, FirstGsm };

struct TestCallRequest {
    TestCallChoice choice = TestCallChoice::Rotating;
    QByteArray number1;
    QByteArray number2;
    int via = 1;
    int viaGsm = 0;
    int connect1 = 0;
    int connect2 = 1;
    int limit = 0;
    int incoming = 1;
    int from = 0;
};

// The longest called number the page takes.
constexpr qsizetype maxCalledNumber = 40;

// At most maxCalledNumber characters, none of which ends the command line
// (a control character) or starts another command (";"). Dial modifiers
// such as "," "P" or "W" and the DTMF letters stay the gateway's business.
bool isDialNumber(const QByteArray& number);

// The gateway command of a choice, or nothing when a number the choice uses
// is not a dial number.
std::optional<QByteArray> testCallCommand(const TestCallRequest& request);

} // namespace rz
