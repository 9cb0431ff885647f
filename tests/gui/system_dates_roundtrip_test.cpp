/*
 * Follows one pair of dates from the emulated gateway through the page into the parameter file,
 * then through a second host back to that host's gateway. The two hosts share nothing but the
 * copied file, so the dates in the second can only come from it. The gateway holds month before
 * day, 0329, where page and file have 29.03.
 */
#include "pages_fixture.h"

#include "pages/interface/systempage.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void press(QWidget& page, const char* name)
{
    page.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

} // namespace

// The summer-time date comes first in the gateway's X20, in the record and
// in the parameter file; distinct dates show a swap anywhere on the way.
TEST(SystemDatesRoundTrip, SummerThenWinterFromGatewayToFileAndBack)
{
    TestPageHost host;
    host.gateway.emulator.setRegister("X20", "0329,1101");
    ASSERT_TRUE(host.connectTelnet());
    SystemPage page{host};
    press(page, "sbSystemLoad");
    EXPECT_EQ(page.findChild<QLineEdit*>("edSystemW")->text(), "29.03");
    EXPECT_EQ(page.findChild<QLineEdit*>("edSystemS")->text(), "01.11");

    press(page, "sbSystemSaveFile");
    EXPECT_TRUE(fileBytes(host.parameterFile()).contains("\r\nX20=29.03,01.11\r\n"));

    TestPageHost other;
    // QFile::copy does not overwrite, so this also requires that the second host has no parameter
    // file yet.
    ASSERT_TRUE(QFile::copy(host.parameterFile(), other.parameterFile()));
    other.loadFromFile(other.parameterFile(), MaskAll);
    EXPECT_EQ(other.state.parametres.system.summerTimeDate, "29.03");
    EXPECT_EQ(other.state.parametres.system.winterTimeDate, "01.11");

    ASSERT_TRUE(other.connectTelnet());
    SystemPage reloaded{other};
    reloaded.systemLoadFile();
    EXPECT_EQ(reloaded.findChild<QLineEdit*>("edSystemW")->text(), "29.03");
    EXPECT_EQ(reloaded.findChild<QLineEdit*>("edSystemS")->text(), "01.11");
    press(reloaded, "sbSystemSave");
    EXPECT_EQ(other.reg("X20"), "0329,1101");
}
