// The Groups assignment page against the emulated gateway of each kind, on a
// test page host.

#include "pages_fixture.h"

#include "pages/gsm/basicpage.h"
#include "pages/gsm/grouppage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

// Drives the outgoing and incoming group rows through load, save, visibility and record copies,
// and compares the rows, the record and the emulator's registers G00 (outgoing) and G90
// (incoming). Each register holds one digit per module, split by commas into blocks of
// 2,6,6,6,6,6, and digit n shows in a row as index n-1. The fixture joins a host with its emulated
// gateway, a Basic page and a Groups page, the last two sharing one cached answer. Tests that talk
// to the gateway set registers, connect, run the page and then compare.
const QByteArray kAllOnes = "11,111111,111111,111111,111111,111111";

class GroupPageTest : public ::testing::Test, public PageLookup
{
  public:
    // The base receives page before that member is constructed, so the base constructor may keep a
    // reference but must not call through it.
    GroupPageTest() : PageLookup(page) {}

    QComboBox* out(int m) { return page.findChild<QComboBox*>(QStringLiteral("cbGroupOut%1").arg(m)); }
    QComboBox* in(int m) { return page.findChild<QComboBox*>(QStringLiteral("cbGroupIn%1").arg(m)); }
    QList<QByteArray> listings() const { return host.sentWith("AT&V"); }
    // The host's kind and the emulator's kind are separate settings; a test that connects as
    // another kind changes both, so that page and gateway agree.
    void useKind(int kind, rz::emu::GatewayKind emulated)
    {
        host.kind = kind;
        host.gateway.emulator.setKind(emulated);
    }

    TestPageHost host;
    // Members are built in declaration order: host first, then basic, then page, which takes both
    // the host and the cache owned by basic. Reordering them would hand page an object not yet
    // constructed.
    BasicPage basic{host};
    GroupPage page{host, basic.answerCacheV0()};
};

TEST_F(GroupPageTest, ZxReadsNineModulesAndShowsEightRows)
{
    useKind(KindZX, rz::emu::GatewayKind::ZX);
    host.gateway.emulator.setRegister("G00", "12,345678,111111,111111,111111,111111");
    host.gateway.emulator.setRegister("G90", "43,214321,411111,111111,111111,111111");
    // Index 5 is a marker: row 8 must lose it because a ninth digit is read, row 9 must keep it
    // because reading stops there.
    out(8)->setCurrentIndex(5);
    out(9)->setCurrentIndex(5);
    ASSERT_TRUE(host.connectTelnet());

    press("sbGroupLoad");

    EXPECT_EQ(host.messages.back().text, L(61)) << host.state.sectionErrors.constData();
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(out(m)->currentIndex(), m) << m;
    EXPECT_EQ(out(8)->currentIndex(), 0);
    EXPECT_EQ(out(9)->currentIndex(), 5) << "not read on a ZX";
    // G90 starts with 4, giving index 3; its ninth digit, the first after "43,214321", is also 4.
    EXPECT_EQ(in(0)->currentIndex(), 3);
    EXPECT_EQ(in(8)->currentIndex(), 3);
    EXPECT_EQ(host.state.parametres.outgoingAssignment[7], 7);
    EXPECT_EQ(host.state.parametres.incomingAssignment[1], 2);
    // The copy into the record takes unread rows too, so the marker left in row 9 arrives there.
    EXPECT_EQ(host.state.parametres.outgoingAssignment[9], 5);
    EXPECT_TRUE(host.state.sectionDirty[DirtyGroups]);

    // Row visibility is brought up to date on entering the page. Row 8 was read above but is
    // hidden, since this kind shows rows 0 to 7.
    page.enterPage();
    EXPECT_FALSE(out(7)->isHidden());
    EXPECT_TRUE(out(8)->isHidden());
    EXPECT_TRUE(in(8)->isHidden());
    EXPECT_TRUE(page.findChild<QLabel*>("lbGroupModule8")->isHidden());
    EXPECT_FALSE(page.findChild<QLabel*>("lbGroupModule")->isHidden());
    EXPECT_TRUE(page.findChild<QLabel*>("Label96")->isHidden());
}

