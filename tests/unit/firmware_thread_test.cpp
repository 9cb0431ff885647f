#include "firmware/serial/cthread.h"

#include <future>
#include <gtest/gtest.h>

namespace
{

// Stays in Run until released; returns its argument.
class Gate : public rz::CThread
{
  public:
    ~Gate() override
    {
        release();
        Wait();
    }
    int Run(int argument) override
    {
        entered.set_value();
        released.get_future().wait();
        return argument;
    }
    void release()
    {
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
    EXPECT_EQ(gate.IsRunning(), 0);
    ASSERT_TRUE(gate.Start(7));
    gate.entered.get_future().wait();
    EXPECT_EQ(gate.IsRunning(), 1);
    EXPECT_FALSE(gate.Start(8)) << "still in Run";
    gate.release();
    gate.Wait();
    EXPECT_EQ(gate.IsRunning(), 0);
    EXPECT_EQ(gate.exitCode(), 7);

    // Once Run has returned the object starts again.
    gate.entered = {};
    gate.released = {};
    gate.isReleased = false;
    ASSERT_TRUE(gate.Start(9));
    gate.entered.get_future().wait();
    gate.release();
    gate.Wait();
    EXPECT_EQ(gate.exitCode(), 9);
}
