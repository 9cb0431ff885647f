// The emulated gateway's GSM-side registers, as the Basic GSM and Groups
// assignment pages meet them.

#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using namespace rz::emu;

namespace
{

// Runs each test once per gateway kind, with a new emulator and serial link every time.
class EmulatorGsm : public ::testing::TestWithParam<GatewayKind>
{
  protected:
    void SetUp() override
    {
        // The kind is set before connecting, so the link meets the right gateway from its first
        // exchange. If the connect fails, the fatal assertion keeps the test body from running.
        gateway.emulator.setKind(GetParam());
        ASSERT_TRUE(gateway.connectSerial());
    }
    QByteArray exchange(const QByteArray& command)
    {
        QByteArray answer;
        return gateway.link.sendCommand(command, answer, 4096);
    }
    QByteArray value(const QByteArray& name)
    {
        // The substitute keeps a register that does not exist apart from one that is empty, as G06
        // is after "AT%G06=".
        return gateway.emulator.registerValue(name).value_or("<none>");
    }

    EmulatorLink gateway;
};

TEST_P(EmulatorGsm, ListingsHoldThePagesRegisters)
{
    const QByteArray v0 = exchange("AT&V0\r\n");
    // The leading CR LF ties each match to the start of a line. G00 is also closed by CR LF, which
    // checks its whole value.
    for (const char* line :
         {"\r\nG00=11,111111,111111,111111,111111,111111\r\n", "\r\nG01=", "\r\nG02=", "\r\nG03=", "\r\nG04=",
          "\r\nG05=", "\r\nG06=", "\r\nG07=", "\r\nG08=", "\r\nG09=", "\r\nG100=", "\r\nG103="})
        EXPECT_TRUE(v0.contains(line)) << line;
    EXPECT_FALSE(v0.contains("G90=")) << v0.constData();
    EXPECT_TRUE(v0.endsWith("\r\nOK\r\n"));

    const QByteArray v9 = exchange("AT&V9\r\n");
    EXPECT_TRUE(v9.contains("\r\nG90=11,111111,111111,111111,111111,111111\r\n")) << v9.constData();
    const QByteArray vI = exchange("AT&VI\r\n");
    EXPECT_TRUE(vI.contains("\r\nI40=0,0,0,0\r\nI41=\r\n")) << vI.constData();
    EXPECT_TRUE(exchange("AT&V\r\n").contains("\r\nS85=\r\n"));
}

// The command is held without its CR LF, which is added on sending, so that the value can be cut
// from it.
struct SettingCase {
    QByteArray command;
    bool taken;
};

TEST_P(EmulatorGsm, SettingsAreTakenOnlyInTheGatewaysForms)
{
    const QByteArray sms118(118, 's');
    // 118 characters are taken for S85; the case with one more is refused.
    const SettingCase cases[] = {
        {"AT%G00=12,345678,111111,111111,111111,111111", true},
        {"AT%G00=12,345670,111111,111111,111111,111111", false},
        {"AT%G00=12,345678,111111,111111,111111", false},
        {"AT%G90=12,341234,111111,111111,111111,111111", true},
        {"AT%G90=12,345678,111111,111111,111111,111111", false},
        {"AT%G08=3,4,12,5,60", true},
        {"AT%G08=3,4,12,5", false},
        {"AT%G09=311,1,2,255", true},
        {"AT%G06=1224,0501", true},
        {"AT%G06=", true},
        {"AT%G06=24.12", false},
        {"AT%G07=1224,0101,0102,0103,0104,0105,0106,0107,0108,0109,0110,0111,0112", false},
        {"AT%G103=0,1,2,13,2", true},
        {"AT%I40=1000,0,1500,0", true},
        {"AT%I41=RTRS", true},
        {"AT%I41=RTX", false},
        {"AT%S85=Call me, please", true},
        {"AT%S85=" + sms118, true},
        {"AT%S85=" + sms118 + "s", false},
    };
    for (const SettingCase& c : cases) {
        // For "AT%G00=..." the equals sign is at index 6, so three characters from index 3 give
        // "G00"; G103 gives four.
        const QByteArray name = c.command.mid(3, c.command.indexOf('=') - 3);
        // Read before sending, because the cases share one emulator and build on each other: the
        // refused second case must leave the value that the first one set.
        const QByteArray before = value(name);
        const QByteArray answer = exchange(c.command + "\r\n");
        EXPECT_EQ(answer.endsWith("\r\nOK\r\n"), c.taken) << c.command.constData();
        EXPECT_EQ(value(name), c.taken ? c.command.mid(c.command.indexOf('=') + 1) : before)
            << c.command.constData();
    }
}

// The kind's code becomes part of the test name, so it must be unique and made of characters that
// GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Kinds, EmulatorGsm,
                         ::testing::Values(GatewayKind::ZQ, GatewayKind::ZW, GatewayKind::ZX),
                         [](const auto& info) { return kindCode(info.param).toStdString(); });

} // namespace
