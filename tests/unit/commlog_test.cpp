/*
 * Checks what the communication log puts into its file and what it masks on the way. Writes and
 * reads go in through CommLog directly or through a Link that owns the log, and the file is then
 * compared byte for byte or against a pattern. Secrets are covered in two ways: by the command or
 * table row they stand in, and by announcing a password whose echo is still to come.
 */
#include "link/commlog.h"
#include "link/link.h"
#include "support/linksettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Gives an empty array when the file cannot be opened, so a missing log shows up as a failed
// comparison with the expected text.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(CommLog, RecordsWritesWithTimeStampAndReadsAsTheyCame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    rz::CommLog log;
    ASSERT_TRUE(log.open(path));
    log.recordWrite("AT\r\n");
    log.recordRead("\r\nOK\r\n");
    log.recordRead("");
    // The length is given because a plain literal would end at its zero byte. Neither this write
    // nor the empty read above may leave a mark: the pattern is anchored at both ends and has room
    // for one write and one read only.
    log.recordWrite(QByteArray("\0", 1));
    // The log is still open here, so each record has to reach the file without waiting for a
    // close.
    const QString text = QString::fromLatin1(readAll(path));
    const QRegularExpression format(
        QStringLiteral("^->\\[[^\\]\\r\\n]+ \\d\\d:\\d\\d:\\d\\d\\]\\r\\nAT\\r\\n<-\\r\\nOK\\r\\n$"));
    EXPECT_TRUE(format.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(CommLog, OpeningAgainAppendsInsteadOfEmptying)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    {
        // The inner scope destroys the first log before the second one opens the same path.
        rz::CommLog log;
        ASSERT_TRUE(log.open(path));
        log.recordRead("first");
    }
    rz::CommLog log;
    ASSERT_TRUE(log.open(path));
    log.recordRead("second");
    EXPECT_EQ(readAll(path), "<-first<-second");
}

TEST(CommLog, SecretRegistersAreMaskedInTheirPlaces)
{
    rz::CommLog log;
    // The mask has four asterisks whatever it replaces: 0123 and user/pass both become ****, so it
    // does not tell a secret's length. Two PINs in a row share one mask, their comma included.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"S70=10.0.0.1\r\nS98=0123\r\nOK\r\n", "S70=10.0.0.1\r\nS98=****\r\nOK\r\n"},
        {"AT%E80=user/pass\r\n\r\nOK\r\n", "AT%E80=****\r\n\r\nOK\r\n"},
        {"X80 = admin,pw\r\n", "X80 = ****\r\n"},
        {"AT%M03=office/o1/pw,123,1,0\r\n", "AT%M03=office/o1/****,123,1,0\r\n"},
        {"idx name/user/password dial cfgbits\r\n  0 office/o1/pw 123 3\r\n",
         "idx name/user/password dial cfgbits\r\n  0 office/o1/**** 123 3\r\n"},
        {"S70=1.2.3.4\r\n", "S70=1.2.3.4\r\n"},
        // The gateway takes commands in any case.
        {"at%e80=user/pass\r\n", "at%e80=****\r\n"},
        {"ats98=0123\r\n", "ats98=****\r\n"},
        {"At%x80=admin/pw\r", "At%x80=****\r"},
        {"at%m03=office/o1/pw,123,1,0\r\n", "at%m03=office/o1/****,123,1,0\r\n"},
        // The PINs of a SIM PIN change or lock, quoted or not; a query keeps its items.
        {"at+cpwd=\"SC\",\"4862\",\"7315\"\r\n", "at+cpwd=\"SC\",****\r\n"},
        {"AT+CLCK=SC,1,5927\r\n", "AT+CLCK=SC,1,****\r\n"},
        {"AT+CLCK=\"SC\",2\r\n+CLCK: 1\r\n", "AT+CLCK=\"SC\",2\r\n+CLCK: 1\r\n"},
        // A row of the extension table whose name and user name hold blanks;
        // its password may hold them too, so the rest of the row goes.
        {"M04  my ext/user 4/pw    301    A\r\n", "M04  my ext/user 4/****\r\n"},
        {"M05  desk/d5/pw 2 x    302\r\n", "M05  desk/d5/****\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log.masked(c.in), QByteArray(c.out)) << c.in;
}

TEST(CommLog, PasswordWriteLeavesNoRecordAndItsEchoIsMasked)
{
    QTemporaryDir dir;
    rz::Link link;
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = rz::LinkSerial;
        s.logEnabled = true;
    });
    link.setLogFile(std::make_shared<rz::CommLog>());
    ASSERT_TRUE(link.record().logFile->open(dir.filePath("log.txt")));
    // The second argument marks the write as secret. It leaves no "->" entry in the file, yet it
    // must still prepare the log for the echo that follows.
    link.commWrite("hunter2\r", true);
    link.logRead("hunter2\r\n");
    EXPECT_EQ(readAll(dir.filePath("log.txt")), "<-****\r\n");
}

TEST(CommLog, APasswordEchoIsMaskedWhereItStandsOnly)
{
    const struct {
        const char* password;
        // Each element is handed over as a read of its own and gets its own "<-" in the file,
        // which is why an echo split as "hun" and "ter2" shows two masks.
        std::vector<const char*> reads;
        const char* file;
    } cases[] = {
        // A short password leaves other text alone.
        {"1\r", {"\r\nOK\r\nS70=10.0.0.1\r\n"}, "<-\r\nOK\r\nS70=10.0.0.1\r\n"},
        {"1\r", {"1\r\n\r\nOK\r\n", "S70=10.0.0.1\r\n"}, "<-****\r\n\r\nOK\r\n<-S70=10.0.0.1\r\n"},
        {"1\r", {"10.0.0.1\r\n"}, "<-10.0.0.1\r\n"},
        // An echo split over two reads is masked in both.
        {"hunter2\r", {"hun", "ter2\r\nOK\r\n"}, "<-****<-****\r\nOK\r\n"},
        {"hunter2\r", {"\r\n", "hunter2\r\n"}, "<-\r\n<-****\r\n"},
        // After the echo the secret's characters are just text.
        {"pw\r", {"pw\r\npw\r\n"}, "<-****\r\npw\r\n"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        rz::CommLog log;
        ASSERT_TRUE(log.open(dir.filePath("log.txt")));
        log.expectSecretEcho(c.password);
        for (const char* read : c.reads)
            log.recordRead(read);
        EXPECT_EQ(readAll(dir.filePath("log.txt")), QByteArray(c.file)) << c.password << c.reads.front();
    }
}
