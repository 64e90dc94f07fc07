// The UI thread's queue that every desktop shares: one wake for what is queued until the loop runs
// it, calls from other threads answered by the loop, and nothing waiting for ever once it has ended.

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui_thread.h"

namespace quill {
namespace {

TEST(UiThread, WorkQueuedUntilTheLoopRunsTakesOneWakeAndRunsInOrder)
{
    int wakes = 0;
    UiThread ui([&] { return ++wakes, true; });
    std::vector<int> ran;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ui.post([&ran, i] { ran.push_back(i); }));
    }).join();
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(ran.empty());
    ui.run_pending();
    EXPECT_EQ(ran, (std::vector<int> { 0, 1, 2 }));
    // Work queued by work wakes the loop again rather than running inside this round.
    EXPECT_TRUE(ui.post([&] { ui.post([&] { ran.push_back(4); }); }));
    ui.run_pending();
    EXPECT_EQ(wakes, 3);
    EXPECT_EQ(ran.size(), 3u);
    ui.run_pending();
    EXPECT_EQ(ran.back(), 4);
}

TEST(UiThread, ACallFromAnotherThreadIsAnsweredByTheLoopAndAtOnceOnTheLoopsOwnThread)
{
    std::atomic<int> wakes = 0;
    UiThread ui([&] { return ++wakes, true; });
    EXPECT_EQ(ui.call([] { return 7; }), std::optional<int>(7));
    auto answered = std::async(std::launch::async, [&] { return ui.call([&] { return ui.is_current(); }); });
    while (wakes.load() == 0)
        std::this_thread::yield();
    ui.run_pending();
    EXPECT_EQ(answered.get(), std::optional<bool>(true));
}

TEST(UiThread, NothingWaitsOnceTheLoopHasEndedOrCannotBeWoken)
{
    std::atomic<int> wakes = 0;
    UiThread ui([&] { return ++wakes, true; });
    auto waiting = std::async(std::launch::async, [&] { return ui.call([] { return 1; }); });
    while (wakes.load() == 0)
        std::this_thread::yield();
    ui.close();
    EXPECT_EQ(waiting.get(), std::nullopt);
    bool ran = false;
    EXPECT_FALSE(ui.post([&] { ran = true; }));

    UiThread unreachable([] { return false; });
    EXPECT_FALSE(unreachable.post([&] { ran = true; }));
    unreachable.run_pending();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quill
