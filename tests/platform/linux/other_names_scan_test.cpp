// Menu entries named in Japanese, scanned by the real Linux backend in a Japanese session, found by
// the English and program names people type for them, kept beside the catalogue in a file of their own.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "core/other_names/other_names_file.h"
#include "platform/linux/icon_theme.h"
#include "platform/linux/linux_platform.h"
#include "support/scoped_environment.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_file;
using testing::write_file_with_mode;

fs::path desktop_fixture(const std::string& name)
{
    return testing::source_tree_path("tests/fixtures/desktop") / name;
}

class OtherNamesScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : { "quill-fixture-tool", "quill-fixture-calculator" })
            write_file_with_mode(bin / program, "#!/bin/sh\nexit 0\n", testing::kExecutableMode);
        for (const char* entry : { "calculator.desktop", "terminal.desktop", "localized.desktop" })
            fs::copy_file(desktop_fixture(entry), menu / entry);
        // The icon theme is read once per process, from the data directories of its first use:
        // this machine's, not the empty ones below.
        static_cast<void>(linux_desktop::theme_icon_named("application-x-executable"));
        environment.set("PATH", bin.path().string() + ":/usr/bin:/bin")
            .set("XDG_DATA_DIRS", data_dirs.path().string())
            .set("XDG_DATA_HOME", (data_dirs / "home").string())
            .set("XDG_CURRENT_DESKTOP", std::nullopt)
            .set("LC_ALL", "ja_JP.UTF-8");
        start();
    }

    // As a start of the program: a new catalogue connection and nothing read yet.
    void start()
    {
        context.reset();
        state.reset();
        table = make_command_table();
        auto catalogue = prepare_data_dir(*platform, paths);
        ASSERT_TRUE(catalogue) << catalogue.error();
        state = make_app_state(paths, std::move(*catalogue), "Control");
        context = std::make_unique<AppContext>(*state, *platform, trigger_mode);
    }

    Json call(std::string_view name, const Json& arguments)
    {
        auto reply = table.run(*context, name, arguments);
        EXPECT_TRUE(reply) << name << ": " << reply.error();
        return reply ? Json::parse(*reply) : Json();
    }

    std::vector<std::string> found(const std::string& query)
    {
        std::vector<std::string> names;
        for (const auto& item : call("get_apps", { { "query", query }, { "limit", 10 } }))
            names.push_back(item["name"].get<std::string>());
        std::ranges::sort(names);
        return names;
    }

    TempDir bin;
    TempDir menu;
    TempDir data_dirs;
    TempDir data;
    ScopedEnvironment environment;
    std::unique_ptr<Platform> platform = make_linux_platform({});
    DataPaths paths = data_paths_in(data.path());
    TriggerMode trigger_mode;
    CommandTable table;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppContext> context;
};

TEST_F(OtherNamesScan, EntriesAreFoundByTheirUntranslatedGenericAndProgramNames)
{
    const auto added = call("add_folder", { { "path", menu.path().string() } });
    ASSERT_EQ(added["app_count"], 3);
    struct Case {
        const char* query;
        std::vector<std::string> names; // sorted
    };
    const std::vector<Case> cases {
        { "calc", { "電卓" } }, // the untranslated name, and generic name
        { "calculator", { "電卓" } }, { "関数電卓", { "電卓" } }, // the generic name for this session's language
        { "arithmetic", { "電卓" } }, // a keyword
        { "計算", { "電卓" } }, // a keyword for this session's language
        { "terminal", { "端末" } }, { "commandline", { "端末" } }, { "fixture tool", { "ツール（日本）" } },
        { "quill-fixture", { "ツール（日本）", "端末", "電卓" } }, // the programs' file names
        { "quill-fixture-calculator", { "電卓" } }, { "opens things", {} }, // a comment is no name
    };
    for (const auto& [query, names] : cases)
        EXPECT_EQ(found(query), names) << query;

    // A damaged file costs the other names until the next scan, nothing of the catalogue.
    const auto file = other_names::other_names_file(paths.data_dir);
    ASSERT_TRUE(fs::exists(file));
    write_file(file, "{\"version\":1}\n{\"id\":");
    start();
    EXPECT_EQ(found("calc"), std::vector<std::string> {});
    EXPECT_EQ(found("電卓"), std::vector<std::string> { "電卓" });
    EXPECT_EQ(found("端末"), std::vector<std::string> { "端末" });
    call("rescan_folder", { { "folderId", added["folder"]["id"] }, { "mode", "add_all_except_excluded" } });
    for (const auto& [query, names] : cases)
        EXPECT_EQ(found(query), names) << "after the rescan: " << query;
}

} // namespace
} // namespace quill
