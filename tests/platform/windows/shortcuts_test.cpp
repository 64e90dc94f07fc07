// clang-format off
#include <windows.h> // first: the headers below use its types
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>
// clang-format on

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/scan/candidates.h"
#include "core/text/path_text.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using Microsoft::WRL::ComPtr;
using windows_desktop::ComApartment;

// What a test link says beyond its target.
struct LinkSettings {
    // An empty arguments string or working folder leaves that property unset on the link, because
    // write_shortcut calls a setter only for a non-empty value; callers can give just the leading
    // fields, as { arguments } or { .arguments = ... } do.
    std::wstring arguments {};
    std::filesystem::path working_folder {};
    bool run_as_administrator {};
};

// Writes a shell link the way installers do, through the shell's own link object.
void write_shortcut(
    const std::filesystem::path& link_file, const std::filesystem::path& target, const LinkSettings& settings = {})
{
    // The apartment is declared before every COM pointer, so those pointers are released first
    // when the function returns, while COM is still initialized.
    ComApartment apartment;
    ComPtr<IShellLinkW> link;
    // An ASSERT here returns only from this helper, not from the test; the test goes on, and its
    // own checks on the link then fail.
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))));
    ASSERT_TRUE(SUCCEEDED(link->SetPath(target.wstring().c_str())));
    if (!settings.arguments.empty()) {
        ASSERT_TRUE(SUCCEEDED(link->SetArguments(settings.arguments.c_str())));
    }
    if (!settings.working_folder.empty()) {
        ASSERT_TRUE(SUCCEEDED(link->SetWorkingDirectory(settings.working_folder.c_str())));
    }
    if (settings.run_as_administrator) {
        ComPtr<IShellLinkDataList> data;
        DWORD flags = 0;
        // The run-as flag is ORed into the link's existing data flags, so the flags it already
        // carries stay set.
        ASSERT_TRUE(SUCCEEDED(link.As(&data)) && SUCCEEDED(data->GetFlags(&flags)));
        ASSERT_TRUE(SUCCEEDED(data->SetFlags(flags | SLDF_RUNAS_USER)));
    }
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(link.As(&file)));
    // The link exists on disk only after this save; everything before it changes the in-memory
    // object alone.
    ASSERT_TRUE(SUCCEEDED(file->Save(link_file.wstring().c_str(), TRUE)));
}

// Each test gets a fresh scratch folder holding a copy of the probe and a plain text document. The
// probe's folder name has a non-ASCII letter and parentheses, and its file has an upper-case
// ".EXE" extension.
class Shortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wine keeps a link's target in the ANSI code page (Windows keeps it in UTF-16 too), so
        // the target's name stays within it; the link's own name is free.
        program = scratch.path() / L"Tools \u00e9 (x86)" / L"App.EXE";
        std::filesystem::create_directories(program.parent_path());
        // The copy is a real executable image, so links to it count as links to an existing
        // program.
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
    // Unlike the target, the link's own name uses characters outside the ANSI code page.
    const auto link = scratch.path() / L"Mein Programm \u2013 \u65e5\u672c.lnk";
    write_shortcut(link, program);
    auto target = platform->resolve_shortcut(link);
    ASSERT_TRUE(target);
    // The display name is the link's file name without ".lnk", in UTF-8.
    EXPECT_EQ(target->display_name, "Mein Programm \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(path_from_text(target->program), program);
    EXPECT_EQ(path_from_text(target->opens), program); // the item opens the program, not the link
    EXPECT_EQ(target->identity, ""); // the program alone tells two shortcuts apart
}

