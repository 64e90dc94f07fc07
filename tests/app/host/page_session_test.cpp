// The page session over an engine that records what it is asked to do: what each message of a page
// leads to, the answers it gets and on which thread, and the rules every engine shares.

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/host/page_session.h"
#include "core/debug_log.h"

namespace quill::host {
namespace {

// Windows made and changed by label; each window made gets a page in the session.
struct RecordingEngine final : PageEngine {
    // Set in SetUp, because the fixture builds the engine before the session it opens pages in.
    PageSession* session = nullptr;
    std::function<PageHost::Sink(const std::string& label)> sink_for;
    std::vector<std::string> calls;
    bool can_create = true;
    // Each picker's answer callback waits here until the test calls it, in place of a user's
    // choice.
    std::vector<std::function<void(FolderChoice)>> open_pickers;
    std::vector<FolderRequest> picker_requests;

    // Records the call first, so a refused creation still shows as "create label". Only a window
    // that is created opens a page in the session, using the sink the fixture gives for that
    // label.
    bool create_window(const PageWindowOptions& options) override
    {
        calls.push_back("create " + options.label);
        if (!can_create)
            return false;
        session->open_page(options.label, sink_for(options.label));
        return true;
    }
    void hide(std::string_view label) override { calls.push_back("hide " + std::string(label)); }
    void present(std::string_view label) override { calls.push_back("present " + std::string(label)); }
    void begin_drag(std::string_view label) override { calls.push_back("drag " + std::string(label)); }
    void pick_folder(
        std::string_view owner, const FolderRequest& request, std::function<void(FolderChoice)> answer) override
    {
        calls.push_back("pick " + std::string(owner));
        picker_requests.push_back(request);
        open_pickers.push_back(std::move(answer));
    }
};

struct Answers {
    std::vector<CommandReply> replies;
    // Stays true only while every reply has run on the UI thread; one reply anywhere else clears
    // it for good.
    bool all_on_ui_thread = true;
};

// Members are built in declaration order: the wake counter and its lock come before ui, whose
// callback uses them, and host and engine come before the session that is made from them.
struct PageSessionTest : ::testing::Test {
    testing::AppFixture app;
    std::mutex wake_mutex;
    std::condition_variable woken;
    int wakes = 0;
    // Counts the wake under the lock, then notifies run_ui_until outside it.
    UiThread ui { [this] {
        {
            std::lock_guard lock(wake_mutex);
            ++wakes;
        }
        woken.notify_all();
        return true;
    } };
    // One worker: commands are answered in the order they were asked. Gone before the UI thread, so
    // no command still running can reach a UI thread that has gone.
    TaskRunner runner { 1 };
    PageHost host { app.table, runner, *app.context };
    RecordingEngine engine;
    PageSession session { host, ui, engine };
    // Messages each page received, keyed by label, so two pages of one window share one list.
    std::map<std::string, std::vector<Json>> delivered;

    void SetUp() override
    {
        engine.session = &session;
        engine.sink_for = [this](const std::string& label) {
            return [this, label](const Json& message) { delivered[label].push_back(message); };
        };
    }

    // The caller pairs the label with the page handle the session returns.
    PageCaller open(const std::string& label) { return { label, session.open_page(label, engine.sink_for(label)) }; }

    PageAnswer into(Answers& answers)
    {
        // Notes whether this reply ran on the UI thread before keeping it.
        return [this, &answers](const CommandReply& reply) {
            answers.all_on_ui_thread = answers.all_on_ui_thread && ui.is_current();
            answers.replies.push_back(reply);
        };
    }

    // Runs the UI thread's queue as its loop would, each time it is woken, until `done`.
    void run_ui_until(const std::function<bool()>& done)
    {
        // Wakes are counted and reset, so a wake that comes before the wait is not lost; each
        // round runs what was queued and then checks done again. If 30 seconds pass without a
        // wake, the ASSERT fails and ends this helper.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            {
                std::unique_lock lock(wake_mutex);
                ASSERT_TRUE(woken.wait_until(lock, deadline, [this] { return wakes > 0; })) << "the UI was never woken";
                wakes = 0;
            }
            ui.run_pending();
        }
    }

