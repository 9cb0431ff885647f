/*
 * Runs ldrParseArgs over word vectors and compares what it fills into a LoaderArgs, or the message
 * it refuses them with. A vector starts with an empty word; option words come next, then address,
 * login and file name as far as the case gives them. An accepted vector is judged by its fields, a
 * refused one by its error and by a message that closes with loaderUsage(). The last test pins the
 * usage text to literals, because the refusal test takes it from that same function.
 */
#include "firmware/ucmd/loaderargs.h"

#include <gtest/gtest.h>

using namespace rz::ucmd;

namespace
{

TEST(UcmdArgs, TheToolsVectorGivesWriteWithEveryOperand)
{
    LoaderArgs args;
    const LoaderResult result = ldrParseArgs(
        {"", "/write", "/kelp", "10.1.2.3:2222", "admin:s3cret", "/tmp/D7403-U-02.31.05.OUT"}, args);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(args.operation, OperationWrite);
    EXPECT_EQ(args.memory, 3);
    EXPECT_EQ(args.ipText, "10.1.2.3");
    EXPECT_EQ(args.port, 2222);
    // The colon between user and password comes out as a slash.
    EXPECT_EQ(args.login, QByteArray("admin/s3cret"));
    EXPECT_EQ(args.fileName, "/tmp/D7403-U-02.31.05.OUT");
}

// A second word of a kind is passed over, not refused: /kelp after /Cdr leaves memory at 2, and
// /erase after /Write leaves the operation a write. The unknown /bogus is skipped too.
TEST(UcmdArgs, OptionWordsIgnoreCaseAndTheFirstOfEachKindHolds)
{
    const struct {
        QStringList words;
        int operation;
        // 1 is /cpu, 2 /cdr and 3 /kelp; /reset without a memory word yields 1, /report 0.
        int memory;
    } cases[] = {
        {{"", "/WRITE", "/CPU", "1.2.3.4:1", "u:p", "f"}, OperationWrite, 1},
        {{"", "/Write", "/Cdr", "/kelp", "/erase", "1.2.3.4:1", "u:p", "f"}, OperationWrite, 2},
        {{"", "/cdr", "/bogus", "/verify", "1.2.3.4:1", "u:p", "f"}, OperationVerify, 2},
        {{"", "/erase", "/kelp", "1.2.3.4:1", "u:p"}, OperationErase, 3},
        {{"", "/reset", "1.2.3.4:1", "u:p"}, OperationReset, 1},
        {{"", "/report", "file.hex"}, OperationReport, 0},
    };
    for (const auto& c : cases) {
        LoaderArgs args;
        const LoaderResult result = ldrParseArgs(c.words, args);
        ASSERT_TRUE(result.ok()) << c.words.join(' ').toStdString() << result.message.toStdString();
        EXPECT_EQ(args.operation, c.operation) << c.words.join(' ').toStdString();
        EXPECT_EQ(args.memory, c.memory) << c.words.join(' ').toStdString();
    }
}

TEST(UcmdArgs, RefusedVectorsSayWhyAndShowTheUsage)
{
    const QString longLogin = QString(40, 'u') + ":" + QString(23, 'p'); // 64 characters
    const struct {
        QStringList words;
        const char* reason; // nullptr: the usage text alone
    } cases[] = {
        {{"", "?"}, nullptr},
        {{""}, "arguments missing"},
        {{"", "/write", "/cpu"}, "arguments missing"},
        {{"", "1.2.3.4:1", "u:p", "f"}, "no operation chosen"},
        {{"", "/write", "1.2.3.4:1", "u:p", "f"}, "no memory chosen"},
        {{"", "/write", "/cpu", "1.2.3.4", "u:p", "f"}, "ip:port with a port of 1 to 65535"},
        {{"", "/write", "/cpu", "1.2.3.4:0", "u:p", "f"}, "ip:port with a port of 1 to 65535"},
        {{"", "/write", "/cpu", "1.2.3.4:65536", "u:p", "f"}, "ip:port with a port of 1 to 65535"},
        {{"", "/write", "/cpu", "1.2.3.4:-1", "u:p", "f"}, "ip:port with a port of 1 to 65535"},
        {{"", "/write", "/cpu", "gateway:2222", "u:p", "f"}, "not a dotted IPv4 address"},
        {{"", "/write", "/cpu", "1.2.3.4:2222", "u:p:q", "f"}, "exactly one \":\""},
        {{"", "/write", "/cpu", "1.2.3.4:2222", "up", "f"}, "exactly one \":\""},
        {{"", "/write", "/cpu", "1.2.3.4:2222", longLogin, "f"}, "user:pass longer than 63 characters"},
        {{"", "/write", "/cpu", "1.2.3.4:2222"}, "user:pass missing"},
        {{"", "/write", "/cpu", "1.2.3.4:2222", "u:p"}, "file name missing"},
    };
    for (const auto& c : cases) {
        LoaderArgs args;
        const LoaderResult result = ldrParseArgs(c.words, args);
        const std::string name = c.words.join(' ').toStdString();
        EXPECT_EQ(result.error, LoaderError::ArgumentsRefused) << name;
        EXPECT_TRUE(result.message.endsWith(loaderUsage())) << name;
        // Without a reason the message must equal the usage text, as the endsWith check above
        // would also pass with a reason in front.
        if (c.reason)
            EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.reason)))
                << name << result.message.toStdString();
        else
            EXPECT_EQ(result.message, loaderUsage()) << name;
    }
}

TEST(UcmdArgs, SixtyThreeCharacterLoginAndLeadingBlanksInThePortAreTaken)
{
    // 40 + 1 + 22 = 63, the longest login taken. The slash replacing the colon keeps the length
    // and sits at index 40.
    const QString login = QString(40, 'u') + ":" + QString(22, 'p');
    LoaderArgs args;
    // The blank before the port's digits is skipped and the x after them ignored.
    ASSERT_TRUE(ldrParseArgs({"", "/write", "/cpu", "192.168.0.9: 2222x", login, "f"}, args).ok());
    EXPECT_EQ(args.port, 2222);
    EXPECT_EQ(args.login.size(), 63);
    EXPECT_EQ(args.login.indexOf('/'), 40);
}

// fromLatin1 makes one character of each byte, so the parser has to turn them back the same way.
// The login is 7 + 1 + 6 = 14 bytes; as UTF-8 its three bytes above 0x7F would take two each, 17
// in all.
TEST(UcmdArgs, LoginBytesOutsideAsciiReachTheDigestUnchanged)
{
    // A gateway login in the 8-bit code page, one character per byte.
    const QByteArray user("spr\xE1vce");
    const QByteArray password("h\xE9slo\x9A");
    LoaderArgs args;
    ASSERT_TRUE(
        ldrParseArgs(
            {"", "/write", "/kelp", "10.0.0.5:2222", QString::fromLatin1(user + ':' + password), "f"}, args)
            .ok());
    EXPECT_EQ(args.login, user + '/' + password);
}

TEST(UcmdArgs, UsageTextIsTheLoadersOwn)
{
    EXPECT_TRUE(
        loaderUsage().startsWith("Usage: D5EDEV /report filename\nUsage: D5EDEV /reset ip:port user:pass\n"));
    EXPECT_TRUE(loaderUsage().endsWith("  user:pass  username & password of ZQ\n\n"));
    EXPECT_EQ(loaderBanner(), "[WIN32]  D5EDEV  1.03\n");
}

} // namespace
