// clang-format off
#include <windows.h> // first: the headers below use its types
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using Microsoft::WRL::ComPtr;
using windows_desktop::ComApartment;

// Writes a shell link the way installers do, through the shell's own link object.
void write_shortcut(const std::filesystem::path& link_file, const std::filesystem::path& target)
{
    ComApartment apartment;
    ComPtr<IShellLinkW> link;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
        reinterpret_cast<void**>(link.GetAddressOf()))));
    ASSERT_TRUE(SUCCEEDED(link->SetPath(target.wstring().c_str())));
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf()))));
    ASSERT_TRUE(SUCCEEDED(file->Save(link_file.wstring().c_str(), TRUE)));
}

class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wine keeps a link's target in the ANSI code page (Windows keeps it in UTF-16 too), so
        // the target's name stays within it; the link's own name is free.
        program = scratch.path() / L"Tools \u00e9 (x86)" / L"App.EXE";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(probe_program(), program);
        document = scratch.path() / L"notes.txt";
        write_bytes(document, "text");
    }

    ScratchFolder scratch;
    std::filesystem::path program;
    std::filesystem::path document;
    std::unique_ptr<Platform> platform = make_windows_platform({});
};

TEST_F(Shortcuts, ALinkToAProgramResolvesToItUnderTheLinksName)
{
    const auto link = scratch.path() / L"Mein Programm \u2013 \u65e5\u672c.lnk";
    write_shortcut(link, program);
    auto target = platform->resolve_shortcut(link);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->display_name, "Mein Programm \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(path_from_text(target->program), program);
    EXPECT_EQ(path_from_text(target->opens), program); // the item opens the program, not the link
    EXPECT_EQ(target->identity, ""); // the program alone tells two shortcuts apart
}

TEST_F(Shortcuts, LinksToAnythingButAnExistingProgramResolveToNothing)
{
    const auto to_document = scratch.path() / L"Notes.lnk";
    write_shortcut(to_document, document);
    const auto to_folder = scratch.path() / L"Folder.lnk";
    write_shortcut(to_folder, scratch.path());
    const auto to_removed = scratch.path() / L"Removed.lnk";
    const auto removed = scratch.path() / L"removed.exe";
    std::filesystem::copy_file(probe_program(), removed);
    write_shortcut(to_removed, removed);
    std::filesystem::remove(removed);
    const auto not_a_link = scratch.path() / L"Fake.lnk";
    write_bytes(not_a_link, "not a shell link");

    for (const auto& link : { to_document, to_folder, to_removed, not_a_link, scratch.path() / L"missing.lnk" })
        EXPECT_FALSE(platform->resolve_shortcut(link)) << link;
}

TEST_F(Shortcuts, ClassifiesByExtensionWithoutRegardToCaseAndOnlyExistingFiles)
{
    const auto link = scratch.path() / L"App.LNK";
    write_shortcut(link, program);
    const struct {
        std::filesystem::path file;
        FileRole role;
    } cases[] = {
        { program, FileRole::Program },
        { link, FileRole::Shortcut },
        { document, FileRole::Other },
        { scratch.path() / L"missing.exe", FileRole::Other },
        { program.parent_path(), FileRole::Other },
    };
    for (const auto& [file, role] : cases)
        EXPECT_EQ(platform->classify_file(file), role) << file;
}

TEST(StartMenu, ProgramsFoldersUnderProgramDataAndAppData)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    const auto all_users = scratch.path() / L"all" / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs";
    std::filesystem::create_directories(all_users);
    wchar_t saved_program_data[MAX_PATH] = {};
    wchar_t saved_app_data[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramData", saved_program_data, MAX_PATH);
    GetEnvironmentVariableW(L"APPDATA", saved_app_data, MAX_PATH);

    SetEnvironmentVariableW(L"ProgramData", (scratch.path() / L"all").c_str());
    SetEnvironmentVariableW(L"APPDATA", (scratch.path() / L"user").c_str()); // has no Start Menu
    auto paths = platform->start_menu_paths();
    EXPECT_EQ(paths.all_users, path_text(all_users));
    EXPECT_EQ(paths.current_user, std::nullopt);

    SetEnvironmentVariableW(L"APPDATA", nullptr);
    EXPECT_EQ(platform->start_menu_paths().current_user, std::nullopt);

    SetEnvironmentVariableW(L"ProgramData", saved_program_data);
    SetEnvironmentVariableW(L"APPDATA", saved_app_data);
}

} // namespace
} // namespace quill::testing
