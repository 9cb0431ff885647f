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
    TParametres written;
    written.system.pin = "0042";
    ASSERT_TRUE(file.saveToFile(written, path, MaskSystem));
    TParametres read;
    file.loadFromFile(read, path, MaskSystem);
    EXPECT_EQ(read.system.pin, "0042");
}

TEST(SystemPin, AValueThatIsNoDigitStringFailsTheSection)
{
    for (const QByteArray& value : {QByteArray("12a4"), QByteArray(""), QByteArray("-5")}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("gate.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[System parametres]\r\nS98=" + value + "\r\nS93=4\r\n");
        f.close();
        GatewayIdentity identity;
        CountingMessages messages;
        ParamFile file(identity, &messages);
        TParametres read;
        read.system.pin = "7777";
        read.system.simSelection = 1;
        file.loadFromFile(read, path, MaskSystem);
        EXPECT_EQ(read.system.pin, "7777") << value.constData();
        EXPECT_EQ(read.system.simSelection, 1) << "the keys after it keep their values";
        EXPECT_EQ(messages.count, 1);
    }
}

} // namespace
