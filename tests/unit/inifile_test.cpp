/*
 * Checks IniFile and writeFileAtomically against real files in a temporary folder. A typical test
 * lays down raw bytes with writeRaw, builds an IniFile on that path, changes values in memory and
 * calls save(). It then reads the file back with readRaw, past the parser, so that blanks, line
 * breaks and odd lines count as well as values. Changes stay in memory until save(), which is why
 * some tests look at contents() instead of the disk. The later tests make a save fail and check
 * that what stood at the path before is still there.
 */
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class IniFileTest : public ::testing::Test
{
  protected:
    QString pathOf(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Replaces what an earlier call left under the same name, since WriteOnly truncates; the loops
    // over cases rely on that. The QFile closes on return, so the bytes are on file before the
    // caller's IniFile opens the path. The open is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    QString writeRaw(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        const QString path = pathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed stat
    // gives 0, which no expected mode equals.
    static unsigned modeOf(const QString& path)
    {
        struct stat info {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    // The marker text keeps a missing file apart from an empty one when a comparison fails.
    static QByteArray readRaw(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }

    // Each test gets a fixture object of its own and so a fresh folder, which is deleted with its
    // contents when the fixture goes.
    QTemporaryDir dir;
};

// A file as people and older versions leave it: comments, blank lines, odd
// lines, duplicates, tabs, mixed case, no final line break.
const QByteArray kHandWritten = "; settings of the tool\r\n"
                                "\r\n"
                                "[Main]\r\n"
                                "CommType = 2\r\n"
                                "\tAppend=1\r\n"
                                "this line is odd\r\n"
                                "CommType=7\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "Name=\"quoted\"\r\n"
                                "x=1";

// An update replaces everything after the equals sign and nothing before it: "CommType = 2"
// becomes "CommType =3", keeping the blank before the sign and losing the one after it. The second
// CommType, the odd line and the missing final line break must all survive.
TEST_F(IniFileTest, InPlaceUpdateKeepsEveryOtherByte)
{
    const QString path = writeRaw(kHandWritten);
    rz::IniFile ini(path);
    ini.writeInteger("main", "commtype", 3);
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();

    QByteArray expected = kHandWritten;
    expected.replace("CommType = 2", "CommType =3");
    EXPECT_EQ(readRaw(path), expected);

    // Saving without a change writes the very same bytes.
    rz::IniFile again(path);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readRaw(path), expected);
}

TEST_F(IniFileTest, ReadsNamesWithoutRegardToCaseAndFirstDuplicateWins)
{
    rz::IniFile ini(writeRaw(kHandWritten));
    EXPECT_EQ(ini.readString("MAIN", "COMMTYPE"), "2");
    EXPECT_EQ(ini.readInteger("main", "CommType", 0), 2);
    EXPECT_EQ(ini.readString("main", "append"), "1");
    EXPECT_EQ(ini.readString("other", "NAME"), "quoted");
    EXPECT_EQ(ini.readString("OTHER", "X"), "1");
    EXPECT_TRUE(ini.sectionExists("mAiN"));
    EXPECT_TRUE(ini.valueExists("Main", "append"));
    // A line without an equals sign is kept in the file but is no key.
    EXPECT_FALSE(ini.valueExists("Main", "this line is odd"));
    EXPECT_FALSE(ini.valueExists("Other", "CommType"));
    EXPECT_EQ(ini.readString("Missing", "x", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Main", "missing", "dflt"), "dflt");
}

// Blanks are trimmed at both ends and kept inside. Quotes go only as a matching pair, so an
// opening quote alone, a mixed pair and a value of one single quote stay as they are. Only the
// first equals sign splits the line, and semicolons and backslashes in a value have no special
// meaning.
TEST_F(IniFileTest, ValuesAreTrimmedAndLoseEnclosingQuotes)
{
    struct Case {
        QByteArray line;
        QByteArray value;
    };
    const Case cases[] = {
        {"k=plain", "plain"},
        {"k = \t inner  blanks \t ", "inner  blanks"},
        {"k=", ""},
        {"k=\"quoted\"", "quoted"},
        {"k='single'", "single"},
        {"k=\"open", "\"open"},
        {"k=\"mixed'", "\"mixed'"},
        {"k=\"", "\""},
        {"k=a=b;c\\n", "a=b;c\\n"},
    };
    for (const Case& c : cases) {
        rz::IniFile ini(writeRaw("[s]\r\n" + c.line + "\r\n"));
        // The default differs from every expected value, so "k=" has to be found as an empty value
        // and not taken for a missing key.
        EXPECT_EQ(ini.readString("s", "k", "default"), c.value) << c.line.constData();
    }
}

// The whole text must be a number, or the default is returned. Decimal values must fit a signed
// 32-bit int: 2147483647 is read, 2147483648 is not. Hexadecimal, with 0x or $, may fill all 32
// bits and is then taken as signed, so 0xFFFFFFFF gives -1.
TEST_F(IniFileTest, ReadIntegerFollowsTheWindowsConversion)
{
    struct Case {
        QByteArray text;
        int value;
    };
    // No valid case yields this number, so getting it back means that the text was refused.
    const int d = -999;
    const Case cases[] = {
        {"12", 12},
        {"  -7", -7},
        {"+3", 3},
        {"0x1F", 31},
        {"0X10", 16},
        {"$ff", 255},
        {"-0x10", -16},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", int(-2147483647 - 1)},
        {"2147483648", d},
        {"99999999999", d},
        {"12abc", d},
        {"1 2", d},
        {"", d},
        {"-", d},
        {"0x", d},
        {"abc", d},
        {"1.5", d},
    };
    for (const Case& c : cases) {
        rz::IniFile ini(writeRaw("[s]\nk=" + c.text + "\n"));
        EXPECT_EQ(ini.readInteger("s", "k", d), c.value) << c.text.constData();
    }

    // A bool is read as an integer, with anything but 0 counting as true. Text that is no number
    // gives the default, so "bad" is asked with both defaults to show that the answer follows
    // them.
    rz::IniFile ini(writeRaw("[s]\nyes=5\nno=0\nbad=x\n"));
    EXPECT_TRUE(ini.readBool("s", "yes", false));
    EXPECT_FALSE(ini.readBool("s", "no", true));
    EXPECT_TRUE(ini.readBool("s", "bad", true));
    EXPECT_FALSE(ini.readBool("s", "bad", false));
    EXPECT_TRUE(ini.readBool("s", "missing", true));
}

// A new key goes behind the last line of its section that is not blank, so k3 lands after k2 and
// the two blank lines still separate the sections. In a section without keys it follows the
// header. The last line, "k=1", has no line break and must get one first, or "second=y" would run
// on in the same line. A new section is appended without a blank line before it.
TEST_F(IniFileTest, NewKeysAndSectionsArePlacedLikeTheWindowsFunctions)
{
    const QString path = writeRaw("[A]\r\n"
                                  "k1=1\r\n"
                                  "; note\r\n"
                                  "k2=2\r\n"
                                  "\r\n"
                                  "\r\n"
                                  "[Empty]\r\n"
                                  "\r\n"
                                  "[B]\r\n"
                                  "k=1");
    rz::IniFile ini(path);
    ini.writeString("a", "k3", "3");
    ini.writeString("EMPTY", "first", "x");
    ini.writeString("B", "second", "y");
    ini.writeString("New Section", "Key", "v");
    ini.writeBool("New Section", "Flag", true);
    ini.writeBool("New Section", "Off", false);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readRaw(path), QByteArray("[A]\r\n"
                                        "k1=1\r\n"
                                        "; note\r\n"
                                        "k2=2\r\n"
                                        "k3=3\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "[Empty]\r\n"
                                        "first=x\r\n"
                                        "\r\n"
                                        "[B]\r\n"
                                        "k=1\r\n"
                                        "second=y\r\n"
                                        "[New Section]\r\n"
                                        "Key=v\r\n"
                                        "Flag=1\r\n"
                                        "Off=0\r\n"));
}

// Added lines take the line break that the file already uses, here a bare LF; a file that does not
// exist yet gets CR LF. The leading blank of " ZQ" is written as given, although reading would
// trim it.
TEST_F(IniFileTest, KeepsTheLineBreaksOfTheFile)
{
    const QString lfPath = writeRaw("[A]\nk=1\n", QStringLiteral("lf.ini"));
    rz::IniFile lf(lfPath);
    lf.writeString("A", "n", "2");
    lf.writeString("B", "m", "3");
    ASSERT_TRUE(lf.save());
    EXPECT_EQ(readRaw(lfPath), QByteArray("[A]\nk=1\nn=2\n[B]\nm=3\n"));

    const QString newPath = pathOf(QStringLiteral("new.ini"));
    rz::IniFile fresh(newPath);
    fresh.writeString("Gate", "ati3", " ZQ");
    ASSERT_TRUE(fresh.save());
    EXPECT_EQ(readRaw(newPath), QByteArray("[Gate]\r\nati3= ZQ\r\n"));
}

// Reading and writing must settle on the same duplicate. If the write went to the second one,
// readString would go on returning the old value.
TEST_F(IniFileTest, DuplicateKeyFirstOneIsUpdated)
{
    const QString path = writeRaw("[s]\r\nk=1\r\nK=2\r\nother=3\r\n");
    rz::IniFile ini(path);
    ini.writeString("S", "k", "9");
    EXPECT_EQ(ini.readString("s", "k"), "9");
    EXPECT_EQ(ini.contents(), QByteArray("[s]\r\nk=9\r\nK=2\r\nother=3\r\n"));
}

// Sections that differ only in case count as one, listed once with the spelling met first. keys()
// leaves out the repeated "host" and also Extra, which stands in the second block of that name.
// Erasing removes both blocks, with their blank lines, but not the comment ahead of the first
// header.
TEST_F(IniFileTest, ListsAndErasesSectionsInFileOrder)
{
    rz::IniFile ini(writeRaw("; head\r\n"
                             "[Gate one]\r\nHost=1.2.3.4\r\nPort=23\r\nhost=dup\r\n\r\n"
                             "[unnamed]\r\nHost=\r\n"
                             "[GATE ONE]\r\nExtra=1\r\n"
                             "[Last]\r\nx=1\r\n"));
    EXPECT_EQ(ini.sections(), (QList<QByteArray>{"Gate one", "unnamed", "Last"}));
    EXPECT_EQ(ini.keys("gate one"), (QList<QByteArray>{"Host", "Port"}));
    EXPECT_TRUE(ini.keys("missing").isEmpty());

    ini.eraseSection("gate ONE");
    EXPECT_FALSE(ini.sectionExists("Gate one"));
    EXPECT_EQ(ini.sections(), (QList<QByteArray>{"unnamed", "Last"}));
    EXPECT_EQ(ini.contents(), QByteArray("; head\r\n[unnamed]\r\nHost=\r\n[Last]\r\nx=1\r\n"));
    // Erasing a section that does not exist changes nothing.
    ini.eraseSection("nothing");
    EXPECT_EQ(ini.sections().size(), 2);
}

TEST_F(IniFileTest, LongValueRoundTripsWhole)
{
    QByteArray table;
    // The loop ends with the first row that takes the table past 5000 bytes, so the value is one
    // long line.
    for (int row = 0; table.size() <= 5000; ++row)
        table += QByteArray::number(row) + ",1,0,,2,";
    ASSERT_GT(table.size(), 2047);
    const QString path = pathOf(QStringLiteral("long.ini"));
    {
        rz::IniFile ini(path);
        ini.writeString("Autorouting table", "A0", table);
        ASSERT_TRUE(ini.save());
    }
    // A second object has to get the value from the disk, not from the memory of the one that
    // wrote it.
    rz::IniFile ini(path);
    EXPECT_EQ(ini.readString("autorouting table", "a0"), table);
}

// Each CR and each LF is turned into a blank, so "\r\n" leaves two blanks. Without this the value
// would end its own line, and "[Evil]" would be read back as a section.
TEST_F(IniFileTest, LineBreaksInNamesAndValuesCannotAddLines)
{
    const QString path = pathOf(QStringLiteral("inject.ini"));
    {
        rz::IniFile ini(path);
        ini.writeString("Gate\r\n[Other]", "Password", "x\r\n[Evil]\r\nk=1");
        ASSERT_TRUE(ini.save());
    }
    rz::IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QList<QByteArray>{"Gate  [Other]"}));
    EXPECT_EQ(ini.readString("Gate  [Other]", "Password"), "x  [Evil]  k=1");
}

TEST_F(IniFileTest, ALoneCarriageReturnInANameIsListedAsItIsLookedUp)
{
    // Written by another program: a CR without LF inside the section and
    // key names. Every listed name must be readable.
    const QString path =
        writeRaw("[GW\rNorth]\r\nuser\rname=ann\r\n[South\r]\r\nk=2\r\n", QStringLiteral("cr.ini"));
    rz::IniFile ini(path);
    // ASSERT, because the lines below index into this list. The CR inside a name shows as a blank,
    // while the one at the end of "South" is trimmed away.
    ASSERT_EQ(ini.sections(), (QList<QByteArray>{"GW North", "South"}));
    EXPECT_EQ(ini.keys(ini.sections()[0]), QList<QByteArray>{"user name"});
    EXPECT_EQ(ini.readString(ini.sections()[0], ini.keys(ini.sections()[0])[0]), "ann");
    // The name asked for is converted in the same way as the name in the file, so a CR or an LF in
    // it finds the same entry.
    EXPECT_EQ(ini.readString("GW\rNorth", "user\nname"), "ann");
    EXPECT_EQ(ini.readString(ini.sections()[1], "k"), "2");
}

TEST_F(IniFileTest, OwnerOnlyFileIsCreatedAndKeptPrivate)
{
    const QString path = pathOf(QStringLiteral("gtws.ini"));
    rz::IniFile ini(path);
    ini.setOwnerOnly(true);
    ini.writeString("Gate", "Password", "secret");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(modeOf(path), 0600);

    // An older file that others could read is narrowed on the next save.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    rz::IniFile again(path);
    again.setOwnerOnly(true);
    // No value was changed here, yet the save must still bring the mode down from 0644 to 0600.
    ASSERT_TRUE(again.save());
    EXPECT_EQ(modeOf(path), 0600);
}

TEST_F(IniFileTest, FailedSaveKeepsTheOldFile)
{
    const QString path = writeRaw(kHandWritten);
    rz::IniFile ini(path);
    // At 20000 bytes this value alone is well over the limit of 4096 set below, so the save cannot
    // complete.
    ini.writeString("Main", "CommType", QByteArray(20000, '9'));

    // A file size limit makes the write fail even for root, who ignores
    // folder permissions.
    const bool saved = withFileSizeLimit(4096, [&] { return ini.save(); });

    EXPECT_FALSE(saved);
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readRaw(path), kHandWritten);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

// save() does not create missing folders; it reports the failure through its result and
// errorString().
TEST_F(IniFileTest, SaveIntoMissingFolderFails)
{
    rz::IniFile missing(pathOf(QStringLiteral("no/such/folder/x.ini")));
    missing.writeString("a", "b", "c");
    EXPECT_FALSE(missing.save());
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST_F(IniFileTest, SaveIntoReadOnlyFolderFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const QString path = writeRaw(kHandWritten);
    // Without write permission on the folder no file can be created or renamed in it, even though
    // the ini file itself stays writable.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    rz::IniFile ini(path);
    ini.writeString("Main", "CommType", "5");
    const bool saved = ini.save();
    // Write permission must come back before the test ends, or QTemporaryDir could not delete the
    // file inside the folder.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readRaw(path), kHandWritten);
}

// A folder at the path exists but cannot be read as a file, and this holds for root too. Such a
// path must not be treated like a missing file, which save() would simply create.
TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten)
{
    const QString path = pathOf(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    rz::IniFile ini(path);
    EXPECT_FALSE(ini.isReadable());
    ini.writeString("a", "b", "c");
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, AtomicWriteReplacesWholeFile)
{
    // Longer than the new contents, so an overwrite in place that did not truncate would leave a
    // visible tail.
    const QString path = writeRaw("old contents that are longer");
    QString error;
    // The length is given because a QByteArray built from a plain literal stops at the zero byte:
    // 3 letters, the zero and 5 letters make 9.
    ASSERT_TRUE(rz::writeFileAtomically(path, QByteArray("new\0bytes", 9), false, &error))
        << error.toStdString();
    EXPECT_EQ(readRaw(path), QByteArray("new\0bytes", 9));
    EXPECT_FALSE(rz::writeFileAtomically(pathOf(QStringLiteral("none/x")), "x", false, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
