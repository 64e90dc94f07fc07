// The catalogue filled from a scratch /usr-like tree by the real Linux backend: names, one item per
// program, menu entries overridden by the user's, the folders offered as the application menu, and
// the icons of programs found as binaries.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "platform/linux/icon_theme.h"
#include "platform/linux/linux_platform.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_file;
using testing::write_file_with_mode;

// Creates the parent folders first, overwrites any earlier copy, and sets the mode last so the
// given mode wins over whatever bits the copy left.
void copy_with_mode(const fs::path& from, const fs::path& to, fs::perms mode)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, mode);
}

// Each entry gets the group header and Type=Application here, so a body only needs to supply the
// keys that differ, such as Name, Exec, Icon or Hidden.
void write_entry(const fs::path& file, const std::string& body)
{
    fs::create_directories(file.parent_path());
    write_file(file, "[Desktop Entry]\nType=Application\n" + body);
}

// root/usr/bin: programs; root/usr/lib: shared libraries with an execute bit; root/share: the
// system's menu entries (the only folder of $XDG_DATA_DIRS); home: the user's data folder with
// entries overriding two system ones.
class LinuxCatalogue : public ::testing::Test {
protected:
    // Builds the whole scratch tree before the environment points at it and before the catalogue
    // is opened, so the first catalogue already sees the scratch data directories.
    void SetUp() override
    {
        bin = root / "usr/bin";
        menu = root / "share/applications";
        user_menu = home / ".local/share/applications";
        for (const char* name : { "tool", "browser", "editor", "gvim", "setup-wizard", "viewer.basic" })
            copy_with_mode("/bin/true", bin / name, testing::kExecutableMode);
        // The link target is relative, so it resolves to the editor beside it in bin and not to
        // any editor on this machine.
        fs::create_symlink("editor", bin / "editor.real-name"); // a second name: a program of its own
        fs::create_symlink("viewer.basic", bin / "viewer"); // the name people type for viewer.basic
        // Both this script and notes.txt carry the execute bit, so only the shebang line tells the
        // program from the text file.
        write_file_with_mode(bin / "report.py", "#!/usr/bin/env python3\nprint('report')\n", testing::kExecutableMode);
        write_file_with_mode(bin / "notes.txt", "not a program\n", testing::kExecutableMode);
        // canonical follows the system's symlinks, so the real library bytes are copied and not a
        // link; zplugin and the copy in bin give the same library a name without ".so" and a place
        // among the programs.
        copy_with_mode(
            fs::canonical("/usr/lib/x86_64-linux-gnu/libc.so.6"), root / "usr/lib/libc.so.6", testing::kExecutableMode);
        copy_with_mode(
            fs::canonical("/usr/lib/x86_64-linux-gnu/libz.so.1"), root / "usr/lib/zplugin", testing::kExecutableMode);
        copy_with_mode(
            fs::canonical("/usr/lib/x86_64-linux-gnu/libz.so.1"), bin / "libz.so.1", testing::kExecutableMode);

        write_entry(menu / "browser.desktop",
            "Name=Web Browser\nExec=" + (bin / "browser").string() + " %U\nIcon=" + kEntryIcon + "\n");
        // The bare name resolves through PATH, which puts the scratch bin first, so this entry
        // stands for the editor copied above.
        write_entry(menu / "editor.desktop", "Name=Editor\nExec=editor %F\n"); // found on PATH
        write_entry(menu / "report.desktop", "Name=Report\nExec=python3 " + (bin / "report.py").string() + "\n");
        write_entry(menu / "overridden.desktop", "Name=System Version\nExec=tool --system\n");
        write_entry(menu / "hidden-by-user.desktop", "Name=Hidden By User\nExec=tool --hidden\n");
        // Same file names as two system entries: the user's copy replaces one, and Hidden=true in
        // the other removes it from the catalogue.
        write_entry(user_menu / "overridden.desktop", "Name=User Version\nExec=tool --user\n");
        write_entry(user_menu / "hidden-by-user.desktop", "Name=Hidden By User\nExec=tool --hidden\nHidden=true\n");

        // The icon theme is read once per process, from the data directories of its first use:
        // this machine's, not the scratch ones below.
        static_cast<void>(linux_desktop::theme_icon_named("application-x-executable"));
        // PATH keeps the system folders after bin so that names such as python3 in Exec lines
        // still resolve; clearing XDG_CURRENT_DESKTOP and fixing LC_ALL to C keep the results
        // independent of this machine's desktop and locale.
        environment.set("PATH", bin.string() + ":/usr/bin:/bin")
            .set("HOME", home.path().string())
            .set("XDG_DATA_HOME", (home / ".local/share").string())
            .set("XDG_DATA_DIRS", (root / "share").string())
            .set("XDG_CONFIG_HOME", (home / ".config").string())
            .set("XDG_CURRENT_DESKTOP", std::nullopt)
            .set("LC_ALL", "C");
        open_catalogue();
    }