TEST_F(GroupPageTest, RowsShownByKind)
{
    const struct {
        int kind;
        int rows;
        bool rightHeaders;
    } kinds[] = {{KindZQ, 32, true}, {KindZW, 16, false}, {KindZX, 8, false}};
    for (const auto& k : kinds) {
        // Nothing is sent here, so setting the host's kind is enough and the emulator is left
        // alone.
        host.kind = k.kind;
        page.enterPage();
        for (int m = 0; m < 32; ++m) {
            EXPECT_EQ(out(m)->isHidden(), m >= k.rows) << k.kind << " " << m;
            EXPECT_EQ(in(m)->isHidden(), m >= k.rows) << k.kind << " " << m;
        }
        EXPECT_EQ(page.findChild<QLabel*>("Label98")->isHidden(), !k.rightHeaders);
    }
}

TEST_F(GroupPageTest, ZwWritesItsSixteenModulesAndOnesForTheRest)
{
    useKind(KindZW, rz::emu::GatewayKind::ZW);
    ASSERT_TRUE(host.connectTelnet());
    // All 32 rows get a choice, so that rows 16 to 31 would show up in the registers if the save
    // did not replace them with 1.
    for (int m = 0; m < 32; ++m) {
        out(m)->setCurrentIndex(1);
        in(m)->setCurrentIndex(m % 4);
    }
    press("sbGroupSave");
    EXPECT_EQ(host.messages.back().text, L(66)) << host.state.sectionErrors.constData();
    // Index 1 is written as 2 for sixteen modules: 2+6+6 digits and two of the fourth block, then
    // ones.
    EXPECT_EQ(host.reg("G00"), "22,222222,222222,221111,111111,111111");
    EXPECT_EQ(host.reg("G90"), "12,341234,123412,341111,111111,111111");
}

TEST_F(GroupPageTest, ZqDigitsThatAreNoGroupGiveGroupOneAndALine)
{
    // Modules 8 to 13 read 1,2,3,4,9,6, so module 12 holds a 9, which is no group. The last block
    // is two digits short, which leaves modules 30 and 31 without a value.
    host.gateway.emulator.setRegister("G00", "12,345678,123496,781234,567812,3456");
    // The 0 in the second block belongs to module 5 and is refused just like the 9.
    host.gateway.emulator.setRegister("G90", "11,111011,111111,111111,111111,111112");
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_TRUE(page.groupLoad());
    EXPECT_EQ(host.state.sectionErrors, "Groups assignment -  outgoing group 12\n"
                                        "Groups assignment -  outgoing group 30\n"
                                        "Groups assignment -  outgoing group 31\n"
                                        "Groups assignment -  Ingoing group 5\n");
    EXPECT_EQ(out(12)->currentIndex(), 0);
    EXPECT_EQ(out(13)->currentIndex(), 5);
    EXPECT_EQ(out(30)->currentIndex(), 0);
    EXPECT_EQ(in(5)->currentIndex(), 0);
    EXPECT_EQ(in(31)->currentIndex(), 1);

    // Written back, no module is ever group 0.
    host.state.sectionErrors.clear();
    page.groupSave();
    EXPECT_EQ(host.state.sectionErrors, "");
    // The 9 comes back as 1 and the short last block is filled up to "345611".
    EXPECT_EQ(host.reg("G00"), "12,345678,123416,781234,567812,345611");
}

