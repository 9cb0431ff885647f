/*
 * Checks that a loader thread refuses a second start while its run is going on and can be started
 * again afterwards, using a thread whose run blocks until the test lets it go.
 */
#include "firmware/serial/loaderthread.h"

#include <future>
#include <gtest/gtest.h>

namespace
{

// Stays in run until released; returns its argument.
class Gate : public rz::LoaderThread
{
  public:
    // run uses the promises of this class, so the thread must have ended before they are
    // destroyed.
    ~Gate() override
    {
        release();
        wait();
    }
    int run(int argument) override
    {
        entered.set_value();
        released.get_future().wait();
        return argument;
    }
    void release()
    {
        // Setting a promise twice throws, and both the test and the destructor call this.
        if (!isReleased) {
            isReleased = true;
            released.set_value();
        }
    }
    std::promise<void> entered;
    std::promise<void> released;
    bool isReleased = false;
};

} // namespace

TEST(FirmwareThread, StartRunsOnceAtATime)
{
    Gate gate;
    EXPECT_EQ(gate.isRunning(), 0);
    ASSERT_TRUE(gate.start(7));
    gate.entered.get_future().wait();
    EXPECT_EQ(gate.isRunning(), 1);
    EXPECT_FALSE(gate.start(8)) << "still in Run";
    gate.release();
    gate.wait();
    EXPECT_EQ(gate.isRunning(), 0);
    EXPECT_EQ(gate.exitCode(), 7);

    // Once run has returned the object starts again.
    gate.entered = {};
    // A promise delivers one value and hands out one future, so a second run needs new ones. They
    // may be replaced here because wait() has seen the first run end.
    gate.released = {};
    gate.isReleased = false;
    ASSERT_TRUE(gate.start(9));
    gate.entered.get_future().wait();
    gate.release();
    gate.wait();
    EXPECT_EQ(gate.exitCode(), 9);
}