    // Starts an empty catalogue in a fresh data folder; the context is reset before the state it
    // was built from, and the old data folder is deleted only once both are gone.
    void open_catalogue()
    {
        context.reset();
        state.reset();
        data = std::make_unique<TempDir>();
        paths = data_paths_in(data->path());
        auto catalogue = prepare_data_dir(*platform, paths);
        // On failure this ASSERT returns from open_catalogue early, leaving state and context
        // null.
        ASSERT_TRUE(catalogue) << catalogue.error();
        state = make_app_state(paths, std::move(*catalogue), "Control");
        context = std::make_unique<AppContext>(*state, *platform, trigger_mode);
    }

    // Failures are recorded without stopping the test, and a failed call yields a null Json so
    // that callers can still index into the result.
    Json call(std::string_view name, const Json& arguments = Json::object())
    {
        auto reply = table.run(*context, name, arguments);
        EXPECT_TRUE(reply) << name << ": " << reply.error();
        return reply ? Json::parse(*reply) : Json();
    }

    // Each catalogued application by name, with the path it opens.
    std::map<std::string, std::string> catalogue()
    {
        // emplace reports false when a name is already present, so an application listed twice
        // fails the test instead of silently overwriting its first path.
        std::map<std::string, std::string> items;
        for (const auto& item : call("get_items_by_type", { { "itemType", "app" } }))
            EXPECT_TRUE(items.emplace(item["name"].get<std::string>(), item["exe_path"].get<std::string>()).second)
                << "listed twice: " << item["name"];
        return items;
    }

    // Answers the app_count field of the reply: how many applications that folder added.
    std::size_t add_folder(const fs::path& folder)
    {
        return call("add_folder", { { "path", folder.string() } })["app_count"].get<std::size_t>();
    }

    // A file on this machine, not in the scratch tree; the icon test asserts that it exists before
    // relying on it.
    static inline const std::string kEntryIcon = "/usr/share/icons/hicolor/48x48/apps/chromium.png";

    TempDir root;
    TempDir home;
    fs::path bin;
    fs::path menu;
    fs::path user_menu;
    ScopedEnvironment environment;
    std::unique_ptr<Platform> platform = make_linux_platform({});
    std::unique_ptr<TempDir> data;
    DataPaths paths;
    TriggerMode trigger_mode;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppContext> context;
    CommandTable table = make_command_table();
};

TEST_F(LinuxCatalogue, OneScanNamesProgramsAsTheirUsersKnowThemAndListsEachOnce)
{
    // One scan of the whole root covers bin, lib and share together.
    add_folder(root.path());
    const std::map<std::string, std::string> expected {
        { "Web Browser", (menu / "browser.desktop").string() }, // the entry stands for /usr/bin/browser
        { "Editor", (menu / "editor.desktop").string() }, // and for /usr/bin/editor
        { "Report", (menu / "report.desktop").string() }, // started through an interpreter: its own item
        { "tool", (bin / "tool").string() },
        { "gvim", (bin / "gvim").string() },
        { "editor.real-name", (bin / "editor.real-name").string() },
        { "viewer", (bin / "viewer").string() },
        { "report.py", (bin / "report.py").string() },
    };
    // Not there: the shared libraries, the text file, the installer, and the two entries the user's
    // own folder overrides (one replaced, one hidden).
    EXPECT_EQ(catalogue(), expected);
}

TEST_F(LinuxCatalogue, AnEntryAndItsProgramAreOneItemAcrossFoldersWhicheverCameFirst)
{
    // Programs first, then entries: the entries for browser and editor find their programs already
    // stored, so the programs keep their own names.
    add_folder(bin);
    add_folder(menu);
    auto items = catalogue();
    EXPECT_EQ(items.count("browser"), 1u);
    EXPECT_EQ(items.count("Web Browser"), 0u) << "found again in another folder: not stored again";
    EXPECT_EQ(items.count("editor"), 1u);
    EXPECT_EQ(items.count("Editor"), 0u);
    // Report runs python3 rather than a program in bin, so no stored item stands for it and it is
    // added.
    EXPECT_EQ(items.count("Report"), 1u);

    // Starts again from an empty catalogue to scan the same two folders in the opposite order.
    open_catalogue();
    add_folder(menu);
    add_folder(bin);
    items = catalogue();
    EXPECT_EQ(items.count("Web Browser"), 1u);
    EXPECT_EQ(items.count("browser"), 0u);
    EXPECT_EQ(items.count("Editor"), 1u);
    EXPECT_EQ(items.count("editor"), 0u);

    // A full rescan replaces the folder's own items, so they do not count as twins of themselves.
    auto folders = call("get_folders");
    ASSERT_EQ(folders.size(), 2u);
    for (const auto& folder : folders)
        call("rescan_folder", { { "folderId", folder["id"] }, { "mode", "add_all_except_excluded" } });
    // The catalogue after rescanning both folders must equal the one before it, so nothing is lost
    // or renamed.
    EXPECT_EQ(catalogue(), items);
}

