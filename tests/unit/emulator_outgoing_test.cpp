// The emulated gateway's outgoing-group registers, as the Outgoing groups
// page meets them: one listing a group, the settings in the gateway's
// forms only, and firmware that knows only the older free-minutes form.

#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using namespace rz::emu;

namespace
{

// Runs commands over an emulated serial line and checks the answer beside the register the
// emulator holds afterwards. The tests call connectSerial() before their first exchange().
class EmulatorOutgoing : public ::testing::Test
{
  protected:
    QByteArray exchange(const QByteArray& command)
    {
        QByteArray answer;
        gateway.link.sendCommand(command, answer, 4096);
        return answer;
    }
    QByteArray value(const QByteArray& name)
    {
        return gateway.emulator.registerValue(name).value_or("<none>");
    }

    EmulatorLink gateway;
};

TEST_F(EmulatorOutgoing, EachGroupHasItsListing)
{
    ASSERT_TRUE(gateway.connectSerial());
    const QByteArray v3 = exchange("AT&V3=\r\n");
    // The leading line break ties the name to the start of a line, so the same letters inside
    // another value don't count.
    for (const char* name : {"G30=", "G39=", "G31=", "G34=", "G35=", "G38=", "H31=", "H34="})
        EXPECT_TRUE(v3.contains(QByteArray("\r\n") + name)) << name;
    EXPECT_FALSE(v3.contains("G20=")) << v3.constData();
    EXPECT_FALSE(v3.contains("G90=")) << v3.constData();
    EXPECT_TRUE(v3.endsWith("\r\nOK\r\n"));
}

TEST_F(EmulatorOutgoing, SettingsAreTakenOnlyInTheGatewaysForms)
{
    ASSERT_TRUE(gateway.connectSerial());
    // The refused forms differ in shape. G39 takes eight fields, of which the seventh may be
    // empty, and ",,,5" makes nine. H32 needs three parts in each of its four groups.
    const struct {
        QByteArray command;
        bool taken;
    } cases[] = {
        {"AT%G30=6,8", true},
        {"AT%G30=6", false},
        {"AT%G39=2,0,1,33,4,10,#,5", true},
        {"AT%G39=2,0,1,33,4,10,,5", true},
        {"AT%G39=2,0,1,33,4,10,,,5", false},
        {"AT%G32=23001,1,100,50,51,10,10,7,30", true},
        {"AT%G32=23001,1,100,50,51,10,10,7", true},
        {"AT%G32=23,01,1,100,50,51,10,10,7,30", false}, // a "," in the network shifts the values
        {"AT%G36=08:00/16:00,18:00/20:00/w+", true},
        {"AT%G36=08:00/16:00", false},
        {"AT%H32=100/0/60,0/20/0,0/0/0,0/0/0,32,0", true},
        {"AT%H32=100/0,0/20,0/0,0/0,32,0", false},
    };
    for (const auto& c : cases) {
        // For "AT%G30=6,8" the "=" is at index 6, so three characters from index 3 give "G30".
        const QByteArray name = c.command.mid(3, c.command.indexOf('=') - 3);
        // Taken in each round, because an earlier case may have set the register: the refused
        // "AT%G30=6" must leave the "6,8" before it.
        const QByteArray before = value(name);
        const QByteArray answer = exchange(c.command + "\r\n");
        EXPECT_EQ(answer.contains("OK"), c.taken) << c.command.constData();
        EXPECT_EQ(value(name), c.taken ? c.command.mid(c.command.indexOf('=') + 1) : before)
            << c.command.constData();
    }
}

TEST_F(EmulatorOutgoing, OlderFirmwareTakesOnlyTheOlderFreeMinutesForm)
{
    gateway.emulator.setOlderFreeMinutes(true);
    ASSERT_TRUE(gateway.connectSerial());
    const QByteArray refused = exchange("AT%H32=100/0/60,0/20/0,0/0/0,0/0/0,32,0\r\n");
    EXPECT_TRUE(refused.contains("ERROR")) << refused.constData();
    EXPECT_TRUE(exchange("AT%H32=100/5,0/20,0/0,0/0,32,0\r\n").contains("OK"));
    // The form taken here is the two-part one that the current firmware refuses in the test above.
    EXPECT_EQ(value("H32"), "100/5,0/20,0/0,0/0,32,0");
}

} // namespace
