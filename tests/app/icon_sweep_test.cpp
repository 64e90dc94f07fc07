// The icons folder holds the icons that items show: what killed writers and removed items leave
// behind goes, and nothing else ever does.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/row_mapping.h"
#include "support/finished_process.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

// Icons older than any scan still running in another process.
void make_old(const fs::path& file)
{
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

struct IconSweep : ::testing::Test {
    AppFixture app;
    fs::path menu = app.dir / "menu";

    void SetUp() override
    {
        for (const char* program : { "Paint/paint.exe", "Zip/zip.exe" }) {
            fs::create_directories((menu / program).parent_path());
            write_file(menu / program, "program");
            app.platform.icons[menu / program] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
        }
    }

    // Item icon file names by the program's file name.
    std::map<std::string, fs::path> icons()
    {
        std::map<std::string, fs::path> found;
        auto db = app.state->db.lock();
        auto query = db->prepare(std::string(catalogue::kSelectItemColumns));
        while (query && query->step().value_or(false)) {
            auto item = catalogue::read_item_row(*query).value();
            if (item.icon_cache_path)
                found[fs::path(item.exe_path).filename().string()] = *item.icon_cache_path;
        }
        return found;
    }
};

TEST_F(IconSweep, IconsOfRemovedItemsGoAndEverythingElseStays)
{
    auto folder = app.call_json("add_folder", { { "path", menu.string() } })["folder"]["id"];
    auto before = icons();
    ASSERT_EQ(before.size(), 2u);
    for (const auto& [name, icon] : before)
        make_old(icon);

    // Not ours to remove: other names, our name in a sub-folder, a link, and an orphan so young that
    // another process's scan may be about to commit its row.
    const auto dir = app.paths.icons_dir;
    const std::string orphan = "0b4f8c1e-2d3a-4e5f-8a9b-0c1d2e3f4a5b.png";
    const std::string young = "1b4f8c1e-2d3a-4e5f-8a9b-0c1d2e3f4a5b.png";
    for (const auto& name : { std::string("notes.txt"), std::string("ABCDEF00-2D3A-4E5F-8A9B-0C1D2E3F4A5B.png"),
             std::string("custom.png"), "sub/" + orphan, orphan, young }) {
        fs::create_directories((dir / name).parent_path());
        write_file(dir / name, "x");
        if (name != young)
            make_old(dir / name);
    }
#ifndef _WIN32
    fs::create_symlink(app.dir / "menu/Paint/paint.exe", dir / "2b4f8c1e-2d3a-4e5f-8a9b-0c1d2e3f4a5b.png");
#endif

    // A full rescan that no longer finds zip removes its item and its icon; paint keeps its icon.
    fs::remove(menu / "Zip/zip.exe");
    app.call_json("rescan_folder", { { "folderId", folder }, { "mode", "add_all_except_excluded" } });
    EXPECT_FALSE(fs::exists(before["zip.exe"]));
    EXPECT_TRUE(fs::exists(before["paint.exe"]));
    EXPECT_FALSE(fs::exists(dir / orphan)) << "left by a scan killed before its commit";
    for (const auto& name : { std::string("notes.txt"), std::string("ABCDEF00-2D3A-4E5F-8A9B-0C1D2E3F4A5B.png"),
             std::string("custom.png"), "sub/" + orphan, young })
        EXPECT_TRUE(fs::exists(dir / name)) << name;
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(dir / "2b4f8c1e-2d3a-4e5f-8a9b-0c1d2e3f4a5b.png"));
    EXPECT_TRUE(fs::exists(menu / "Paint/paint.exe"));
#endif

    // Removing the folder removes the icons of its items.
    make_old(before["paint.exe"]);
    app.call_json("remove_folder", { { "folderId", folder } });
    EXPECT_FALSE(fs::exists(before["paint.exe"]));
    EXPECT_TRUE(fs::exists(dir / young));
}

#ifndef _WIN32
// Icon writes killed half-way leave ".<id>.png.<pid>.<n>.tmp"; start-up removes those whose writer
// is gone, by the settings file's rule, and only those.
TEST_F(IconSweep, StartUpRemovesTheTemporariesOfKilledIconWrites)
{
    const std::string id = "0b4f8c1e-2d3a-4e5f-8a9b-0c1d2e3f4a5b";
    const std::string dead = std::to_string(pid_of_a_finished_process());
    const std::string alive = std::to_string(::getppid());
    const auto dir = app.paths.icons_dir;
    const std::vector<std::string> removed { "." + id + ".png." + dead + ".0.tmp",
        "." + id + ".png." + dead + ".9.tmp" };
    const std::vector<std::string> kept { "." + id + ".png." + alive + ".0.tmp", ".notes.txt." + dead + ".0.tmp",
        ".custom.png." + dead + ".0.tmp", "." + id + ".png." + dead + ".0.tmp.keep", id + ".png" };
    for (const auto& name : removed)
        write_file(dir / name, "partial");
    for (const auto& name : kept)
        write_file(dir / name, "other");

    ASSERT_TRUE(prepare_data_dir(app.platform, app.paths));
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}
#endif

} // namespace
} // namespace quill::testing
