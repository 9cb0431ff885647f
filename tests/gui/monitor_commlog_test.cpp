// The communication LOG of the whole program keeps no password or PIN,
// whatever case a command is typed in and however it reaches the gateway:
// whole from the Online commands console, or key by key in the Terminal.

#include "link/commlog.h"
#include "monitor_fixture.h"
#include "support/linksettings.h"
#include "support/logstreams.h"
#include "widgets/spinedit.h"

#include <QLineEdit>
#include <QTest>

using namespace rz;

namespace
{

// The commands that carry a secret: the text before it, the secret, the
// text after it.
struct SecretCommand {
    const char* name;
    QByteArray before;
    QByteArray secret;
    QByteArray after;
};

const SecretCommand kSecretCommands[] = {
    {"SipCredentials", "AT%E80=alice/", "Sip7Pw", ""},
    {"Pin", "AT%S98=", "8642097", ""},
    {"PinAsRegister", "ATS98=", "7531864", ""},
    {"LoginAccount", "AT%X80=oper/", "Acct5Pw", ""},
    {"ExtensionRow", "AT%M03=office/o1/", "Ext3Pw", ",123,1,0"},
    {"SimPin", "AT+CPIN=", "5739", ""},
    {"SimPinChanged", "AT+CPWD=\"SC\",\"", "4862", "\",\"8620\""},
    {"NewSimPinUnquoted", "AT+CPWD=SC,4862,", "7315", ""},
    {"SimPinLock", "AT+CLCK=\"SC\",1,\"", "5927", "\""},
    {"ExtensionNameWithABlank", "AT%M04=my ext/user4/", "Ext4Pw", ",301,0,0"},
};

enum class Spelling { Upper, Lower, Mixed };

QByteArray spelled(const QByteArray& text, Spelling spelling)
{
    switch (spelling) {
    case Spelling::Upper:
        return text.toUpper();
    case Spelling::Lower:
        return text.toLower();
    case Spelling::Mixed:
        break;
    }
    QByteArray mixed = text.toUpper();
    for (qsizetype i = 1; i < mixed.size(); i += 2)
        mixed[i] = QByteArray(1, mixed[i]).toLower()[0];
    return mixed;
}

class CommLogSecrets : public MonitorTest
{
  protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        changeLinkSettings(program->link, [&](rz::CommSettings& s) {
            s.logEnabled = true;
            s.logAppend = true;
        });
    }
    TerminalPage& terminal() { return *monitor().terminal; }
    // Types the line into the Terminal and waits for the gateway's answer.
    void typeInTerminal(const QByteArray& line)
    {
        jump(topicTerminal);
        const qsizetype answers = terminal().text().count("OK") + terminal().text().count("ERROR");
        QTest::keyClicks(&terminal(), QString::fromLatin1(line));
        QTest::keyClick(&terminal(), Qt::Key_Return);
        EXPECT_TRUE(sent(line)) << line.constData();
        EXPECT_TRUE(until([&] {
            return terminal().text().count("OK") + terminal().text().count("ERROR") > answers;
        })) << line.constData();
    }
    // Sends the line whole as a module command of the Online commands page.
    void sendFromConsole(const QByteArray& line)
    {
        jump(CommandsPage::topic);
        child<QLineEdit>("edCommand")->setText(QString::fromLatin1(line));
        child<SpinEdit>("seModule")->setValue(0);
        press("sbCommandsStart");
        EXPECT_TRUE(sent("at&g0=" + line)) << line.constData();
        EXPECT_TRUE(until([&] { return !monitor().commands->running(); })) << line.constData();
    }
    QByteArray logText()
    {
        const std::shared_ptr<CommLog> log = program->link.record().logFile;
        return log ? fileText(log->path()) : QByteArray();
    }
};

