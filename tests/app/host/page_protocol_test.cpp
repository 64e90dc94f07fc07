/*
 * Tests the host's side of the page protocol. One test reads the WindowOp union from
 * ui/src/backend.ts and requires kWindowOps to spell the same names in the same order. Others
 * check parse_page_message on each message kind and its refusal texts, the rules for the page's
 * origin and addresses, and that dispatch_script output stays ASCII. The last two drive PageHost
 * with recording sinks. Events reach every page, a window's end is announced only when its last
 * page closes, and a command with a valid name runs on a TaskRunner worker while a bad name is
 * refused before invoke returns.
 */
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/host/page_host.h"
#include "app/host/page_protocol.h"

namespace quill::host {
namespace {

// The page spells the window operations in its one module that talks to the host; both sides must
// know the same names, in the same order.
TEST(PageProtocol, WindowOperationsAreThoseThePageSpells)
{
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    std::ifstream file(std::string(source) + "/ui/src/backend.ts");
    ASSERT_TRUE(file) << "ui/src/backend.ts not found";
    std::stringstream text;
    text << file.rdbuf();
    std::smatch declaration;
    auto code = text.str();
    // Captures the text between `=` and the first `;` of `type WindowOp = ...`, that is, the union
    // of string literals.
    ASSERT_TRUE(std::regex_search(code, declaration, std::regex(R"(type WindowOp\s*=([^;]*);)")));
    std::vector<std::string> page_names;
    auto union_text = declaration[1].str();
    // Matches each double-quoted literal in the union, captured without its quotes, in source
    // order; the comparison below checks that order too.
    std::regex quoted(R"("([^"]*)\")");
    for (std::sregex_iterator it(union_text.begin(), union_text.end(), quoted), end; it != end; ++it)
        page_names.push_back((*it)[1].str());

    std::vector<std::string> host_names;
    for (const auto& [op, name] : kWindowOps)
        host_names.emplace_back(name);
    EXPECT_EQ(page_names, host_names);
}

TEST(PageProtocol, ReadsTheNativeTransportsMessages)
{
    // args travel as JSON text. An invoke keeps that text as it is for the command, while an
    // emit's payload is parsed, so "[1]" becomes an array.
    auto invoke = parse_page_message(Json { { "kind", "invoke" }, { "command", "get_apps" }, { "args", "{\"q\":1}" } });
    ASSERT_TRUE(invoke);
    EXPECT_EQ(std::get<InvokeCall>(*invoke).command, "get_apps");
    EXPECT_EQ(std::get<InvokeCall>(*invoke).arguments, "{\"q\":1}");

    auto emit = parse_page_message(Json { { "kind", "emit" }, { "event", "settings-changed" }, { "payload", "[1]" } });
    ASSERT_TRUE(emit);
    EXPECT_EQ(std::get<EmitCall>(*emit).payload, Json::array({ 1 }));

    // A window call whose args are not JSON is still accepted, and its args read as null.
    auto window = parse_page_message(Json { { "kind", "window" }, { "op", "pick-folder" }, { "args", "not json" } });
    ASSERT_TRUE(window);
    EXPECT_EQ(std::get<WindowCall>(*window).op, WindowOp::PickFolder);
    EXPECT_TRUE(std::get<WindowCall>(*window).args.is_null());

    struct Refused {
        Json message;
        std::string error;
    };
    // An event name with a space is refused, and so is an empty one, as well as a window op the
    // protocol does not have.
    for (const auto& [message, error] : std::vector<Refused> {
             { Json::array(), "a message is an object with a kind" },
             { Json { { "kind", "teleport" } }, "unknown message kind" },
             { Json { { "kind", "emit" }, { "event", "Launcher Show" } }, "an event needs a plain name" },
             { Json { { "kind", "emit" }, { "event", "" } }, "an event needs a plain name" },
             { Json { { "kind", "window" }, { "op", "close" } }, "no such window operation" },
         }) {
        auto parsed = parse_page_message(message);
        ASSERT_FALSE(parsed) << message.dump();
        EXPECT_EQ(parsed.error(), error);
    }
}

TEST(PageProtocol, PageOriginAndAddresses)
{
    // Only the exact host followed by a path counts; a longer host name, a missing path, or
    // another scheme is refused.
    EXPECT_TRUE(is_page_origin("app://quillmere/index.html"));
    EXPECT_FALSE(is_page_origin("app://quillmere.evil/index.html"));
    EXPECT_FALSE(is_page_origin("app://quillmere"));
    EXPECT_FALSE(is_page_origin("https://example.org/"));
    // Relative paths are put under the page's origin; an address naming another origin or scheme
    // yields the empty string.
    EXPECT_EQ(page_address("index.html?view=settings"), "app://quillmere/index.html?view=settings");
    EXPECT_EQ(page_address("/"), "app://quillmere/");
    EXPECT_EQ(page_address("https://example.org/"), "");
    EXPECT_EQ(page_address("//example.org/x"), "");
    EXPECT_EQ(page_address("javascript:alert(1)"), "");
}

TEST(PageProtocol, MessagesToPagesAreAsciiScript)
{
    // U+2028 is the bytes E2 80 A8 in UTF-8, so a raw one would leave a 0x80 byte; the find checks
    // that neither that byte nor a newline reaches the script.
    auto script = dispatch_script(event_message("navigate", "設定\u2028"));
    EXPECT_EQ(script.find_first_of("\x80\n"), std::string::npos) << script;
    // The `&&` guard makes the script do nothing on a page that has no host object.
    EXPECT_TRUE(script.starts_with("window.__quillHost&&window.__quillHost.dispatch({"));
}

struct RecordingPage {
    std::vector<Json> received;
    // The sink captures this, so the RecordingPage must outlive the host's use of the sink.
    PageHost::Sink sink()
    {
        return [this](const Json& message) { received.push_back(message); };
    }
};

TEST(PageHost, EventsReachEveryPageAndClosingTheLastPageOfAWindowIsAnnounced)
{
    testing::AppFixture app;
    TaskRunner runner(1);
    PageHost host(app.table, runner, *app.context);
    RecordingPage launcher;
    RecordingPage settings_one;
    RecordingPage settings_two;
    host.open_page("main", launcher.sink());
    auto first = host.open_page("settings", settings_one.sink());
    auto second = host.open_page("settings", settings_two.sink());
    // labels names each window once, even though settings has two pages.
    EXPECT_EQ(host.labels(), (std::vector<std::string> { "main", "settings" }));

    ASSERT_TRUE(host.emit("settings-changed", Json { { "theme", "dark" } }));
    // A name that is not plain is refused and reaches no page.
    EXPECT_FALSE(host.emit("not plain!", nullptr));
    for (auto* page : { &launcher, &settings_one, &settings_two }) {
        ASSERT_EQ(page->received.size(), 1U);
        EXPECT_EQ(page->received[0], event_message("settings-changed", Json { { "theme", "dark" } }));
    }

    EXPECT_TRUE(host.send_to("settings", focus_message()));
    EXPECT_FALSE(host.send_to("nowhere", focus_message()));
    EXPECT_EQ(launcher.received.size(), 1U);

    // Closing one of the two settings pages leaves the window open and sends nothing; closing the
    // second announces the window's end to the page that remains.
    host.close_page(first);
    EXPECT_EQ(launcher.received.size(), 1U) << "the window still has a page";
    EXPECT_TRUE(host.has_window("settings"));
    host.close_page(second);
    EXPECT_FALSE(host.has_window("settings"));
    ASSERT_EQ(launcher.received.size(), 2U);
    EXPECT_EQ(launcher.received[1], window_destroyed_message("settings"));
}

TEST(PageHost, CommandCallsRunOnTheWorkersAndBadNamesAnswerAtOnce)
{
    testing::AppFixture app;
    TaskRunner runner(1);
    PageHost host(app.table, runner, *app.context);

    std::promise<CommandReply> answered;
    // A valid command is answered from the worker, so the test waits on the promise.
    host.invoke("get_folders", "{}", [&answered](CommandReply reply) { answered.set_value(std::move(reply)); });
    auto reply = answered.get_future().get();
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(Json::parse(*reply), Json::array());

    // Unknown, malformed and empty names are answered inside invoke itself, so refused is already
    // set when it returns.
    for (const char* name : { "no_such_command", "get_apps(); x", "" }) {
        std::optional<CommandReply> refused;
        host.invoke(name, "{}", [&refused](CommandReply reply) { refused = std::move(reply); });
        ASSERT_TRUE(refused.has_value()) << name << " was not answered at once";
        ASSERT_FALSE(*refused) << name;
        EXPECT_EQ(refused->error(), unknown_command_text(name));
    }
}

} // namespace
} // namespace quill::host
