/*
 * Checks the 2016-byte ISDN modem record and the list file that strings such records together.
 * goldenBytes() builds the expected bytes from the offset tables below, while sampleRecord() fills
 * a record with the same values through its setters. The two have to change together, because the
 * file tests write the one and compare with the other. The IsdnModemFile fixture gives each of its
 * tests a fresh temporary folder, and the last test reads the list lying one folder above the test
 * program.
 */
#include "link/isdnmodems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

using C = IsdnModemRecord::Command;

// The documented layout, written down independently of the record class.
struct Field {
    int offset;
    // Counts the terminator too, so a field of 128 bytes holds at most 127 characters.
    int size;
};
const Field kName{0, 128};
const Field kCommand[] = {{160, 64}, {480, 64}, {800, 64}, {1056, 64}, {1376, 64}, {1696, 64}};
// The third OK list has 64 bytes where the others have 128. That makes the third block 256 bytes
// long instead of 320, so the offsets do not grow by a fixed step: 160, 480, 800, then 1056.
const Field kOk[] = {{224, 128}, {544, 128}, {864, 64}, {1120, 128}, {1440, 128}, {1760, 128}};
const Field kError[] = {{352, 128}, {672, 128}, {928, 128}, {1248, 128}, {1568, 128}, {1888, 128}};

// The text has to be shorter than its field to leave room for the terminator. The ASSERT needs a
// function returning void, and on failure it leaves only put(), not the calling test.
void put(QByteArray& bytes, Field field, const QByteArray& text)
{
    ASSERT_LT(text.size(), field.size);
    // Replaces exactly as many bytes as the text has, so the array keeps its length and the later
    // offsets stay valid.
    bytes.replace(field.offset, text.size(), text);
    bytes[field.offset + text.size()] = '\0';
}

// Each text ends in its command's number, so a value landing in another command's field shows in
// the comparison: command 2 gets "CMD2", "OK;CONNECT2" and "ERROR;BUSY2".
IsdnModemRecord sampleRecord(const QByteArray& name)
{
    IsdnModemRecord r;
    r.setName(name);
    r.setComPort(3);
    PortDcb dcb = PortDcb::defaults();
    dcb.setBaudRate(57600);
    dcb.setCtsFlow(true);
    r.setPortSettings(dcb);
    for (int c = 0; c < IsdnModemRecord::CommandCount; ++c) {
        r.setCommand(C(c), "CMD" + QByteArray::number(c));
        r.setOkList(C(c), "OK;CONNECT" + QByteArray::number(c));
        r.setErrorList(C(c), "ERROR;BUSY" + QByteArray::number(c));
    }
    return r;
}

// Starting from zeros makes the gap at bytes 129 to 131 and the rest of each field behind its text
// expected to be zero as well.
QByteArray goldenBytes(const QByteArray& name)
{
    QByteArray bytes(2016, '\0');
    put(bytes, kName, name);
    bytes[128] = 3;
    // DCB: length 28, 57600 Bd, binary + CTS flow + DTR and RTS enabled, XON/XOFF limits
    // 2048/512, 8 data bits, no parity, 1 stop bit, XON 17, XOFF 19.
    const QByteArray dcb = QByteArray::fromHex("1c000000"
                                               "00e10000"
                                               "15100000"
                                               "0000"
                                               "0008"
                                               "0002"
                                               "08"
                                               "00"
                                               "00"
                                               "11"
                                               "13"
                                               "00"
                                               "00"
                                               "00"
                                               "0000");
    // The numbers lie low byte first: 00e10000 reads as 0xe100, which is 57600, and 15100000 as
    // 0x1015, with bits 0, 2, 4 and 12 set. The 28 bytes fill 132 to 159, right up to the first
    // command at 160.
    bytes.replace(132, 28, dcb);
    for (int c = 0; c < 6; ++c) {
        put(bytes, kCommand[c], "CMD" + QByteArray::number(c));
        put(bytes, kOk[c], "OK;CONNECT" + QByteArray::number(c));
        put(bytes, kError[c], "ERROR;BUSY" + QByteArray::number(c));
    }
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IsdnModemFile : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    QString path = isdnModemFile(dir.path());
};

} // namespace

TEST(IsdnModemRecord, WritesTheDocumentedLayoutByteForByte)
{
    const IsdnModemRecord record = sampleRecord("ZyXEL omni.net");
    // Compared as hex so that a failure prints readable text instead of raw bytes.
    EXPECT_EQ(record.bytes().toHex(), goldenBytes("ZyXEL omni.net").toHex());
}

