#include "pages_fixture.h"

#include "pages/interface/pageexchange.h"

#include <gtest/gtest.h>

using namespace rz;

// An inline command that fails appends its line every time, also when the
// run already holds it; a retried command's line stays single.
TEST(PageErrorLines, InlineLinesAreAppendedEachTimeRetriedOnesOnce)
{
    TestPageHost host;
    host.gateway.emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::prefix("AT%S70="));
    host.gateway.emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::prefix("AT%I11="));
    ASSERT_TRUE(host.connectTelnet());
    host.state.sectionErrors.clear();

    PageExchange exchange(host);
    EXPECT_FALSE(exchange.inlineCommand("AT%S70=10.0.0.1\r\n", "System settings - IP address\n"));
    EXPECT_FALSE(exchange.inlineCommand("AT%S70=10.0.0.2\r\n", "System settings - IP address\n"));
    EXPECT_FALSE(exchange.retried("AT%I11=123\r\n", "System settings - Number for remote control\n"));
    EXPECT_FALSE(exchange.retried("AT%I11=456\r\n", "System settings - Number for remote control\n"));
    EXPECT_EQ(host.state.sectionErrors, "System settings - IP address\nSystem settings - IP address\n"
                                        "System settings - Number for remote control\n");
}
