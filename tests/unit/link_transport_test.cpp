#include "link/link.h"
#include "support/linksettings.h"

#include <gtest/gtest.h>

// A link whose type is not set up, or whose port is gone, sends nothing and
// reports itself lost, whichever operation asks.
TEST(LinkTransportChoice, ALinkWithoutAPortOrTypeIsLostAndSilent)
{
    for (const rz::LinkType type : {rz::LinkNone, rz::LinkSerial, rz::LinkModem, rz::LinkIsdnModem}) {
        rz::Link link;
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = type;
            s.logEnabled = false;
        });
        EXPECT_EQ(link.commWrite("AT\r\n"), 0) << int(type);
        EXPECT_TRUE(link.commRead(64).isEmpty()) << int(type);
        EXPECT_TRUE(link.readAnswer(64).isEmpty()) << int(type);
        EXPECT_TRUE(link.transport().lost()) << int(type);
    }
}