TEST_F(LinuxCatalogue, TheApplicationMenuIsEveryFolderOfTheDataDirectoriesWithUserEntriesFirst)
{
    TempDir local;
    write_entry(local / "applications/browser.desktop", "Name=Local Browser\nExec=browser\n");
    // The new folder comes first in XDG_DATA_DIRS, so its browser.desktop shadows the system entry
    // of the same name.
    environment.set("XDG_DATA_DIRS", local.path().string() + ":" + (root / "share").string());

    auto offered = call("get_startmenu_paths");
    // The first data directory's applications folder is the one offered, while the scan below
    // still reaches the entries of the later directories.
    EXPECT_EQ(offered["all_users"], (local / "applications").string());
    EXPECT_EQ(offered["current_user"], user_menu.string());

    // Three: Local Browser, Editor and Report; the overridden and hidden system entries give way
    // to the user's, and Report is not a program in bin.
    EXPECT_EQ(add_folder(offered["all_users"].get<std::string>()), 3u);
    // One: the user's hidden entry adds nothing, so only User Version counts.
    EXPECT_EQ(add_folder(offered["current_user"].get<std::string>()), 1u);
    const std::map<std::string, std::string> expected {
        { "Local Browser", (local / "applications/browser.desktop").string() },
        { "Editor", (menu / "editor.desktop").string() },
        { "Report", (menu / "report.desktop").string() },
        { "User Version", (user_menu / "overridden.desktop").string() },
    };
    EXPECT_EQ(catalogue(), expected);
}

TEST_F(LinuxCatalogue, ProgramFilesAreTheExecutablesThatAreNoLibraries)
{
    EXPECT_EQ(platform->classify_file(bin / "tool"), FileRole::Program);
    EXPECT_EQ(platform->classify_file(bin / "report.py"), FileRole::Program);
    // Executable and inside bin, yet still a library.
    EXPECT_EQ(platform->classify_file(bin / "libz.so.1"), FileRole::Other);
    EXPECT_EQ(platform->classify_file(root / "usr/lib/libc.so.6"), FileRole::Other) << "runs, but is a library";
    EXPECT_EQ(platform->classify_file(root / "usr/lib/zplugin"), FileRole::Other) << "no interpreter: a library";
    EXPECT_EQ(platform->classify_file(bin / "notes.txt"), FileRole::Other);
}

TEST_F(LinuxCatalogue, AProgramShowsTheIconOfItsEntryElseOfItsNameElseTheGenericOne)
{
    // The theme's icons come from this machine's data directories, read before the environment
    // changed in SetUp.
    ASSERT_TRUE(fs::exists(kEntryIcon));
    auto entry_icon = platform->program_icon(menu / "browser.desktop");
    auto browser_icon = platform->program_icon(bin / "browser");
    auto named_icon = platform->program_icon(bin / "gvim");
    auto tool_icon = platform->program_icon(bin / "tool");
    auto script_icon = platform->program_icon(bin / "report.py");
    ASSERT_TRUE(entry_icon && browser_icon && named_icon && tool_icon && script_icon);
    // The browser program shows the Icon of the entry that stands for it.
    EXPECT_EQ(browser_icon->pixels, entry_icon->pixels);
    EXPECT_NE(named_icon->pixels, tool_icon->pixels) << "hicolor has a gvim icon";
    EXPECT_NE(tool_icon->pixels, entry_icon->pixels);
    // A program with neither an entry nor a theme icon of its own name gets the generic program
    // icon, whether binary or script.
    EXPECT_EQ(script_icon->pixels, tool_icon->pixels) << "both the theme's icon for programs";

    // After a scan of bin, each stored application must have a cached icon.
    add_folder(bin);
    for (const auto& item : call("get_items_by_type", { { "itemType", "app" } }))
        EXPECT_FALSE(item["icon_cache_path"].is_null()) << item["name"];
}

} // namespace
} // namespace quill