    Answers window(const PageCaller& caller, std::string_view op, const Json& args = nullptr)
    {
        Answers answers;
        // The transport carries window args as JSON text, so they are dumped here; the default
        // null becomes "null".
        session.receive(caller, Json { { "kind", "window" }, { "op", op }, { "args", args.dump() } }, into(answers));
        return answers;
    }
};

Json settings_window_args()
{
    return Json { { "label", "settings" }, { "url", "/" }, { "title", "設定" }, { "width", 680 }, { "height", 460 } };
}

TEST_F(PageSessionTest, ACommandRunsOnAWorkerAndIsAnsweredOnTheUiThread)
{
    auto main = open("main");
    Answers answers;
    session.receive(
        main, Json { { "kind", "invoke" }, { "command", "get_settings" }, { "args", "{}" } }, into(answers));
    session.receive(main, Json { { "kind", "invoke" }, { "command", "no_such_command" } }, into(answers));
    // Neither answer reaches the page before the UI thread runs, not even the one refused at once.
    EXPECT_TRUE(answers.replies.empty());
    run_ui_until([&] { return answers.replies.size() == 2; });
    EXPECT_TRUE(answers.all_on_ui_thread);
    // The settings reply is found by its success rather than by its position among the answers.
    auto settings = std::ranges::find_if(answers.replies, [](const CommandReply& reply) { return reply.has_value(); });
    ASSERT_NE(settings, answers.replies.end());
    EXPECT_TRUE(Json::parse(**settings).contains("theme")) << **settings;
    EXPECT_EQ(std::ranges::count_if(answers.replies, [](const CommandReply& reply) { return !reply; }), 1);
}

