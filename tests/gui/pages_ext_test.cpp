#include "pages_fixture.h"

#include "pages/routing/extpage.h"
#include "pages/routing/extrows.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

TEST(ExtListing, RowsComeFromTheirColumns)
{
    const QByteArray listing = "idx name/user/password dial cfgbits\r\n"
                               "M00 office/o1          602  ASR\r\n"
                               "M01 a/b/c              603  \r\n"
                               "M03 x/y/z              605  S\r\n\r\nOK\r\n";
    const auto rows = parseExtListing(listing);
    ASSERT_TRUE(rows);
    const QList<ExtRow> expected = {{"office", "o1", "", "602", true, true, true},
                                    {"a", "b", "c", "603", false, false, false}};
    EXPECT_EQ(*rows, expected) << "the walk stops at the missing M02";
    EXPECT_FALSE(parseExtListing("idx name/user/password dial\r\nOK\r\n"));

    const ExtRow row{"n", "u", "secret", "+420", true, false, true};
    EXPECT_EQ(extRowCommand(3, row), "AT%M03=n/u/secret,+420,1,0\r\n");
    EXPECT_EQ(extClearCommand(12), "AT%M12=\r\n");
    EXPECT_EQ(extRowOfRecord(extRecordText(row)), row);
    EXPECT_FALSE(extRowFitsCommand({"a,b", "u", "p", "1"}));
    EXPECT_FALSE(extRowFitsCommand({"a", "u", "p\n", "1"}));
}

class ExtPageTest : public ::testing::Test
{
  public:
    void press(const char* name) { page.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    QTreeWidget* list() { return page.findChild<QTreeWidget*>(QStringLiteral("lvExt")); }
    static QList<ExtRow> table(int count)
    {
        QList<ExtRow> rows;
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            rows.append({"name" + n, "user" + n, "pw" + n, "60" + n, i % 2 == 0, i % 3 == 0, false});
        }
        return rows;
    }

    TestPageHost host;
    ExtPage page{host};
};

TEST_F(ExtPageTest, FullTableTravelsGatewayPageFileAndBack)
{
    page.setRows(table(extRows));
    ASSERT_TRUE(host.connectTelnet());
    press("sbExtSave");
    EXPECT_EQ(host.messages.back().text, L(66)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.reg("M31"), "name31/user31/pw31,6031,0,0");
    EXPECT_EQ(list()->topLevelItem(5)->text(2), "***") << "the password shows masked";

    page.setRows({});
    press("sbExtLoad");
    EXPECT_EQ(page.rows(), table(extRows));
    EXPECT_EQ(page.rowsLoaded(), extRows);
    press("sbExtSaveFile");
    page.setRows({});
    host.state.parametres.extensions = {};
    host.loadFromFile(host.parameterFile(), MaskExtensions);
    page.extLoadFile();
    EXPECT_EQ(page.rows(), table(extRows));
}

TEST_F(ExtPageTest, SaveClearsDeletedRowsAndMasksPasswords)
{
    page.setRows(table(5));
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.extSave());
    ASSERT_TRUE(page.extLoad());
    list()->setCurrentItem(list()->topLevelItem(4));
    press("sbExtRemove");
    list()->setCurrentItem(list()->topLevelItem(3));
    press("sbExtRemove");
    host.gateway.emulator.clearReceived();
    host.progressLines.clear();
    EXPECT_TRUE(page.extSave());
    EXPECT_EQ(host.reg("M03"), "");
    EXPECT_EQ(host.reg("M04"), "");
    EXPECT_EQ(host.reg("M02"), "name2/user2/pw2,602,1,0");
    for (const QByteArray& line : host.progressLines)
        EXPECT_FALSE(line.contains("pw")) << line.constData();
    EXPECT_TRUE(host.state.sectionDirty[DirtyExtensions]);
}

TEST_F(ExtPageTest, FailedListingKeepsTheRows)
{
    page.setRows(table(2));
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&M"));
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.extLoad());
    EXPECT_EQ(page.rows(), table(2));
    EXPECT_EQ(host.state.sectionErrors, "Mobility extension - All parametres\n");
}

TEST_F(ExtPageTest, RowThatWouldBreakTheCommandIsNotSent)
{
    page.setRows({{"a", "u", "p\r\nAT%S70=1", "1", false, false, false}});
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_FALSE(page.extSave());
    EXPECT_EQ(host.reg("S70"), "192.168.1.100");
    EXPECT_EQ(host.state.sectionErrors, "Mobility extension\n");
}

} // namespace
