#include "link/serialportorder.h"

#include <gtest/gtest.h>

namespace
{

TEST(SerialPortOrder, PortsAreOrderedByPathWithNumbersAsNumbers)
{
    const QStringList ports =
        rz::orderSerialPorts({"/dev/ttyUSB0", "/dev/ttyS10", "/dev/ttyS2", "/dev/ttyACM0", "/dev/ttyS0",
                              "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyUSB10", "/dev/ttyUSB9"});
    EXPECT_EQ(ports, (QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10",
                                  "/dev/ttyUSB0", "/dev/ttyUSB9", "/dev/ttyUSB10"}));
    EXPECT_FALSE(rz::serialPortLess("/dev/ttyS1", "/dev/ttyS1"));
    EXPECT_TRUE(rz::serialPortLess("/dev/ttyS1", "/dev/ttyS01"));
    EXPECT_TRUE(rz::serialPortLess("/dev/ttyS01", "/dev/ttyS2"));
    EXPECT_TRUE(rz::serialPortLess("/dev/tty", "/dev/ttyS0"));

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
    struct Case {
        QString stored;
        int selected;
        QStringList search;
        QString portName;
    } cases[] = {
        {"/dev/ttyS2", 2, {"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0"}, "/dev/ttyS2"},
        {"/dev/ttyS0", 0, present, "/dev/ttyS0"},
        {"/dev/ttyUSB7", 0, present, ""}, // gone: forgotten
        {"", 0, present, ""},
    };
    for (const Case& c : cases) {
        const rz::PortChoice choice = rz::choosePort(present, c.stored);
        EXPECT_EQ(choice.items, present);
        EXPECT_EQ(choice.selected, c.selected) << c.stored.toStdString();
        EXPECT_EQ(choice.searchPorts, c.search) << c.stored.toStdString();
        EXPECT_EQ(choice.portName, c.portName) << c.stored.toStdString();
    }
    const rz::PortChoice none = rz::choosePort({}, "/dev/ttyS3");
    EXPECT_EQ(none.selected, -1);
    EXPECT_TRUE(none.searchPorts.isEmpty());
    EXPECT_EQ(none.portName, "/dev/ttyS3");
}

TEST(SerialPortOrder, ChosenPortIsExchangedWithTheFirst)
{
    const QStringList search{"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0"};
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS0"),
              (QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"}));
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS2"), search);
    EXPECT_EQ(rz::exchangeToFront(search, "/dev/ttyS9"), search);
}

} // namespace