TEST_F(Shortcuts, ALinkIsAlsoNamedByItsProgramsFileNameAndVersionResource)
{
    // A real image with a version resource under the name people type for it.
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    // The assert ends the test before a path could be built from a null pointer.
    ASSERT_NE(source, nullptr) << "QUILL_SOURCE_DIR is not set";
    const auto calc = scratch.path() / L"calc.exe";
    std::filesystem::copy_file(std::filesystem::path(source) / "tests/fixtures/pe/versions.exe", calc);
    // The literal is split so that the hex escape does not run into the following 'f', which is
    // also a hex digit.
    const std::string description = "Pr\xC3\xBC"
                                    "fwerkzeug \xF0\x9F\x94\xA7";
    struct Case {
        std::wstring link;
        LinkSettings settings;
        std::vector<std::string> other_names;
    };
    // Each list gives the other names in a fixed order and leaves out the one that equals the
    // link's own name (the calc and Messwerkzeug cases); the Rechner case shows that arguments do
    // not change the names.
    const Case cases[] = {
        { L"\u96fb\u5353.lnk", {}, { "calc", description, "Messwerkzeug" } },
        { L"Rechner.lnk", { .arguments = L"--scientific" }, { "calc", description, "Messwerkzeug" } },
        { L"calc.lnk", {}, { description, "Messwerkzeug" } }, // never the name it is listed under
        { L"Messwerkzeug.lnk", {}, { "calc", description } },
    };
    for (const auto& [name, settings, other_names] : cases) {
        const auto link = scratch.path() / name;
        write_shortcut(link, calc, settings);
        const auto target = platform->resolve_shortcut(link);
        ASSERT_TRUE(target) << link;
        EXPECT_EQ(target->other_names, other_names) << link;
        // What a scan stores for the item.
        const auto candidates = scan::find_candidates(*platform, { link });
        ASSERT_EQ(candidates.size(), 1U) << link;
        EXPECT_EQ(candidates[0].other_names, other_names) << link;
    }
}

TEST_F(Shortcuts, LinksToAnythingButAnExistingProgramResolveToNothing)
{
    const auto to_document = scratch.path() / L"Notes.lnk";
    write_shortcut(to_document, document);
    const auto to_folder = scratch.path() / L"Folder.lnk";
    write_shortcut(to_folder, scratch.path());
    const auto to_removed = scratch.path() / L"Removed.lnk";
    const auto removed = scratch.path() / L"removed.exe";
    // The target exists while the link is written and is removed afterwards, so this case tests
    // only a target that has gone away.
    std::filesystem::copy_file(probe_program(), removed);
    write_shortcut(to_removed, removed);
    std::filesystem::remove(removed);
    const auto not_a_link = scratch.path() / L"Fake.lnk";
    // The file has the link extension but is not a shell link.
    write_bytes(not_a_link, "not a shell link");

    // The last path never existed, so resolving must handle a file that cannot be opened at all.
    for (const auto& link : { to_document, to_folder, to_removed, not_a_link, scratch.path() / L"missing.lnk" })
        EXPECT_FALSE(platform->resolve_shortcut(link)) << link;
}