TEST_F(GroupPageTest, WholeLoadTakesG00FromTheBasicAnswer)
{
    host.gateway.emulator.setRegister("G00", "33,333333,333333,333333,333333,333333");
    ASSERT_TRUE(host.connectTelnet());
    // During a whole load the Basic page leaves its AT&V0 answer in the cache for this page, which
    // saves a second listing.
    host.wholeLoad = true;
    ASSERT_TRUE(basic.basicLoad());
    EXPECT_FALSE(basic.answerCacheV0().isEmpty());
    // Forgets the commands of the Basic load, so that the listings compared below are those of
    // groupLoad.
    host.gateway.emulator.clearReceived();
    EXPECT_TRUE(page.groupLoad());
    EXPECT_EQ(listings(), QList<QByteArray>{"AT&V9"});
    EXPECT_EQ(out(20)->currentIndex(), 2);
    // The cached answer is used once and emptied, so a later load cannot show stale groups.
    EXPECT_TRUE(basic.answerCacheV0().isEmpty());

    host.wholeLoad = false;
    basic.basicLoad();
    host.gateway.emulator.clearReceived();
    page.groupLoad();
    EXPECT_EQ(listings(), (QList<QByteArray>{"AT&V0", "AT&V9"}));
}

TEST_F(GroupPageTest, FailedListings)
{
    host.gateway.emulator.setRegister("G00", "22,222222,222222,222222,222222,222222");
    host.gateway.emulator.setRegister("G90", "33,333333,333333,333333,333333,333333");
    ASSERT_TRUE(host.connectTelnet());
    out(3)->setCurrentIndex(6);
    // The fault hits a single AT&V0; the second load below gets that listing again.
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V0"), 0, 1);
    EXPECT_FALSE(page.groupLoad());
    EXPECT_EQ(host.state.sectionErrors, "Groups assignment - Outgoing groups\n");
    EXPECT_EQ(out(3)->currentIndex(), 6) << "the outgoing rows keep their choices";
    // A failed outgoing listing does not stop the incoming one: digit 3 still gives index 2.
    EXPECT_EQ(in(3)->currentIndex(), 2);

    host.state.sectionErrors.clear();
    // Fills the record with a value that neither register holds, so an unwanted copy would be
    // noticed.
    host.state.parametres.outgoingAssignment.fill(4);
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V9"), 0, 1);
    EXPECT_FALSE(page.groupLoad());
    EXPECT_EQ(host.state.sectionErrors, "Groups assignment - Incoming groups\n");
    EXPECT_EQ(out(3)->currentIndex(), 1);
    EXPECT_EQ(host.state.parametres.outgoingAssignment[3], 4) << "the record is not updated";
}

TEST_F(GroupPageTest, RecordCopiesEveryModuleWhateverTheKind)
{
    // With eight rows shown, modules 20, 30 and 31 are hidden, yet both copies must carry them.
    host.kind = KindZX;
    host.state.parametres.outgoingAssignment.fill(0);
    host.state.parametres.outgoingAssignment[5] = 2;
    host.state.parametres.outgoingAssignment[20] = 7;
    host.state.parametres.incomingAssignment.fill(0);
    host.state.parametres.incomingAssignment[5] = 1;
    host.state.parametres.incomingAssignment[30] = 3;
    host.state.parametres.incomingAssignment[31] = -1; // no group: shown as group 1
    page.groupLoadFile();
    EXPECT_EQ(out(5)->currentIndex(), 2);
    EXPECT_EQ(out(20)->currentIndex(), 7);
    EXPECT_EQ(in(30)->currentIndex(), 3);
    EXPECT_EQ(in(31)->currentIndex(), 0);
    EXPECT_FALSE(host.state.sectionDirty[DirtyGroups]) << "set by the program, not the operator";
    // Wipes the record, so the values checked below can come only from the rows.
    host.state.parametres = Parametres{};
    page.groupsSaveFile();
    EXPECT_EQ(host.state.parametres.outgoingAssignment[20], 7);
    EXPECT_EQ(host.state.parametres.incomingAssignment[5], 1);
    // The -1 was shown as index 0 and is therefore stored as 0; the copy back does not restore it.
    EXPECT_EQ(host.state.parametres.incomingAssignment[31], 0);
}

} // namespace
