/*
 * Tests the command table, which finds a handler by name, parses its JSON arguments and runs it.
 * An unknown name, or arguments that are not a JSON object, comes back as an error text. A
 * handler's exception becomes its message and poisons the lock it held, so later commands that
 * need that lock refuse without writing. Dispatch hands the work to a TaskRunner, and the reply
 * callback runs on a worker thread.
 */
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace quill {
namespace {

using testing::AppFixture;

TEST(CommandTable, UnknownCommandsAndNonObjectArgumentsAreRejected)
{
    AppFixture app;
    EXPECT_EQ(app.call("no_such_command").error(), "command no_such_command not found");
    EXPECT_EQ(app.call("get_settings", "[]").error(), "invalid args for command `get_settings`: expected an object");
    EXPECT_EQ(app.call("get_settings", "{").error(), "invalid args for command `get_settings`: not a JSON object");
}

TEST(CommandTable, ExceptionsBecomeErrorTextsAndPoisonTheLockTheyLeft)
{
    AppFixture app;
    app.table.add("fails_holding_hotkey", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        // The guard is still alive while the throw unwinds, and that is what leaves the hotkey
        // lock poisoned.
        auto held = context.state.hotkey.lock();
        throw std::runtime_error("handler broke");
    });
    EXPECT_EQ(app.call("fails_holding_hotkey").error(), "handler broke");

    // A later command that needs that lock answers with the poisoned-lock text and changes nothing.
    auto before = testing::read_file(app.paths.settings);
    auto refused = app.call("update_settings", R"({"settings":{"hotkey":"Alt"}})");
    EXPECT_EQ(refused.error(), "poisoned lock: another task failed inside");
    // Comparing the file bytes shows that the refused update left the settings file unwritten.
    EXPECT_EQ(testing::read_file(app.paths.settings), before);
}

TEST(CommandTable, DispatchRunsOnAWorkerAndNeverBlocksTheCaller)
{
    AppFixture app;
    std::promise<void> release;
    auto released = release.get_future().share();
    app.table.add("slow", [released](AppContext&, const CommandArgs&) -> Result<Json> {
        // This blocks until the test body sets the promise, so the handler is still running when
        // dispatch returns to the caller.
        released.wait();
        return Json("done");
    });

    TaskRunner runner(2);
    std::promise<CommandReply> reply;
    auto thread_of_caller = std::this_thread::get_id();
    std::thread::id thread_of_handler;
    app.table.dispatch(runner, *app.context, "slow", "{}", [&](CommandReply result) {
        thread_of_handler = std::this_thread::get_id();
        reply.set_value(std::move(result));
    });
    // Reaching this line while the handler still waits proves the caller was not blocked.
    release.set_value();
    auto result = reply.get_future().get();
    EXPECT_EQ(*result, "\"done\"");
    EXPECT_NE(thread_of_handler, thread_of_caller);
}

} // namespace
} // namespace quill
