// The PIN of the System page in the parameter file: a digit string whose
// leading zeros belong to it.

#include "params/paramfile.h"
#include "params/parammessages.h"
#include "params/sectionmask.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

class CountingMessages : public ParamMessages
{
  public:
    QByteArray labelOrDefault(int, const QByteArray& builtIn) const override { return builtIn; }
    int msgBox(const QByteArray&, const QByteArray&, int) override
    {
        ++count;
        return IdOk;
    }
    int count = 0;
};

TEST(SystemPin, LeadingZerosSurviveTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gate.ini");
    GatewayIdentity identity;
    ParamFile file(identity, nullptr);
    Parametres written;
    written.system.pin = "0042";
    ASSERT_TRUE(file.saveToFile(written, path, MaskSystem));
    Parametres read;
    file.loadFromFile(read, path, MaskSystem);
    EXPECT_EQ(read.system.pin, "0042");
}

QString writeSystemSection(const QTemporaryDir& dir, const QByteArray& pinLine)
{
    const QString path = dir.filePath("gate.ini");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("[System parametres]\r\nS98=" + pinLine + "\r\nS93=4\r\nX00=3,7,12\r\n");
    return path;
}

// A PIN that is no digit string gives one message and the default PIN; the
// keys after it are still read.
TEST(SystemPin, AValueThatIsNoDigitStringTakesTheDefaultAndTheRestIsRead)
{
    for (const QByteArray& value : {QByteArray("12a4"), QByteArray("-5"), QByteArray(" 1 2")}) {
        QTemporaryDir dir;
        const QString path = writeSystemSection(dir, value);
        GatewayIdentity identity;
        CountingMessages messages;
        ParamFile file(identity, &messages);
        Parametres read;
        read.system.pin = "7777";
        read.system.simSelection = 1;
        EXPECT_FALSE(file.loadFromFile(read, path, MaskSystem));
        EXPECT_EQ(read.system.pin, QByteArray::number(shippedDefaultPin)) << value.constData();
        EXPECT_EQ(read.system.simSelection, 4) << value.constData();
        EXPECT_EQ(read.system.minLoggedInModules, 12) << value.constData();
        EXPECT_EQ(messages.count, 1);
    }
}

// An empty PIN means "no PIN": it is written, read back as empty and costs
// nothing of the section.
TEST(SystemPin, AnEmptyPinRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gate.ini");
    GatewayIdentity identity;
    CountingMessages messages;
    ParamFile file(identity, &messages);
    Parametres written;
    written.system.pin = "";
    written.system.simSelection = 6;
    written.system.logOutHour = 21;
    written.system.summerTimeDate = "28.03";
    written.system.winterTimeDate = "31.10";
    written.system.upgradePort = 4321;
    ASSERT_TRUE(file.saveToFile(written, path, MaskSystem));
    Parametres read;
    read.system.pin = "5555";
    EXPECT_TRUE(file.loadFromFile(read, path, MaskSystem));
    EXPECT_EQ(read.system, written.system);
    EXPECT_EQ(messages.count, 0);
}

} // namespace