TEST(IsdnModemRecord, ReadsEveryFieldBackFromGoldenBytes)
{
    const IsdnModemRecord record = IsdnModemRecord::fromBytes(goldenBytes("TA 1"));
    EXPECT_EQ(record.name(), "TA 1");
    EXPECT_EQ(record.comPort(), 3);
    EXPECT_EQ(record.portSettings().baudRate(), 57600u);
    EXPECT_EQ(record.portSettings().dataBits(), 8);
    EXPECT_EQ(record.portSettings().parity(), PortDcb::NoParity);
    EXPECT_EQ(record.portSettings().stopBits(), PortDcb::OneStop);
    EXPECT_TRUE(record.portSettings().ctsFlow());
    EXPECT_FALSE(record.portSettings().xonXoff());
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(record.command(C(c)), "CMD" + QByteArray::number(c));
        EXPECT_EQ(record.okList(C(c)), "OK;CONNECT" + QByteArray::number(c));
        EXPECT_EQ(record.errorList(C(c)), "ERROR;BUSY" + QByteArray::number(c));
    }
}

TEST(IsdnModemRecord, KeepsTheBytesBehindTerminatorsAndTheReservedBytes)
{
    // Another program's record with leftovers behind its texts comes back unchanged.
    QByteArray bytes(2016, '\0');
    // Fills every byte with a letter, so any byte the record clears or moves shows up. Only the
    // terminators set below end a text; the OK and error lists have none at all.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 26);
    for (const Field& f : kCommand)
        bytes[f.offset + 5] = '\0';
    bytes[10] = '\0';
    IsdnModemRecord record = IsdnModemRecord::fromBytes(bytes);
    EXPECT_EQ(record.bytes(), bytes);
    // Setting a text to itself may rewrite the text and its terminator but nothing behind them:
    // the name ends at byte 10, and byte 11 has to stay 'l'.
    record.setName(record.name());
    record.setCommand(C::Dial, record.command(C::Dial));
    EXPECT_EQ(record.bytes(), bytes);
}

TEST(IsdnModemRecord, CutsEachTextToItsFieldLessOneAndLeavesTheOtherFieldsAlone)
{
    struct Case {
        const char* what;
        Field field;
        std::function<void(IsdnModemRecord&, const QByteArray&)> set;
        std::function<QByteArray(const IsdnModemRecord&)> get;
    };
    const Case cases[] = {
        {"name", kName, [](auto& r, auto& t) { r.setName(t); }, [](auto& r) { return r.name(); }},
        {"dial command", kCommand[1], [](auto& r, auto& t) { r.setCommand(C::Dial, t); },
         [](auto& r) { return r.command(C::Dial); }},
        {"command-line OK list", kOk[2], [](auto& r, auto& t) { r.setOkList(C::CommandLine, t); },
         [](auto& r) { return r.okList(C::CommandLine); }},
        {"command-line error list", kError[2], [](auto& r, auto& t) { r.setErrorList(C::CommandLine, t); },
         [](auto& r) { return r.errorList(C::CommandLine); }},
        {"dial OK list", kOk[1], [](auto& r, auto& t) { r.setOkList(C::Dial, t); },
         [](auto& r) { return r.okList(C::Dial); }},
        {"echo error list", kError[5], [](auto& r, auto& t) { r.setErrorList(C::EchoOn, t); },
         [](auto& r) { return r.errorList(C::EchoOn); }},
    };
    for (const Case& c : cases) {
        const IsdnModemRecord before = sampleRecord("M");
        IsdnModemRecord record = before;
        // 200 characters exceed the largest field, so each case is cut: to 127 in a field of 128
        // bytes, to 63 in one of 64, as for the command-line OK list.
        c.set(record, QByteArray(200, 'x'));
        EXPECT_EQ(c.get(record), QByteArray(c.field.size - 1, 'x')) << c.what;
        // The echo error list ends at 2016, the end of the record, so nothing lies behind it to
        // compare; a text running over there would show only in the size.
        ASSERT_EQ(record.bytes().size(), 2016) << c.what;
        EXPECT_EQ(record.bytes().left(c.field.offset), before.bytes().left(c.field.offset)) << c.what;
        const int after = c.field.offset + c.field.size;
        EXPECT_EQ(record.bytes().mid(after), before.bytes().mid(after)) << c.what;
    }
}

TEST_F(IsdnModemFile, AppendedRecordsReadBackInFileOrder)
{
    // The file does not exist yet, which counts as an empty list and not as a damaged one.
    EXPECT_EQ(isdnModemCount(path), 0);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(isdnModemAppend(path, sampleRecord(name)));
    EXPECT_EQ(fileBytes(path), goldenBytes("A") + goldenBytes("B") + goldenBytes("C"));
    EXPECT_EQ(isdnModemCount(path), 3);
    QList<QByteArray> names;
    ASSERT_TRUE(isdnModemNames(path, names));
    EXPECT_EQ(names, (QList<QByteArray>{"A", "B", "C"}));
    IsdnModemRecord found;
    ASSERT_TRUE(isdnModemFind(path, "B", found));
    EXPECT_EQ(found.bytes(), goldenBytes("B"));
    // Names are matched with their case, and an empty name finds nothing.
    EXPECT_FALSE(isdnModemFind(path, "b", found));
    EXPECT_FALSE(isdnModemFind(path, "", found));
}