TEST_F(Shortcuts, ClassifiesByExtensionWithoutRegardToCaseAndOnlyExistingFiles)
{
    // The upper-case ".LNK" here and the program's ".EXE" test that case is ignored; the missing
    // .exe and the folder test that only existing files get a role.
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

// A web app's or a browser profile's link starts a shared program with arguments of its own: the
// item opens the link. (A link that asks for administrator rights does too; Wine's link object does
// not keep that flag, so it is not written here.)
TEST_F(Shortcuts, ALinkThatPassesArgumentsOpensItself)
{
    // The arguments hold embedded quotes and a space, and the identity below must keep them
    // exactly as written.
    const std::wstring arguments = L"--profile-directory=\"Profile 1\" --app-id=abc";
    const auto web_app = scratch.path() / L"Web App.lnk";
    // The settings are given by position: first the arguments, then the working folder.
    write_shortcut(web_app, program, { arguments, scratch.path() });
    const auto plain = scratch.path() / L"Plain.lnk";
    write_shortcut(plain, program, { L"  ", scratch.path() }); // blank arguments and a folder: plain

    const auto program_text = path_text(program);
    const struct {
        std::filesystem::path link;
        std::filesystem::path opens;
        std::string identity;
    } cases[] = {
        { web_app, web_app, program_text + "\n--profile-directory=\"Profile 1\" --app-id=abc" },
        { plain, program, "" },
    };
    for (const auto& [link, opens, identity] : cases) {
        // Labels every failure inside this loop with the link it came from.
        SCOPED_TRACE(path_text(link));
        auto target = platform->resolve_shortcut(link);
        ASSERT_TRUE(target);
        EXPECT_EQ(path_from_text(target->program), program);
        EXPECT_EQ(path_from_text(target->opens), opens);
        EXPECT_EQ(target->identity, identity);
    }
}

TEST_F(Shortcuts, AScanKeepsLinksWithArgumentsAsItemsAndFoldsPlainLinksIntoTheirProgram)
{
    std::vector<std::filesystem::path> files;
    // Two plain links to the same program, and the program file added last, all fold into one item
    // whose file is the program.
    for (const auto* name : { L"App.lnk", L"App (copy).lnk" }) {
        files.push_back(scratch.path() / name);
        write_shortcut(files.back(), program);
    }
    // The two Mail links pass the same arguments to the same program, so only the first one,
    // Mail.lnk, stays an item; the expected list keeps the order of first appearance.
    for (const auto& [name, arguments] : { std::pair { L"Mail.lnk", L"--app-id=mail" },
             { L"Mail (all users).lnk", L"--app-id=mail" }, { L"Calendar.lnk", L"--app-id=calendar" } }) {
        files.push_back(scratch.path() / name);
        write_shortcut(files.back(), program, { arguments });
    }
    files.push_back(program);

    std::vector<std::pair<std::string, std::filesystem::path>> found;
    for (const auto& candidate : scan::find_candidates(*platform, files))
        found.emplace_back(candidate.name, candidate.file);
    EXPECT_EQ(found,
        (std::vector<std::pair<std::string, std::filesystem::path>> { { "App", program },
            { "Mail", scratch.path() / L"Mail.lnk" }, { "Calendar", scratch.path() / L"Calendar.lnk" } }));
}

// Opened, and elevated (which Wine runs unelevated), the link starts its program with its
// arguments in its working folder.
TEST_F(Shortcuts, ALinkWithArgumentsStartsItsProgramWithThemInItsFolder)
{
    const auto working_folder = scratch.path() / L"work here";
    std::filesystem::create_directories(working_folder);
    const auto link = scratch.path() / L"Probe.lnk";
    // The probe's --where mode reports its current folder and then the arguments that follow: the
    // quoted pair arrives as one argument, and ';' splits nothing.
    write_shortcut(link, program, { L"--where \"two words\" x;y", working_folder });
    // The probe writes its report beside the program it runs as, not beside the link.
    const auto report = program.parent_path() / L"report.txt";
    const std::string expected = path_text(working_folder) + "\ntwo words\nx;y\n";

    // Removing the report before each launch keeps wait_for_file from reading the previous run's
    // text.
    std::filesystem::remove(report);
    auto opened = platform->open_with_default_handler(link);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(wait_for_file(report), expected);

    std::filesystem::remove(report);
    auto elevated = platform->run_elevated(link, {});
    ASSERT_TRUE(elevated) << elevated.error();
    EXPECT_EQ(wait_for_file(report), expected);
}

TEST(StartMenu, ProgramsFoldersUnderProgramDataAndAppData)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    const auto all_users = scratch.path() / L"all" / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs";
    std::filesystem::create_directories(all_users);
    // The test changes the process environment that later tests share, so both values are saved
    // first to be restored at the end.
    wchar_t saved_program_data[MAX_PATH] = {};
    wchar_t saved_app_data[MAX_PATH] = {};
    GetEnvironmentVariableW(L"ProgramData", saved_program_data, MAX_PATH);
    GetEnvironmentVariableW(L"APPDATA", saved_app_data, MAX_PATH);

    SetEnvironmentVariableW(L"ProgramData", (scratch.path() / L"all").c_str());
    SetEnvironmentVariableW(L"APPDATA", (scratch.path() / L"user").c_str()); // has no Start Menu
    auto paths = platform->start_menu_paths();
    EXPECT_EQ(paths.all_users, path_text(all_users));
    // current_user is empty because the folder APPDATA points to has no Start Menu folder under
    // it.
    EXPECT_EQ(paths.current_user, std::nullopt);

    // With APPDATA unset entirely, the result is still no current-user folder.
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    EXPECT_EQ(platform->start_menu_paths().current_user, std::nullopt);

    // Only EXPECT checks come before this point, so the restore always runs.
    SetEnvironmentVariableW(L"ProgramData", saved_program_data);
    SetEnvironmentVariableW(L"APPDATA", saved_app_data);
}

} // namespace
} // namespace quill::testing