TEST_P(CommLogSecrets, NoSecretReachesTheLogInAnyCaseWholeOrKeyByKey)
{
    connectByRoad();
    struct Sent {
        QByteArray line;
        QByteArray secret;
    };
    QList<Sent> sentLines;
    const struct {
        Spelling spelling;
        char tag;
    } spellings[] = {{Spelling::Upper, 'U'}, {Spelling::Lower, 'L'}, {Spelling::Mixed, 'M'}};
    for (const SecretCommand& command : kSecretCommands) {
        for (const auto& s : spellings) {
            for (const bool typed : {true, false}) {
                // Each secret is told apart by how it went.
                const QByteArray secret = command.secret + s.tag + (typed ? "k" : "w");
                const QByteArray line = spelled(command.before, s.spelling) + secret + command.after;
                if (typed)
                    typeInTerminal(line);
                else
                    sendFromConsole(line);
                sentLines.append({line, secret});
            }
        }
    }
    jump(TracingPage::topic);

    const QByteArray log = logText();
    const LogStreams streams = streamsOf(log);
    ASSERT_FALSE(streams.written.isEmpty());
    for (const Sent& s : sentLines) {
        EXPECT_FALSE(log.contains(s.secret)) << s.line.constData();
        EXPECT_FALSE(streams.written.contains(s.secret)) << s.line.constData();
        EXPECT_FALSE(streams.read.contains(s.secret)) << s.line.constData();
    }
    // The commands themselves stay readable in the LOG, up to their secrets.
    EXPECT_TRUE(streams.written.contains("at&g0=at%m03=office/o1/****,123,1,0"))
        << streams.written.constData();
    EXPECT_TRUE(streams.written.contains("at&g0=AtS98=****")) << streams.written.constData();
}

INSTANTIATE_TEST_SUITE_P(Roads, CommLogSecrets, ::testing::Values(Road::Telnet, Road::Serial), roadName);

// The extension table listed in the Terminal over the port: a name may
// hold a blank. (Over Telnet the Terminal's text is not logged.)
class CommLogTerminalRows : public CommLogSecrets
{
};

TEST_P(CommLogTerminalRows, AnExtensionRowKeepsItsPasswordOut)
{
    emulator.setRegister("M00", "front/f1/Row0Pw,201,1,0");
    emulator.setRegister("M01", "my ext/user 1/Row1Pw,301,0,1");
    connectByRoad();
    typeInTerminal("AT&M");
    jump(TracingPage::topic);

    const LogStreams streams = streamsOf(logText());
    ASSERT_TRUE(streams.read.contains("cfgbits")) << streams.read.constData();
    for (const char* password : {"Row0Pw", "Row1Pw"})
        EXPECT_FALSE(streams.read.contains(password)) << streams.read.constData();
    EXPECT_TRUE(streams.read.contains("M01  my ext/user 1/****")) << streams.read.constData();
}

INSTANTIATE_TEST_SUITE_P(Port, CommLogTerminalRows, ::testing::Values(Road::Serial), roadName);

// Over the port the console asks for its login again after a restart; the
// password typed at its prompt stays out of the LOG, the user name does not.
// (Over Telnet a restart ends the session, and typed keys are never logged.)
class CommLogPromptSecret : public CommLogSecrets
{
};

TEST_P(CommLogPromptSecret, APasswordTypedAtTheLoginPromptStaysOut)
{
    connectByRoad();
    jump(topicTerminal);
    emulator.setCredentials("termuser", "Term8Pw");
    emulator.setSerialLoginRequired(true);
    emulator.restart(300);
    ASSERT_TRUE(until([&] { return terminal().text().contains("login:"); }));
    QTest::keyClicks(&terminal(), QStringLiteral("termuser"));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return terminal().text().contains("Password:"); }));
    QTest::keyClicks(&terminal(), QStringLiteral("Term8Pw"));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return terminal().text().contains("OK"); }));
    typeInTerminal("ATI4");
    jump(TracingPage::topic);

    const LogStreams streams = streamsOf(logText());
    EXPECT_FALSE(streams.written.contains("Term8Pw")) << streams.written.constData();
    EXPECT_TRUE(streams.written.contains("termuser\r")) << streams.written.constData();
    EXPECT_TRUE(streams.written.contains("ATI4\r")) << "the next line is logged again";
}

INSTANTIATE_TEST_SUITE_P(Port, CommLogPromptSecret, ::testing::Values(Road::Serial), roadName);

} // namespace