TEST_F(IsdnModemFile, DeleteRemovesEveryRecordOfTheName)
{
    for (const char* name : {"A", "B", "A", "C"})
        ASSERT_TRUE(isdnModemAppend(path, sampleRecord(name)));
    ASSERT_TRUE(isdnModemDelete(path, "A"));
    EXPECT_EQ(fileBytes(path), goldenBytes("B") + goldenBytes("C"));
    // A name that is not in the list is no error and changes nothing, whereas a missing file makes
    // the deletion fail.
    ASSERT_TRUE(isdnModemDelete(path, "nothing"));
    EXPECT_EQ(isdnModemCount(path), 2);
    EXPECT_FALSE(isdnModemDelete(isdnModemFile(dir.filePath("missing")), "A"));
    // Only the list itself lies in the folder: no temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ISDNModems.dat"});
}

TEST_F(IsdnModemFile, ReplaceMovesTheChangedRecordToTheEnd)
{
    for (const char* name : {"A", "B", "A", "C"})
        ASSERT_TRUE(isdnModemAppend(path, sampleRecord(name)));
    ASSERT_TRUE(isdnModemReplace(path, "A", sampleRecord("Renamed")));
    // Both records named "A" are gone, but the new one is appended only once.
    EXPECT_EQ(fileBytes(path), goldenBytes("B") + goldenBytes("C") + goldenBytes("Renamed"));
}

TEST_F(IsdnModemFile, DamagedFileIsCountedMinusOneRefusedForWritingAndSetAside)
{
    // Four bytes more than one record: 2020 is no multiple of 2016, which is what makes the file
    // count as damaged.
    const QByteArray damaged = goldenBytes("A") + "tail";
    writeBytes(path, damaged);
    EXPECT_EQ(isdnModemCount(path), -1);
    QList<QByteArray> names;
    // Names can still be read from the whole records ahead of the damaged tail.
    ASSERT_TRUE(isdnModemNames(path, names));
    EXPECT_EQ(names, QList<QByteArray>{"A"});
    EXPECT_FALSE(isdnModemAppend(path, sampleRecord("B")));
    EXPECT_FALSE(isdnModemReplace(path, "A", sampleRecord("B")));
    EXPECT_FALSE(isdnModemDelete(path, "A"));
    EXPECT_EQ(fileBytes(path), damaged);

    const QString first = isdnModemSetAside(path);
    EXPECT_EQ(first, path + ".damaged");
    EXPECT_EQ(fileBytes(first), damaged);
    EXPECT_FALSE(QFile::exists(path));
    writeBytes(path, "x");
    // The first name is taken by now, so the next gets a number, starting at 2, and the file set
    // aside earlier keeps its content.
    const QString second = isdnModemSetAside(path);
    EXPECT_EQ(second, path + ".damaged-2");
    EXPECT_EQ(fileBytes(first), damaged);
    EXPECT_EQ(isdnModemCount(path), 0);
}

TEST(ShippedIsdnModemList, HoldsOneAdapterReadyForTheDialSequence)
{
    // The list beside the program, copied into the build folder.
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../ISDNModems.dat");
    // Has to hold before names.value(0) below, which would give an empty name for an empty list.
    ASSERT_EQ(isdnModemCount(path), 1);
    QList<QByteArray> names;
    ASSERT_TRUE(isdnModemNames(path, names));
    IsdnModemRecord record;
    ASSERT_TRUE(isdnModemFind(path, names.value(0), record));
    EXPECT_EQ(record.comPort(), 1);
    EXPECT_EQ(record.portSettings().baudRate(), 57600u);
    EXPECT_EQ(record.portSettings().dataBits(), 8);
    EXPECT_EQ(record.command(C::CommandLine), "+++");
    EXPECT_EQ(record.command(C::Dial), "ATD");
    EXPECT_TRUE(record.okList(C::Dial).contains("CONNECT"));
    EXPECT_TRUE(record.errorList(C::Dial).contains("BUSY"));
    for (int c = 0; c < IsdnModemRecord::CommandCount; ++c)
        EXPECT_FALSE(record.okList(C(c)).isEmpty()) << c;
    // The port settings block is the one a new modem starts with, at 57600 Bd.
    PortDcb expected = PortDcb::defaults();
    expected.setBaudRate(57600);
    // Compares the settings as a whole, so a difference in a field not checked singly above is
    // noticed too.
    EXPECT_EQ(record.portSettings(), expected);
}
