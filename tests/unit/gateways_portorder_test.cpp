/*
 * Checks how serial ports are sorted, which one is selected and tried first, and how COM numbers
 * and device paths convert into each other. These are functions over strings, so the named devices
 * need not exist. choosePort takes the list of present ports and a stored name, and its search
 * order follows the same swap that exchangeToFront makes. storedPortDevice accepts both a COM name
 * and a device path.
 */
#include "link/serialportorder.h"

#include <gtest/gtest.h>

namespace
{

TEST(SerialPortOrder, PortsAreOrderedByPathWithNumbersAsNumbers)
{
    // Digits compare by value, so ttyS2 comes before ttyS10. /dev/ttyS2 is given twice and comes
    // out once: nine names in, eight out.
    const QStringList ports =
        rz::orderSerialPorts({"/dev/ttyUSB0", "/dev/ttyS10", "/dev/ttyS2", "/dev/ttyACM0", "/dev/ttyS0",
                              "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyUSB10", "/dev/ttyUSB9"});
    EXPECT_EQ(ports, (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10",
                                  "/dev/ttyUSB0", "/dev/ttyUSB9", "/dev/ttyUSB10"}));
    // A port is not less than itself, which sorting relies on. ttyS1 and ttyS01 have the same
    // value, so a tie rule puts the one without the leading zero first and keeps them distinct.
    EXPECT_FALSE(rz::serialPortLess("/dev/ttyS1", "/dev/ttyS1"));
    EXPECT_TRUE(rz::serialPortLess("/dev/ttyS1", "/dev/ttyS01"));
    EXPECT_TRUE(rz::serialPortLess("/dev/ttyS01", "/dev/ttyS2"));
    // A path that is the beginning of another one sorts before it.
    EXPECT_TRUE(rz::serialPortLess("/dev/tty", "/dev/ttyS0"));

    // Filled from 300 down to 1, so the limit has to be applied after sorting: ttyS1 to ttyS255
    // stay and the 45 highest go.
    QStringList many;
    for (int i = 300; i > 0; --i)
        many << QStringLiteral("/dev/ttyS%1").arg(i);
    const QStringList capped = rz::orderSerialPorts(many);
    EXPECT_EQ(capped.size(), 255);
    EXPECT_EQ(capped.first(), "/dev/ttyS1");
    EXPECT_EQ(capped.last(), "/dev/ttyS255");
}

TEST(SerialPortOrder, StoredPortIsSelectedAndTriedFirst)
{
    const QStringList present{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"};
    // selected is an index into the listed items, not into the search order. With ttyS2 stored it
    // is 2, although ttyS2 is the first port searched.
    struct Case {
        QString stored;
        int selected;
        QStringList search;
        QString portName;
    } cases[] = {
        {"/dev/ttyS2", 2, {"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0"}, "/dev/ttyS2"},
        {"/dev/ttyS0", 0, present, "/dev/ttyS0"},
        // Absent now: kept, listed after the present ports and tried first.
        {"/dev/pts/4", 3, {"/dev/pts/4", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS0"}, "/dev/pts/4"},
        {"", 0, present, ""},
    };
    for (const Case& c : cases) {
        const rz::PortChoice choice = rz::choosePort(present, c.stored);
        // Only an absent, non-empty stored port adds an item; an empty name adds none and selects
        // the first port.
        EXPECT_EQ(choice.items, c.stored == "/dev/pts/4" ? present + QStringList{"/dev/pts/4"} : present);
        EXPECT_EQ(choice.selected, c.selected) << c.stored.toStdString();
        EXPECT_EQ(choice.searchPorts, c.search) << c.stored.toStdString();
        EXPECT_EQ(choice.portName, c.portName) << c.stored.toStdString();
    }
    // With no port present, the stored one makes up the whole list. With nothing stored either, -1
    // says that there is no selection.
    const rz::PortChoice typed = rz::choosePort({}, "/dev/ttyS3");
    EXPECT_EQ(typed.selected, 0);
    EXPECT_EQ(typed.searchPorts, QStringList{"/dev/ttyS3"});
    EXPECT_EQ(typed.portName, "/dev/ttyS3");
    const rz::PortChoice none = rz::choosePort({}, "");
    EXPECT_EQ(none.selected, -1);
    EXPECT_TRUE(none.searchPorts.isEmpty());
}

TEST(SerialPortOrder, ChosenPortIsExchangedWithTheFirst)
{
    // The two ports trade places and the others stay put: bringing ttyS0 to the front sends ttyS2
    // to the end instead of moving everything down by one.
    const QStringList search{"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0"};
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS0"),
              (QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"}));
    // A port that is already first, or is not in the list, leaves the order as it was.
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS2"), search);
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS9"), search);
}

} // namespace

// A stored COM number names one device whatever other ports are present.
TEST(SerialPortOrder, ComNumbersMapToFixedDevices)
{
    // Three blocks of 32 numbers: ttyS from 1, ttyUSB from 33, ttyACM from 65. The device number
    // is the distance from the start of the block, so 35 gives 35 - 33 = 2, ttyUSB2.
    const struct {
        int number;
        QString device;
    } cases[] = {
        {1, "/dev/ttyS0"},     {32, "/dev/ttyS31"},  {33, "/dev/ttyUSB0"},  {35, "/dev/ttyUSB2"},
        {64, "/dev/ttyUSB31"}, {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rz::comPortDevice(c.number), c.device) << c.number;
        EXPECT_EQ(rz::comPortNumber(c.device), c.number) << c.number;
    }
    for (int outside : {0, -1, 97, 255})
        EXPECT_TRUE(rz::comPortDevice(outside).isEmpty()) << outside;
    // 0 means that no COM number fits: a leading zero, a number past 31, a missing number or
    // another device family.
    for (const char* unnumbered : {"/dev/pts/3", "/dev/ttyS01", "/dev/ttyS32", "/dev/ttyAMA0", "/dev/ttyUSB"})
        EXPECT_EQ(rz::comPortNumber(QString::fromLatin1(unnumbered)), 0) << unnumbered;

    // A settings.ini an operator already has may hold "COM3"; a device path stays as stored.
    EXPECT_EQ(rz::storedPortDevice("COM3"), "/dev/ttyS2");
    // The letters COM match in either case, and 34 - 33 = 1.
    EXPECT_EQ(rz::storedPortDevice("com34"), "/dev/ttyUSB1");
    EXPECT_EQ(rz::storedPortDevice("/dev/pts/9"), "/dev/pts/9");
    // A number outside 1 to 96 is handed back as stored, not turned into an empty name.
    EXPECT_EQ(rz::storedPortDevice("COM200"), "COM200");
    EXPECT_EQ(rz::storedPortDevice(""), "");
}
