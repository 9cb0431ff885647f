/*
 * Checks how a gateway's answer is judged complete or successful, how the Telnet receive buffer
 * bounds its text and wakes a waiting reader, and what a link without a type does. The judging
 * tests are tables of literal answers. The waiting tests use a second thread and measure the time,
 * and no test needs a gateway.
 */
#include "link/link.h"
#include "link/okanswer.h"
#include "support/linksettings.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using rz::Link;

// Shared by two tables; in the second one, complete stands for success.
struct CompletenessCase {
    const char* answer;
    bool complete;
};

TEST(AnswerCompleteness, ResultWordsBeforeTheLastTwoCharactersAndLoginPrompts)
{
    // The word must stand right before the last two characters. "OK\r\n" without them ends in
    // "OK", while "OK\r\n\r\n" leaves "OK\r\n" and "OK\r" leaves only "O".
    const CompletenessCase cases[] = {
        {"OK\r\n", true},
        {"\r\nOK\r\n", true},
        {"BUSY\r\n", true},
        {"ERROR\r\n", true},
        {"<SPACE>\r\n", true},
        {"\r\n\r\nZX login:", true},
        {"ZQ login: ", true},
        {"ZW login:", true},
        {"OK", false},
        {"ERROR", false},
        {"OK\r", false},
        {"OK\r\n\r\n", false},
        {"\r\nNO CARRIER\r\n", false},
        {"S70=1\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Link::isAnswerComplete(c.answer), c.complete) << c.answer;
}

TEST(AnswerSuccess, AnOkLineNotUndoneByAnErrorOrBusyLineIsSuccess)
{
    // The order of the lines decides: OK after ERROR is success, ERROR after OK is not. OK must be
    // the whole line, so "BOOK" and "NOK" do not count, but unlike above it needs no line end.
    const CompletenessCase cases[] = {
        {"\r\nOK\r\n\r\nInit: OK\r\n", true},
        {"\r\nOK\r\nRING\r\n", true},
        {"\r\nOK\r\n\r\nBUSY\r\n", false},
        {"\r\nERROR\r\n\r\nOK\r\n", true},
        {"Init: OK\r\n", false},
        {"\r\nOK\r\n", true},
        {"AT\r\n\r\nOK\r\n", true},
        {"S70=1\r\nOK\r\n\r\n", true},
        {"OK", true},
        {"AT%S00=BOOK\r\n\r\nERROR\r\n", false},
        {"BOOK\r\n", false},
        {"\r\nOK\r\nERROR\r\n", false},
        {"NOK\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::isOkAnswer(c.answer), c.complete) << c.answer;
}

TEST(TelnetReceiveBuffer, TakeEmptiesAndTheOldestTextGoesPastTheBound)
{
    rz::TelnetReceiveBuffer buffer(8);
    EXPECT_EQ(buffer.append("abc"), 0);
    EXPECT_EQ(buffer.append("def"), 0);
    EXPECT_TRUE(buffer.dataReceived());
    EXPECT_EQ(buffer.take(), "abcdef");
    EXPECT_FALSE(buffer.dataReceived());
    EXPECT_EQ(buffer.append("123456"), 0);
    // Six bytes held and four added make ten, two over the bound of 8, so "12" goes and the count
    // of lost bytes is returned.
    EXPECT_EQ(buffer.append("7890"), 2) << "a gateway that never stops cannot grow memory";
    EXPECT_EQ(buffer.take(), "34567890");
    EXPECT_TRUE(buffer.take().isEmpty());
}

TEST(TelnetReceiveBuffer, AWaitingReaderWakesOnDataHangUpAndWake)
{
    rz::TelnetReceiveBuffer buffer;
    EXPECT_FALSE(buffer.waitForData(30)) << "nothing came";
    buffer.append("x");
    EXPECT_TRUE(buffer.waitForData(5000));
    // Emptied so that the next wait really blocks.
    buffer.take();
    std::unique_ptr<QThread> closer(QThread::create([&] {
        // The delay lets the wait below begin before the hang-up comes.
        QThread::msleep(50);
        buffer.markClosed();
    }));
    closer->start();
    QElapsedTimer t;
    t.start();
    // A timeout would return false as well; only the elapsed time shows that the hang-up ended the
    // wait.
    EXPECT_FALSE(buffer.waitForData(5000));
    EXPECT_LT(t.elapsed(), 2000) << "the hang-up ends the wait at once";
    closer->wait();
    // Clearing also resets the closed state, so the buffer can serve a new connection and the next
    // wait blocks again.
    buffer.clear();
    EXPECT_FALSE(buffer.isClosed());
    std::unique_ptr<QThread> waker(QThread::create([&] {
        QThread::msleep(50);
        buffer.wake();
    }));
    waker->start();
    t.restart();
    EXPECT_FALSE(buffer.waitForData(5000));
    EXPECT_LT(t.elapsed(), 2000);
    waker->wait();
}

TEST(LinkWithoutType, WritesAndReadsNothing)
{
    Link link;
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = 0; });
    EXPECT_EQ(link.commWrite("AT\r\n"), 0);
    EXPECT_TRUE(link.commRead(128).isEmpty());
    // A marker value: it shows that a failed send leaves the caller's answer alone.
    QByteArray answer = "untouched";
    bool error = false;
    EXPECT_TRUE(link.sendAndReadAnswer("AT\r\n", answer, 128, error).isEmpty());
    EXPECT_TRUE(error);
    EXPECT_EQ(answer, "untouched");
}

TEST(SendWithRetry, ShortWriteAppendsItsErrorEveryTimeWithoutRetry)
{
    Link link; // no link open: every write is short
    QByteArray answer, errors;
    EXPECT_FALSE(link.sendWithRetry("AT%S70=1\r\n", answer, 1024, errors, "System settings - IP address\n"));
    EXPECT_FALSE(link.sendWithRetry("AT%S70=1\r\n", answer, 1024, errors, "System settings - IP address\n"));
    // Two failed calls leave the text twice: it is appended to what the caller has gathered, not
    // put in its place.
    EXPECT_EQ(errors, "System settings - IP address\nSystem settings - IP address\n");
}
