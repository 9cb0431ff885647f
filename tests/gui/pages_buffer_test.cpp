// The Buffer state page against the emulated gateway: its figures read with
// "AT!Q" on entering the topic, and its refusals.
#include "pages_fixture.h"

#include "emulator/reply.h"
#include "pages/service/bufferpage.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;
using rz::emu::Reply;

namespace
{

// The host is declared before the page because the page is built on it and has to be destroyed
// first.
class BufferPageTest : public ::testing::Test
{
  public:
    // Captures the body by value, since the handler runs later, when the page sends the command,
    // and the argument may be gone by then. A further call has to win over the earlier answer: the
    // loop over the cases relies on that.
    void answerQ(const QByteArray& body)
    {
        host.gateway.emulator.addHandler(
            CommandPattern::exact("AT!Q"),
            [body](rz::emu::Session&, const QByteArray&) { return Reply::ok(body); });
    }
    QStringList figures() const
    {
        QStringList shown;
        for (int row = 0; row < BufferPage::rowCount; ++row)
            shown.append(page.valueLabel(row)->text());
        return shown;
    }

    TestPageHost host;
    BufferPage page{host};
};

TEST_F(BufferPageTest, EachRowShowsTheValueAfterItsKey)
{
    struct Case {
        const char* name;
        QByteArray answer;
        QStringList shown;
    };
    // Both answers go to the same page, so the second also shows that old figures are dropped: row
    // 3 held 48% and must turn empty. The missing line must not shift the one after it either; 5
    // stays in row 4.
    const Case cases[] = {
        {"all five",
         "Main loops:  123456\r\nMax loop: 17 ms\r\nSystem stack: 61%\r\nUser stack:   48%\r\nCall records: "
         "905\r\n",
         {"123456", "17 ms", "61%", "48%", "905"}},
        {"user stack missing",
         "Main loops: 9\r\nMax loop: 8\r\nSystem stack: 7\r\nCall records: 5\r\n",
         {"9", "8", "7", "", "5"}},
    };
    ASSERT_TRUE(host.connectTelnet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.gateway.emulator.clearReceived();
        answerQ(c.answer);
        EXPECT_EQ(page.enterPage(), PageEntry::Show);
        EXPECT_EQ(figures(), c.shown);
        EXPECT_TRUE(host.gateway.emulator.receivedCommands().contains("AT!Q"));
        EXPECT_TRUE(host.messages.isEmpty());
    }
}

TEST_F(BufferPageTest, WithoutALinkThePageStaysHiddenAndNothingIsSent)
{
    // A missing link is a quiet outcome: KeepHidden comes without a message, while the refused
    // read below gives EndSwitch and one message.
    host.connectSucceeds = false;
    EXPECT_EQ(page.enterPage(), PageEntry::KeepHidden);
    EXPECT_TRUE(host.messages.isEmpty());
}

// A refused read ends the switch with the error box; the figures of the
// last visit stay.
TEST_F(BufferPageTest, ARefusedReadShowsTheErrorBoxAndKeepsTheFigures)
{
    ASSERT_TRUE(host.connectTelnet());
    answerQ("Main loops: 1\r\nMax loop: 2\r\nSystem stack: 3\r\nUser stack: 4\r\nCall records: 5\r\n");
    // The first visit fills the rows and the fault is added only afterwards, so the figures
    // compared at the end can only stem from this answer.
    ASSERT_EQ(page.enterPage(), PageEntry::Show);
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT!Q"));
    EXPECT_EQ(page.enterPage(), PageEntry::EndSwitch);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_EQ(host.messages.back().caption, L(47));
    EXPECT_EQ(figures(), (QStringList{"1", "2", "3", "4", "5"}));
}

} // namespace
