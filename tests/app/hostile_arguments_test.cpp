// Arguments no page would send, as an attacker or a broken caller sends them: every command answers
// an error that names the problem, and nothing is stored or opened.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/sqlite_handle.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

std::string deep_array(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

std::int64_t item_count(AppFixture& app)
{
    auto db = app.state->db.lock();
    auto query = db->prepare("SELECT COUNT(*) FROM apps");
    if (!query || !query->step().value_or(false))
        return -1;
    return query->read_integer(0).value_or(-1);
}

TEST(HostileArguments, DeeplyNestedArgumentsAreRefusedByEveryCommand)
{
    AppFixture app;
    // Under a member no command reads, and around the whole object; deep enough to overflow the
    // stack of a recursive parse or copy.
    const std::vector<std::string> texts {
        "{\"ignored\": " + deep_array(100'000) + ", \"appId\": \"x\"}",
        std::string(100'000, '[') + "{}",
        "{\"settings\": " + deep_array(129) + "}",
    };
    for (const char* command :
        { "get_apps", "update_settings", "register_files", "add_folder", "launch_app", "bulk_exclude_apps" }) {
        for (const auto& text : texts) {
            auto reply = app.call(command, text);
            ASSERT_FALSE(reply) << command;
            EXPECT_EQ(reply.error(),
                "invalid args for command `" + std::string(command) + "`: nested deeper than 128 levels");
        }
    }
    // Nesting within the bound is ordinary JSON: the command reads its own keys and ignores the rest.
    auto within = app.call("get_apps", "{\"limit\": 5, \"ignored\": " + deep_array(127) + "}");
    EXPECT_TRUE(within) << within.error();
}

TEST(HostileArguments, PathsWithANulCharacterAreRefusedNamingTheArgument)
{
    AppFixture app;
    auto readme = app.dir / "readme.txt";
    write_file(readme, "text");
    const std::string nul_path = readme.string() + std::string(1, '\0') + "/evil.txt";

    struct Case {
        std::string command;
        Json arguments;
        std::string key;
    };
    for (const Case& c : {
             Case { "register_files", { { "paths", { nul_path } } }, "paths" },
             Case { "register_items", { { "paths", { readme.string(), nul_path } }, { "itemType", "file" } }, "paths" },
             Case { "add_folder", { { "path", app.dir.path().string() + std::string(1, '\0') + "x" } }, "path" },
             Case { "open_folder_with", { { "folderPath", nul_path }, { "program", "explorer" } }, "folderPath" },
         }) {
        auto error = app.call_error(c.command, c.arguments);
        EXPECT_EQ(error,
            "invalid args `" + c.key + "` for command `" + c.command + "`: a path must not contain a NUL character");
    }
    EXPECT_EQ(item_count(app), 0);
    EXPECT_TRUE(app.call_json("get_folders", Json::object()).empty());
    EXPECT_TRUE(app.platform.calls().folders_opened_with.empty());
}

TEST(HostileArguments, AForeignDatabaseStopsStartUpAndIsLeftAsItWas)
{
    TempDir dir;
    auto paths = data_paths_in(dir.path());
    {
        auto foreign = catalogue::Database::open_or_create(paths.catalogue);
        ASSERT_TRUE(foreign);
        ASSERT_TRUE(foreign->execute_batch("CREATE TABLE ledger (amount INTEGER); INSERT INTO ledger VALUES (5);"));
    }
    const std::string before = read_file(paths.catalogue);
    FakePlatform platform;
    auto prepared = prepare_data_dir(platform, paths);
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error(),
        "Failed to initialize database: launcher.db is not this program's catalogue (it holds `ledger`); it was "
        "left as it is");
    EXPECT_EQ(read_file(paths.catalogue), before);
}

} // namespace
} // namespace quill::testing
