/*
 * Turns a test call request into the AT command line the gateway gets for it, or into nothing when
 * a number the choice needs is not a dial number. The waiting choices and their commands are
 * settled first, since they carry no number.
 */
#include "monitor/testcallcommand.h"

namespace rz
{

bool isDialNumber(const QByteArray& number)
{
    if (number.size() > maxCalledNumber)
        return false;
    // The cast keeps bytes from 0x80 up out of the control range where char is signed. An empty
    // number passes.
    for (const char c : number)
        if (uchar(c) < 0x20 || c == 0x7f || c == ';')
            return false;
    return true;
}

std::optional<QByteArray> testCallCommand(const TestCallRequest& r)
{
    const auto n = [](int v) { return QByteArray::number(v); };
    switch (r.choice) {
    case TestCallChoice::FirstIsd:
        return QByteArray("AT!WP32\r");
    case TestCallChoice::Incoming:
        return "AT!WP" + n(r.incoming) + "\r";
    case TestCallChoice::From:
        return "AT!WG" + n(r.from) + "\r";
    case TestCallChoice::FirstGsm:
        return QByteArray("AT!WG32\r");
    default:
        break;
    }
    if (!isDialNumber(r.number1))
        return std::nullopt;
    switch (r.choice) {
    case TestCallChoice::Rotating:
        return "AT!SP32=" + r.number1 + "\r";
    case TestCallChoice::Via:
        return "AT!SP" + n(r.via) + "=" + r.number1 + "\r";
    case TestCallChoice::ViaGsm:
        return "AT!SG" + n(r.viaGsm) + "=" + r.number1 + "\r";
    case TestCallChoice::ToGsm:
        return "AT!SG32=" + r.number1 + "\r";
    case TestCallChoice::Connect: {
        // The two-module call separates its arguments with ",".
        if (!isDialNumber(r.number2) || r.number1.contains(',') || r.number2.contains(','))
            return std::nullopt;
        QByteArray command =
            "AT!ST" + n(r.connect1) + "," + n(r.connect2) + "=" + r.number1 + "," + r.number2;
        // A limit of 0 is left out: modules 0 and 1 with numbers 12 and 34 give AT!ST0,1=12,34,
        // and a limit of 5 adds ,5.
        if (r.limit > 0)
            command += "," + n(r.limit);
        return command + "\r";
    }
    default:
        return std::nullopt;
    }
}

} // namespace rz
