/*
 * Starts real programs through the launcher's command table and platform back end, then checks
 * what actually ran from files the started programs write. RealLaunchTest builds a data folder,
 * app state and AppContext in SetUp, adds folder "f", and runs from inside a scratch work folder;
 * store adds catalogue items and call runs a named command. Launches return before the program has
 * run, so results are polled for with appears. Programs write a .part file and rename it, so a
 * reader never sees half a record. The remaining tests cover the process list, zombie children and
 * the error for a missing program.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "core/catalogue/statements.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/own_environment.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_executable;
using testing::write_file;

// Waits for a file that a started program writes; programs start asynchronously.
bool appears(const fs::path& file)
{
    // Polls every 10 ms for up to 500 rounds, about five seconds, then reports whether the file
    // exists at the end.
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

// The real back end on the real desktop backend, run from inside a scratch folder so that a
// command smuggled in by a file name would leave its canary there.
class RealLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous working directory is saved so that TearDown can put it back, since every
        // test here runs from dir_/work.
        previous_dir_ = fs::current_path();
        fs::create_directories(dir_ / "work");
        fs::current_path(dir_ / "work");
        // A fatal failure here skips the test body, so state_ and context_ are never used unset.
        auto catalogue = prepare_data_dir(*platform_, paths_);
        ASSERT_TRUE(catalogue) << catalogue.error();
        state_ = make_app_state(paths_, std::move(*catalogue), "Control");
        context_ = std::make_unique<AppContext>(*state_, *platform_, trigger_mode_);
        // Each item that store writes refers to this folder id.
        ASSERT_TRUE(catalogue::insert_folder(*state_->db.lock(), Folder { "f", "/opt", 1, std::nullopt }));
    }

    void TearDown() override { fs::current_path(previous_dir_); }

    void store(const std::string& id, const std::string& exe_path, const std::string& type = "app")
    {
        // The id doubles as the display name, and item_type defaults to app.
        AppRecord record;
        record.id = id;
        record.name = id;
        record.exe_path = exe_path;
        record.folder_id = "f";
        record.item_type = type;
        ASSERT_TRUE(catalogue::insert_item(*state_->db.lock(), record));
    }

    CommandReply call(std::string_view name, const Json& args) { return table_.run(*context_, name, args); }

    // Every file anywhere under the scratch folder whose name says a second command ran.
    std::vector<fs::path> canaries()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            // Each hostile name that would run a second command makes it create a file starting
            // with CANARY, so any match anywhere under dir_ means a name reached a shell as code.
            if (entry.path().filename().string().starts_with("CANARY"))
                found.push_back(entry.path());
        }
        return found;
    }

    TempDir dir_;
    fs::path previous_dir_;
    std::unique_ptr<Platform> platform_ = make_linux_platform("/nonexistent/quillmere");
    DataPaths paths_ = data_paths_in(dir_ / "data");
    std::unique_ptr<AppState> state_;
    TriggerMode trigger_mode_;
    std::unique_ptr<AppContext> context_;
    CommandTable table_ = make_command_table();
};

// The names carry shell operators, substitutions, percent syntax, quotes and a newline.
const std::vector<std::string> kHostileNames {
    "a&b",
    "a;touch CANARY-semicolon;b",
    "x|touch CANARY-pipe",
    "$(touch CANARY-subst)",
    "`touch CANARY-backquote`",
    "%PATH%^x",
    "q'uo\"te",
    "with space",
    "line\ntouch CANARY-newline",
};

TEST_F(RealLaunchTest, HostilePathsRunExactlyThatProgramAndNothingElse)
{
    fs::create_directories(dir_ / "apps");
    for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
        // Each program records the path it was started as; the record appears whole, by a rename.
        auto program = dir_ / "apps" / (kHostileNames[i] + ".sh");
        auto record = (dir_ / ("ran-" + std::to_string(i))).string();
        // $0 is the path the program was started as, so the record shows whether the whole path
        // arrived unchanged as one argument.
        write_executable(program,
            "#!/bin/sh\nprintf '%s' \"$0\" > \"" + record + ".part\" && mv \"" + record + ".part\" \"" + record
                + "\"\n");
        auto id = "item" + std::to_string(i);
        store(id, program.string());
        auto launched = call("launch_app", { { "appId", id } });
        ASSERT_TRUE(launched) << launched.error();
        // Each launch is awaited before the next one, so record i comes from program i.
        ASSERT_TRUE(appears(dir_ / ("ran-" + std::to_string(i)))) << program;
        EXPECT_EQ(read_file(dir_ / ("ran-" + std::to_string(i))), program.string());
    }
    // This is checked after all launches, so a stray command from any of them fails here.
    EXPECT_EQ(canaries(), std::vector<fs::path> {});
}

TEST_F(RealLaunchTest, DesktopEntriesWithHostileNamesStartTheirOwnCommand)
{
    fs::create_directories(dir_ / "entries");
    auto program = dir_ / "record.sh";
    write_executable(program, "#!/bin/sh\necho started > \"" + (dir_ / "ran-entry").string() + "\"\n");
    // The hostile text is in the entry's file name and not its Exec line, so only the way the
    // entry path is passed is under test.
    auto entry = dir_ / "entries" / "a;touch CANARY-entry;$(touch CANARY-e2).desktop";
    write_file(entry, "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + program.string() + "\n");
    store("entry", entry.string());
    auto launched = call("launch_app", { { "appId", "entry" } });
    ASSERT_TRUE(launched) << launched.error();
    ASSERT_TRUE(appears(dir_ / "ran-entry"));
    EXPECT_EQ(canaries(), std::vector<fs::path> {});
}

TEST_F(RealLaunchTest, ProgramsGetTheEnvironmentTheLauncherWasStartedWith)
{
    // What the launcher sets for its own libraries stays its own; the rest of its environment is
    // the programs' too.
    linux_desktop::set_own_environment();
    ASSERT_STREQ(std::getenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR"), "1");
    ASSERT_STREQ(std::getenv("JSC_useJIT"), "false");
    ::setenv("QUILL_SESSION_MARK", "kept", 1);
    // The recorder prints each variable with an "unset" default. Expecting "unset unset kept"
    // means the two variables that set_own_environment puts into the launcher must not reach the
    // programs, while QUILL_SESSION_MARK must.
    auto record = [&](const std::string& name) {
        auto program = dir_ / (name + ".sh");
        write_executable(program,
            "#!/bin/sh\nprintf '%s %s %s' \"${WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR-unset}\" \"${JSC_useJIT-unset}\" "
            "\"$QUILL_SESSION_MARK\" > \""
                + (dir_ / name).string() + ".part\" && mv \"" + (dir_ / name).string() + ".part\" \""
                + (dir_ / name).string() + "\"\n");
        return program;
    };
    store("program", record("program-env").string());
    auto entry = dir_ / "recorder.desktop";
    write_file(entry, "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + record("entry-env").string() + "\n");
    store("entry", entry.string());
    // A plain program item and a desktop entry item are both launched, so both launch paths are
    // held to the same environment.
    for (const char* id : { "program", "entry" }) {
        auto launched = call("launch_app", { { "appId", id } });
        ASSERT_TRUE(launched) << launched.error();
    }
    ::unsetenv("QUILL_SESSION_MARK");
    // The mark was removed before this wait, so the programs had to receive it when they were
    // launched.
    for (const char* name : { "program-env", "entry-env" }) {
        ASSERT_TRUE(appears(dir_ / name)) << name;
        EXPECT_EQ(read_file(dir_ / name), "unset unset kept") << name;
    }
}

TEST_F(RealLaunchTest, CommandItemsRunTheirLinesInTheTerminal)
{
    // The desktop's terminal, reduced to what the launcher relies on: "-e" and a command to run.
    fs::create_directories(dir_ / "bin");
    // The fake terminal exits with 9 unless its first argument is -e, then execs the rest, so the
    // command must arrive as -e followed by its words.
    write_executable(
        dir_ / "bin" / "x-terminal-emulator", "#!/bin/sh\n[ \"$1\" = -e ] || exit 9\nshift\nexec \"$@\"\n");
    const std::string old_path = std::getenv("PATH");
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + old_path).c_str(), 1);
    ::setenv("TMPDIR", dir_.path().c_str(), 1);

    auto out = (dir_ / "out").string();
    // The echo line is the only line that writes to out, and its arithmetic, 6 * 7, is expected to
    // produce 42.
    auto id = table_.run(*context_, "register_command",
        { { "name", "n" }, { "cmd", "REM skip\necho \"$((6 * 7))\" > '" + out + "'\n:: skip" }, { "admin", false },
            { "keepOpen", false } });
    ASSERT_TRUE(id) << id.error();
    // register_command replies with the new id as JSON text, which is parsed back into the appId
    // argument.
    auto launched = call("launch_command", { { "appId", Json::parse(*id) } });
    ::setenv("PATH", old_path.c_str(), 1);
    ::unsetenv("TMPDIR");
    ASSERT_TRUE(launched) << launched.error();
    ASSERT_TRUE(appears(out));
    // The shell can create out before echo writes into it, so the content is polled for as well.
    for (int i = 0; i < 100 && read_file(out).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file(out), "42\n");

    // The script goes under TMPDIR, which points at dir_. Exactly one tarnwick_cmd_ file with a
    // .sh extension must exist, readable and writable only by its owner.
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        if (entry.path().filename().string().starts_with("tarnwick_cmd_"))
            scripts.push_back(entry.path());
    }
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].extension(), ".sh");
    EXPECT_EQ(fs::status(scripts[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(LinuxProcesses, ListsRunningProgramsByFileName)
{
    auto platform = make_linux_platform("/nonexistent/quillmere");
    auto processes = platform->running_processes();
    ASSERT_TRUE(processes);
    // The test process must appear in the list, matched by pid and by the file name of
    // /proc/self/exe.
    auto self = std::find_if(processes->begin(), processes->end(),
        [](const ProcessEntry& process) { return process.pid == static_cast<std::uint32_t>(::getpid()); });
    ASSERT_NE(self, processes->end());
    EXPECT_EQ(self->executable_name, fs::read_symlink("/proc/self/exe").filename().string());
    // Without a display there is no window to raise, and that is not an error.
    platform->bring_to_front(self->pid);
}

TEST(LinuxProcesses, AnEndedProgramNotYetCollectedIsNotRunning)
{
    // A child that has exited but that nobody waited for stays listed in /proc as a zombie; a
    // launch must not take it for a running copy and bring nothing forward instead of starting.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child names itself quillzombie and exits at once, and the parent does not wait, so it
    // stays listed as a zombie.
    if (child == 0) {
        ::prctl(PR_SET_NAME, "quillzombie");
        ::_exit(0);
    }
    auto stat_file = "/proc/" + std::to_string(child) + "/stat";
    // Polls the child's stat file every 2 ms for the Z state, which follows the parenthesised
    // name.
    for (int i = 0; i < 500 && read_file(stat_file).find(") Z ") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_NE(read_file(stat_file).find("(quillzombie) Z "), std::string::npos) << read_file(stat_file);

    // The list is taken while the zombie exists, and only after that is the child reaped.
    auto processes = make_linux_platform("/nonexistent/quillmere")->running_processes();
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(processes);
    for (const auto& process : *processes)
        EXPECT_NE(process.pid, static_cast<std::uint32_t>(child)) << process.executable_name;
}

TEST(LinuxLaunching, MissingProgramsReportTheSystemsReason)
{
    auto platform = make_linux_platform("/nonexistent/quillmere");
    // The error must name the program, so the message shows which start failed.
    auto opened = platform->open_folder_with("quill-no-such-program", "/tmp");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("quill-no-such-program"), std::string::npos) << opened.error();
}

} // namespace
} // namespace quill
