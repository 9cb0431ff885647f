/*
 * Exercises the gateway list on disk: writing, reading back, renaming and erasing sections, and
 * refusing bad names. The fixture tests work on a private gtws.ini and gtws.key in a temporary
 * folder. A typical test writes through one GatewayListFile and then looks at the raw bytes or
 * reopens the list with a second object, so the file's content is proved and not something held in
 * memory. Reading can also write: a login stored in the shifted form is sealed while it is being
 * read. Host and name rules need no file and are checked as plain functions over tables.
 */
#include "link/gatewaylistfile.h"
#include "link/gatewayname.h"
#include "platform/secretstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Writes report an enum and not a bool; NotSaved is the failure these tests look for.
constexpr auto Written = rz::GatewayListFile::WriteResult::Written;

// gtest builds a new fixture for each test, so one test never sees the list or the key of another.
class GatewayListTest : public ::testing::Test
{
  protected:
    QString listPath() const { return QDir(dir.path()).filePath("gtws.ini"); }
    // An ASSERT here leaves this helper only, and the calling test goes on. The QFile closes at
    // the end of the scope, so the bytes are on disk before a list object reads them.
    void writeList(const QByteArray& bytes) const
    {
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives the same empty array as a file with nothing in it.
    QByteArray listBytes() const
    {
        QFile file(listPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Ports are text at this level. The file path follows the name, so entry("Prague") carries
    // /tmp/Prague.ini and shows whose entry was read back.
    static rz::GatewayEntry entry(const QByteArray& name)
    {
        return {name, "10.0.0.1", "23", "2222", "admin", "pa55word", "/tmp/" + name + ".ini", "123456"};
    }

    // Must stay above secrets: members are built in order of declaration, and the key path is
    // taken from this folder. Being destroyed last, it removes the folder after its users are
    // gone.
    QTemporaryDir dir;
    // The list objects of a test share this store and so one key, which lets a second object open
    // what the first one sealed.
    rz::SecretStore secrets{QDir(dir.path()).filePath("gtws.key")};
};

TEST_F(GatewayListTest, NewSectionHasEveryKeyInOrderWithSealedLogin)
{
    rz::GatewayListFile list(listPath(), secrets);
    ASSERT_EQ(list.writeEntry(entry("Prague")), Written);

    const QList<QByteArray> lines = listBytes().split('\n');
    ASSERT_GE(lines.size(), 8);
    // trimmed() takes off the carriage return that splitting at '\n' leaves behind when lines end
    // in CRLF.
    EXPECT_EQ(lines[0].trimmed(), "[Prague]");
    const char* keys[] = {"Host=", "Port=", "FPort=", "Username=", "Password=", "File=", "PhoneNumber="};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(keys[i])) << lines[i + 1].constData();
    EXPECT_EQ(lines[1].trimmed(), "Host=10.0.0.1");
    // The user name is sealed just as the password is, so neither may be found as plain bytes.
    EXPECT_FALSE(listBytes().contains("pa55word"));
    EXPECT_FALSE(listBytes().contains("admin"));

    // The struct keyword is needed because stat is both a type and a function.
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(listPath()).constData(), &info), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    rz::GatewayListFile again(listPath(), secrets);
    // Written as Prague and looked up as prague: section names match without regard to letter
    // case.
    const rz::GatewayEntry read = again.readEntry("prague");
    EXPECT_EQ(read.username, "admin");
    EXPECT_EQ(read.password, "pa55word");
    EXPECT_EQ(read.file, "/tmp/Prague.ini");
}

TEST_F(GatewayListTest, LegacyShiftedLoginIsReadAndRewrittenSealed)
{
    // The byte at index i moves by i + 1: a + 1 = b, b + 2 = d, c + 3 = f. A plain shift by one
    // would give "bcd".
    EXPECT_EQ(rz::GatewayListFile::unshift("bdf"), "abc");
    EXPECT_EQ(rz::GatewayListFile::shift("abc"), "bdf");
    // 0xff + 2 no longer fits in a byte, so the round trip shows that high bytes survive the
    // overflow.
    const QByteArray high = rz::GatewayListFile::shift("\xfe\xff");
    EXPECT_EQ(rz::GatewayListFile::unshift(high), "\xfe\xff");

    writeList("[Old]\r\nHost=1.2.3.4\r\nPort=23\r\nFPort=2222\r\nUsername=bdf\r\nPassword=" +
              rz::GatewayListFile::shift("secret") + "\r\nFile=/tmp/old.ini\r\nPhoneNumber=\r\n");
    rz::GatewayListFile list(listPath(), secrets);
    // This read has a side effect the rest of the test depends on: it puts sealed text in the file
    // in place of the shifted login.
    const rz::Gateway gateway = list.readGateway("Old");
    EXPECT_EQ(gateway.username, "abc");
    EXPECT_EQ(gateway.password, "secret");

    const QByteArray rewritten = listBytes();
    EXPECT_FALSE(rewritten.contains("Username=bdf"));
    EXPECT_FALSE(rewritten.contains(rz::GatewayListFile::shift("secret")));
    EXPECT_TRUE(rewritten.contains(QByteArray("Password=") + rz::SecretStore::sealedPrefix));
    EXPECT_TRUE(rewritten.contains("Host=1.2.3.4\r\n")); // the rest stays as it was

    // Now the stored login is sealed, and a new object must still read the same values from it.
    rz::GatewayListFile again(listPath(), secrets);
    EXPECT_EQ(again.readEntry("Old").password, "secret");
    EXPECT_EQ(again.readEntry("Old").username, "abc");
}

// An empty login has nothing to seal, so reading must not touch the file. The byte comparison at
// the end also covers the LF line ends and the keys that are absent.
TEST_F(GatewayListTest, EmptyStoredLoginStaysEmptyAndNothingIsRewritten)
{
    const QByteArray text = "[A]\nHost=1.2.3.4\nUsername=\nPassword=\n";
    writeList(text);
    rz::GatewayListFile list(listPath(), secrets);
    const rz::Gateway gateway = list.readGateway("A");
    EXPECT_TRUE(gateway.username.isEmpty());
    EXPECT_TRUE(gateway.password.isEmpty());
    EXPECT_EQ(listBytes(), text);
}

TEST_F(GatewayListTest, ReadingGivesDefaultsAndCheckedPorts)
{
    writeList("[Empty]\n"
              "[Ports]\nPort=0\nFPort=8080\n"
              "[Ports2]\nPort=8023\nFPort=65536\n"
              "[Ports3]\nPort=abc\nFPort=-5\n"
              "[Max]\nPort=65535\nFPort=1\n");
    rz::GatewayListFile list(listPath(), secrets);
    // Ports run from 1 to 65535. Other values fall back to 23 and 2222, and the two keys are
    // judged apart: [Ports] loses its 0 but keeps 8080, while [Ports2] keeps 8023 and loses 65536.
    struct Case {
        const char* name;
        int port;
        int firmwarePort;
    } cases[] = {{"Empty", 23, 2222},
                 {"Ports", 23, 8080},
                 {"Ports2", 8023, 2222},
                 {"Ports3", 23, 2222},
                 {"Max", 65535, 1}};
    for (const Case& c : cases) {
        const rz::Gateway gateway = list.readGateway(c.name);
        EXPECT_EQ(gateway.port, c.port) << c.name;
        EXPECT_EQ(gateway.firmwarePort, c.firmwarePort) << c.name;
    }
    const rz::Gateway empty = list.readGateway("Empty");
    EXPECT_EQ(empty.host, "0.0.0.0");
    EXPECT_TRUE(empty.phoneNumber.isEmpty());
    EXPECT_TRUE(empty.file.isEmpty());

    // The text form carries the same defaults as the numeric one, so an absent key does not show
    // as an empty field.
    const rz::GatewayEntry shown = list.readEntry("Empty");
    EXPECT_EQ(shown.host, "0.0.0.0");
    EXPECT_EQ(shown.port, "23");
    EXPECT_EQ(shown.firmwarePort, "2222");
}

// A blank turns into 0 first, then a numeric group loses its leading zeros: "  1" becomes "001"
// and then "1". The blank rule also reaches names, hence gate0way.lan, and an empty group as in
// "1..2" stays empty.
TEST(GatewayHost, BlanksBecomeZerosAndGroupsReadAsDecimal)
{
    struct Case {
        const char* stored;
        const char* host;
    } cases[] = {
        {"192.168.  1.  2", "192.168.1.2"},
        {"  0.  0.  0.  0", "0.0.0.0"},
        {"010.001.000.100", "10.1.0.100"},
        {"10.0.0.1", "10.0.0.1"},
        {"", ""},
        {"gate way.lan", "gate0way.lan"},
        {"1..2", "1..2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::GatewayListFile::normalizeHost(c.stored), c.host) << c.stored;
}

TEST_F(GatewayListTest, ExistingSectionIsUpdatedInPlaceAndRenameDropsTheOldOne)
{
    rz::GatewayListFile list(listPath(), secrets);
    ASSERT_EQ(list.writeEntry(entry("A")), Written);
    ASSERT_EQ(list.writeEntry(entry("B")), Written);
    ASSERT_EQ(list.writeEntry(entry("C")), Written);

    rz::GatewayEntry changed = entry("b");
    changed.host = "10.9.9.9";
    // The second argument is the name the section had before. A rename drops the old section and
    // adds the new one at the end, so A, B, C becomes A, C, b.
    ASSERT_EQ(list.writeEntry(changed, "B"), Written);
    // A change of letter case alone is a rename too: the section takes the new spelling.
    EXPECT_EQ(rz::GatewayListFile(listPath(), secrets).names(), (QList<QByteArray>{"A", "C", "b"}));

    // With the old and the new name alike, the section keeps its place and only its values change.
    rz::GatewayEntry same = entry("A");
    same.phoneNumber = "999";
    ASSERT_EQ(list.writeEntry(same, "A"), Written);
    rz::GatewayListFile again(listPath(), secrets);
    EXPECT_EQ(again.names(), (QList<QByteArray>{"A", "C", "b"}));
    EXPECT_EQ(again.readEntry("A").phoneNumber, "999");
    EXPECT_EQ(again.readEntry("B").host, "10.9.9.9");
    EXPECT_TRUE(again.contains("c"));
    EXPECT_FALSE(again.contains("D"));

    // Erasing matches in either letter case and reaches the disk at once, as the new object shows.
    // An unknown name returns false.
    ASSERT_TRUE(again.erase("c"));
    EXPECT_EQ(rz::GatewayListFile(listPath(), secrets).names(), (QList<QByteArray>{"A", "b"}));
    EXPECT_FALSE(again.erase("nothing"));
}

// A path that exists but cannot be read must not pass for an empty list, or the next write would
// replace what is there.
TEST_F(GatewayListTest, UnreadableFileIsNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(listPath())); // a folder where the file should be
    rz::GatewayListFile list(listPath(), secrets);
    EXPECT_FALSE(list.accessible());
    EXPECT_TRUE(list.names().isEmpty());
    EXPECT_EQ(list.writeEntry(entry("A")), rz::GatewayListFile::WriteResult::NotSaved);
}

TEST(GatewayName, NamesThatLeaveTheFolderOrBreakTheFileAreRefused)
{
    using P = rz::GatewayNameProblem;
    // Slashes, backslashes and double dots could lead out of a folder; brackets, '=' and control
    // bytes could break a section line. A single dot inside a name passes, as does a byte above
    // ASCII, and 64 bytes is the longest name taken. "unnamed" counts as no name.
    struct Case {
        QByteArray name;
        P problem;
    } cases[] = {
        {"Gate", P::None},
        {"Praha 2", P::None},
        {"brno.main", P::None},
        {"Brno\xe8", P::None},
        {"", P::Empty},
        {"unnamed", P::Empty},
        {"a/b", P::UnsafeText},
        {"a\\b", P::UnsafeText},
        {"..", P::UnsafeText},
        {"x..y", P::UnsafeText},
        {".", P::UnsafeText},
        {"[x", P::UnsafeText},
        {"x]", P::UnsafeText},
        {"a=b", P::UnsafeText},
        {"tab\there", P::UnsafeText},
        {"bell\x7f", P::UnsafeText},
        {" lead", P::UnsafeText},
        {"trail ", P::UnsafeText},
        {QByteArray(64, 'g'), P::None},
        {QByteArray(65, 'g'), P::TooLong},
        {QByteArray(300, 'g'), P::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::gatewayNameProblem(c.name), c.problem) << c.name.constData();
}

} // namespace