TEST_F(PageSessionTest, AnEventReachesEveryPageAndBadMessagesAreRefusedWithTheirReason)
{
    auto main = open("main");
    open("settings");
    Answers emitted;
    session.receive(
        main, Json { { "kind", "emit" }, { "event", "settings-changed" }, { "payload", "{\"a\":1}" } }, into(emitted));
    // An emit is answered at once, before the UI thread runs, and every page receives the event,
    // including the one that sent it.
    ASSERT_EQ(emitted.replies.size(), 1u);
    EXPECT_EQ(emitted.replies[0], CommandReply("null"));
    for (const auto* label : { "main", "settings" })
        EXPECT_EQ(delivered[label], std::vector<Json> { event_message("settings-changed", Json { { "a", 1 } }) })
            << label;

    struct Refused {
        Json message;
        std::string error;
    };
    for (const auto& [message, error] : std::vector<Refused> {
             { Json(), "a message is an object with a kind" },
             { Json { { "kind", "teleport" } }, "unknown message kind" },
             { Json { { "kind", "emit" }, { "event", "Not Plain" } }, "an event needs a plain name" },
             { Json { { "kind", "window" }, { "op", "close" } }, "no such window operation" },
         }) {
        Answers answers;
        session.receive(main, message, into(answers));
        ASSERT_EQ(answers.replies.size(), 1u) << message.dump();
        ASSERT_FALSE(answers.replies[0]) << message.dump();
        EXPECT_EQ(answers.replies[0].error(), error);
    }
    // None of the refused messages reached the engine.
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(PageSessionTest, OnlyThePagesOwnOriginIsServed)
{
    auto main = open("main");
    auto label = Json { { "kind", "window" }, { "op", "label" } };
    // A look-alike host and an empty origin are refused like a foreign one; only the exact page
    // origin is served below.
    for (const auto* origin : { "https://example.com/", "app://quillmere.evil/", "" }) {
        Answers answers;
        session.receive_from(origin, main, label, into(answers));
        ASSERT_EQ(answers.replies.size(), 1u) << origin;
        ASSERT_FALSE(answers.replies[0]);
        EXPECT_EQ(answers.replies[0].error(), "calls are accepted from the application's own page only");
    }
    Answers answers;
    session.receive_from("app://quillmere/index.html", main, label, into(answers));
    EXPECT_EQ(answers.replies, std::vector<CommandReply> { CommandReply("\"main\"") });
}

TEST_F(PageSessionTest, WindowOperationsAnswerAndUseTheEnginesPrimitives)
{
    auto main = open("main");
    struct Case {
        const char* op;
        Json args;
        CommandReply answer;
        std::vector<std::string> calls;
        std::vector<Json> to_settings;
    };
    // The cases run in order and share state. The first find and focus fail because settings does
    // not exist yet, the two bad creates make nothing, and the good one creates it, so the later
    // cases see an existing window.
    const std::vector<Case> cases {
        { "label", nullptr, "\"main\"", {}, {} },
        { "hide", nullptr, "null", { "hide main" }, {} },
        { "start-drag", nullptr, "null", { "drag main" }, {} },
        { "find", Json { { "label", "settings" } }, "false", {}, {} },
        { "focus", Json { { "label", "settings" } }, "false", {}, {} },
        { "create", Json { { "url", "/" } }, fail("a window needs a label and a page address"), {}, {} },
        { "create", Json { { "label", "settings" }, { "url", "https://example.com/" } },
            fail("a window needs a label and a page address"), {}, {} },
        { "create", settings_window_args(), "null", { "create settings", "present settings" }, {} },
        // The window exists now: found, focused, and only brought forward when created again.
        { "find", Json { { "label", "settings" } }, "true", {}, {} },
        { "focus", Json { { "label", "settings" } }, "true", { "present settings" }, { focus_message() } },
        { "create", settings_window_args(), "null", { "present settings" }, {} },
    };
    for (const auto& [op, args, answer, calls, to_settings] : cases) {
        // Calls and the settings page's messages are cleared for each case, so each case's
        // expectations cover that case alone.
        engine.calls.clear();
        delivered["settings"].clear();
        auto answers = window(main, op, args);
        EXPECT_EQ(answers.replies, std::vector<CommandReply> { answer }) << op << " " << args.dump();
        EXPECT_EQ(engine.calls, calls) << op << " " << args.dump();
        EXPECT_EQ(delivered["settings"], to_settings) << op << " " << args.dump();
    }

    // With creation refused, the session asks the engine once and presents nothing.
    engine.can_create = false;
    engine.calls.clear();
    auto refused = window(main, "create", Json { { "label", "about" }, { "url", "/about.html" } });
    ASSERT_EQ(refused.replies.size(), 1u);
    ASSERT_FALSE(refused.replies[0]);
    EXPECT_EQ(refused.replies[0].error(), "window 'about' could not be made");
    EXPECT_EQ(engine.calls, std::vector<std::string> { "create about" });
}

TEST_F(PageSessionTest, ASecondFolderPickerWhileOneIsOpenIsAnsweredAsCancelled)
{
    auto settings = open("settings");
    // The first picker stays open, so its reply waits for the engine's answer. The second, from
    // the same window, is answered at once with null and never reaches the engine.
    auto first = window(settings, "pick-folder", Json { { "title", "フォルダを選択" }, { "defaultPath", "/home" } });
    auto second = window(settings, "pick-folder", Json { { "title", "again" } });
    EXPECT_TRUE(first.replies.empty());
    EXPECT_EQ(second.replies, std::vector<CommandReply> { CommandReply("null") });
    ASSERT_EQ(engine.open_pickers.size(), 1u);
    EXPECT_EQ(engine.picker_requests[0].title, "フォルダを選択");
    EXPECT_EQ(engine.picker_requests[0].start, "/home");

    // The open picker keeps its call; once it is answered the window may open the next one.
    engine.open_pickers[0](Json("/home/user/tools"));
    // The chosen path comes back as JSON text.
    EXPECT_EQ(first.replies, std::vector<CommandReply> { CommandReply("\"/home/user/tools\"") });
    auto third = window(settings, "pick-folder");
    ASSERT_EQ(engine.open_pickers.size(), 2u);
    // A failed choice passes its error text through as the reply's error.
    engine.open_pickers[1](FolderChoice(fail("the folder picker could not be opened: no session bus")));
    ASSERT_EQ(third.replies.size(), 1u);
    EXPECT_EQ(third.replies[0].error(), "the folder picker could not be opened: no session bus");

    // Each window has its own.
    auto main = open("main");
    (void)window(main, "pick-folder");
    (void)window(settings, "pick-folder");
    // main opens a picker of its own, and settings may open another because its third one was
    // answered: four in all.
    EXPECT_EQ(engine.open_pickers.size(), 4u);
}

TEST_F(PageSessionTest, APageGoneBeforeItsAnswerGetsNoneAndItsWindowsPickerNoLongerCounts)
{
    auto main = open("main");
    auto settings = open("settings");
    Answers command;
    session.receive(settings, Json { { "kind", "invoke" }, { "command", "get_settings" } }, into(command));
    auto picked = window(settings, "pick-folder");
    session.close_page(settings.page);
    // Closing the page announces the window's end to main.
    EXPECT_EQ(delivered["main"], std::vector<Json> { window_destroyed_message("settings") });

    // The command's answer arrives on the UI thread after the page has gone, and is dropped there.
    Answers later;
    // With one worker, commands finish in order, so once this later answer has arrived, the closed
    // page's answer has arrived too, and it is still not delivered.
    session.receive(main, Json { { "kind", "invoke" }, { "command", "get_settings" } }, into(later));
    run_ui_until([&] { return !later.replies.empty(); });
    EXPECT_TRUE(command.replies.empty());

    // The closed window's picker answers late, and no reply reaches the page that has gone.
    engine.open_pickers[0](Json("/tmp"));
    EXPECT_TRUE(picked.replies.empty());
    // A new settings window picks again at once; the old picker's late answer did not count for it.
    auto reopened = open("settings");
    auto again = window(reopened, "pick-folder");
    // The reopened window's request reaches the engine as a second picker instead of being
    // answered as cancelled.
    EXPECT_TRUE(again.replies.empty());
    EXPECT_EQ(engine.open_pickers.size(), 2u);
}

TEST_F(PageSessionTest, TheLauncherPagesFirstItemsAreLoggedOnce)
{
    auto log = app.dir / "debug.log";
    // Sends the debug log to the fixture's directory, where count_lines reads it.
    enable_debug_log(log);
    auto settings = open("settings");
    auto main = open("main");
    Answers answers;
    auto get_apps = Json { { "kind", "invoke" }, { "command", "get_apps" }, { "args", "{\"limit\":10}" } };
    // A get_apps from a page other than main logs nothing.
    session.receive(settings, get_apps, into(answers));
    run_ui_until([&] { return answers.replies.size() == 1; });
    ASSERT_TRUE(answers.replies[0]) << answers.replies[0].error();
    auto count_lines = [&] {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        auto content = text.str();
        std::size_t count = 0;
        // Counts each occurrence, searching again from one past the last match.
        for (auto at = content.find("page: main has its first items"); at != std::string::npos;
             at = content.find("page: main has its first items", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(count_lines(), 0u);
    // Two calls from main, and still only one line is expected.
    session.receive(main, get_apps, into(answers));
    session.receive(main, get_apps, into(answers));
    run_ui_until([&] { return answers.replies.size() == 3; });
    EXPECT_EQ(count_lines(), 1u);
}

} // namespace
} // namespace quill::host
