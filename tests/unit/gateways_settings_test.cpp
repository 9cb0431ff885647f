/*
 * Checks how settings.ini fills a Comm and how a Comm is stored back. read() gives every field it
 * covers a value, stored or default, and returns further values such as the language in a
 * StoredSettings. The two write functions change their own keys and leave the rest of the file as
 * it was. Tests feed in raw bytes to try absent keys, bad numbers and letter case. One settings
 * object is used across several changes of the file, so it must read the file afresh on each call.
 */
#include "link/comm.h"
#include "link/commsettingsfile.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class CommSettingsFileTest : public ::testing::Test
{
  protected:
    QString path() const { return QDir(dir.path()).filePath("settings.ini"); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Takes its path from dir, which therefore has to be declared first.
    rz::CommSettingsFile settings{path()};
};

TEST_F(CommSettingsFileTest, AbsentOrEmptyFileGivesTheDefaults)
{
    // The round without a file must come first, since the file written in the second one stays.
    for (const bool present : {false, true}) {
        if (present)
            writeFile("[main]\r\n");
        rz::Comm comm;
        // A leftover value shows that read() overwrites with the default and does not merely skip
        // an absent key.
        comm.portName = "stale";
        const rz::StoredSettings stored = settings.read(comm);
        EXPECT_EQ(comm.linkType, rz::LinkSerial);
        EXPECT_TRUE(stored.appendLog && stored.saveLog);
        EXPECT_TRUE(comm.logAppend && comm.logEnabled);
        EXPECT_EQ(comm.lanTimeout, 5000u);
        EXPECT_EQ(comm.modemTimeout, 60);
        EXPECT_EQ(comm.isdnTimeout, 20);
        // The two modem indexes have different defaults: -1 for ISDN and 0 for the other.
        EXPECT_EQ(comm.isdnModemIndex, -1);
        EXPECT_EQ(comm.modemIndex, 0);
        EXPECT_TRUE(comm.isdnModemName.isEmpty() && comm.modemName.isEmpty());
        EXPECT_TRUE(comm.portName.isEmpty());
        EXPECT_EQ(stored.language, 1);
    }
}

TEST_F(CommSettingsFileTest, StoredValuesAreReadWithoutRegardToCase)
{
    // Section and key names match in either letter case. Flags are numbers and a nonzero one is
    // on, so SaveLog=7 reads as true and Append=0 as false.
    writeFile("[MAIN]\nCommType=2\nAppend=0\nSaveLog=7\nLanTimeout=1500\nTapiTimeout=90\nIsdnTimeout=30\n"
              "IsdnModem=3\nIsdnModemName=Zyxel\nmodem=1\nmodemName=USR\nComport=/dev/ttyUSB0\nLanguage=0\n"
              "Gateway=Brno\n");
    rz::Comm comm;
    const rz::StoredSettings stored = settings.read(comm);
    EXPECT_EQ(comm.linkType, rz::LinkLan);
    EXPECT_FALSE(stored.appendLog);
    EXPECT_TRUE(stored.saveLog);
    EXPECT_FALSE(comm.logAppend);
    EXPECT_EQ(comm.lanTimeout, 1500u);
    EXPECT_EQ(comm.modemTimeout, 90);
    EXPECT_EQ(comm.isdnTimeout, 30);
    EXPECT_EQ(comm.isdnModemIndex, 3);
    EXPECT_EQ(comm.isdnModemName, "Zyxel");
    EXPECT_EQ(comm.modemIndex, 1);
    EXPECT_EQ(comm.modemName, "USR");
    EXPECT_EQ(comm.portName, "/dev/ttyUSB0");
    EXPECT_EQ(stored.language, 0);
}

TEST_F(CommSettingsFileTest, BadNumbersReadAsDefaultsAndAZeroTimeOutIsKept)
{
    // The whole value has to be a number in range: "12a" gives 20, -4 gives 60, an empty index
    // gives -1 and "yes" leaves the flag at its default, true. Zero is a valid time-out and is not
    // replaced.
    writeFile("[main]\ncommtype=x\nAppend=yes\nLanTimeout=0\nTapiTimeout=-4\nIsdnTimeout=12a\nisdnModem=\n");
    rz::Comm comm;
    const rz::StoredSettings stored = settings.read(comm);
    EXPECT_EQ(comm.linkType, rz::LinkSerial);
    EXPECT_TRUE(stored.appendLog);
    EXPECT_EQ(comm.lanTimeout, 0u);
    EXPECT_EQ(comm.modemTimeout, 60);
    EXPECT_EQ(comm.isdnTimeout, 20);
    EXPECT_EQ(comm.isdnModemIndex, -1);

    // The same Comm and settings object are used again, so the value read before, 0, must give way
    // to 7.
    writeFile("[main]\nLanTimeout=7\nTapiTimeout=0\nIsdnTimeout=0\n");
    settings.read(comm);
    EXPECT_EQ(comm.lanTimeout, 7u);
    EXPECT_EQ(comm.modemTimeout, 0);
    EXPECT_EQ(comm.isdnTimeout, 0);
}

TEST_F(CommSettingsFileTest, OkStoresTheKeysOfItsLinkTypeAndKeepsTheOthers)
{
    writeFile("[main]\r\nLanguage=0\r\nLanTimeout=1234\r\nTapiTimeout=77\r\n");
    rz::Comm comm;
    comm.linkType = rz::LinkModem;
    comm.modemTimeout = 45;
    // A negative index is stored as it is and appears as modem=-1 below.
    comm.modemIndex = -1;
    comm.lanTimeout = 9999; // not the chosen type: not written
    comm.portName = "/dev/ttyS1";
    comm.logEnabled = false;
    comm.logAppend = true;
    ASSERT_TRUE(settings.writeCommSettings(comm, "Brno"));

    // Present keys are changed on their own line and new ones are added after them. TapiTimeout
    // goes from 77 to 45 in place, and LanTimeout keeps 1234 although the Comm holds 9999. The
    // comparison of the whole file also fixes the order of the added keys and their CRLF ends.
    EXPECT_EQ(fileBytes(),
              "[main]\r\nLanguage=0\r\nLanTimeout=1234\r\nTapiTimeout=45\r\nmodem=-1\r\nmodemName=\r\n"
              "CommType=3\r\nGateway=Brno\r\nComport=/dev/ttyS1\r\nSaveLog=0\r\nAppend=1\r\n");

    comm.linkType = rz::LinkIsdnModem;
    comm.isdnModemIndex = 2;
    comm.isdnTimeout = 15;
    comm.isdnModemName = "Modem A";
    ASSERT_TRUE(settings.writeCommSettings(comm, "Brno"));
    // A fresh Comm, so the values checked can only come from the file.
    rz::Comm back;
    settings.read(back);
    EXPECT_EQ(back.linkType, rz::LinkIsdnModem);
    EXPECT_EQ(back.isdnModemIndex, 2);
    EXPECT_EQ(back.isdnTimeout, 15);
    EXPECT_EQ(back.isdnModemName, "Modem A");
    // Still the number from the start of the test: neither the modem nor the ISDN write touched
    // the LAN key.
    EXPECT_EQ(back.lanTimeout, 1234u);
    EXPECT_EQ(back.portName, "/dev/ttyS1");
    EXPECT_FALSE(back.logEnabled);
}

TEST_F(CommSettingsFileTest, GatewayNameIsWrittenAlone)
{
    ASSERT_TRUE(settings.writeGatewayName("unnamed"));
    const rz::IniFile ini(path());
    EXPECT_EQ(ini.readString("main", "gateway"), "unnamed");
    // keys() gives the spelling in the file, Gateway, while readString() above finds it as
    // gateway. No other key may be created along the way.
    EXPECT_EQ(ini.keys("main"), QList<QByteArray>{"Gateway"});
}

TEST_F(CommSettingsFileTest, UnreadableFileIsNotWrittenOver)
{
    // A folder stands at the file's path. Writing reports false, but read() has no failure result
    // and simply gives the defaults.
    ASSERT_TRUE(QDir().mkpath(path()));
    rz::Comm comm;
    EXPECT_FALSE(settings.writeCommSettings(comm, "x"));
    EXPECT_FALSE(settings.writeGatewayName("x"));
    settings.read(comm);
    EXPECT_EQ(comm.lanTimeout, 5000u);
}

} // namespace
