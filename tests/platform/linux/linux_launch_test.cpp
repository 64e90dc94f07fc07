// Launching as a Linux user expects it, through the real backend: the user's terminal found by
// each rule, entries that need a terminal, elevation through pkexec (a stand-in that behaves as
// pkexec does: its own arguments after a prompt), and the running-instance check against real
// windows on a private Xvfb display.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "core/catalogue/statements.h"
#include "core/launching/launch_commands.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/process_facts.h"
#include "platform/linux/terminal.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

extern char** environ;

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_executable;
using testing::write_file;

bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A terminal that records its own name and how it was asked, then runs the command after the
// syntax it was given ("-e", "-x", "--" or nothing).
std::string stand_in_terminal(const fs::path& record)
{
    return "#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$1\" >> '" + record.string()
        + "'\ncase \"$1\" in -e|-x|--) shift;; esac\n[ $# -gt 0 ] && exec \"$@\"\nexit 0\n";
}

// The programs of this machine, without any terminal, so that only the stand-ins are found.
class TerminalRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : { "sh", "basename", "printf", "cat", "env", "mv", "touch" }) {
            for (const char* dir : { "/usr/bin", "/bin" }) {
                if (fs::exists(fs::path(dir) / tool) && !fs::exists(system_tools / tool)) {
                    fs::create_symlink(fs::path(dir) / tool, system_tools / tool);
                    break;
                }
            }
        }
        environment.set("PATH", terminals.path().string() + ":" + system_tools.path().string())
            .set("TERMINAL", std::nullopt)
            .set("GSETTINGS_BACKEND", "memory")
            .set("XDG_CONFIG_HOME", (config / "config").string())
            .set("HOME", config.path().string())
            .set("TMPDIR", scratch.path().string());
    }

    fs::path add_terminal(const std::string& name)
    {
        auto file = terminals / name;
        write_executable(file, stand_in_terminal(record));
        return file;
    }

    Result<linux_desktop::Terminal> find() { return linux_desktop::find_terminal(std::getenv("PATH")); }

    TempDir terminals;
    TempDir system_tools;
    TempDir config;
    TempDir scratch;
    fs::path record = scratch / "terminal-record";
    ScopedEnvironment environment;
};

TEST_F(TerminalRules, EachRuleFindsItsTerminalWithItsOwnSyntax)
{
    using linux_desktop::Terminal;
    auto none = find();
    ASSERT_FALSE(none);
    for (const char* named : { "$TERMINAL", "xdg-terminal-exec", "default terminal", "x-terminal-emulator",
             "gnome-terminal", "konsole", "kitty", "xterm" })
        EXPECT_NE(none.error().find(named), std::string::npos) << named << " missing in: " << none.error();

    // Added from the last rule to the first: each new one wins over those before it.
    auto xterm = add_terminal("xterm");
    EXPECT_EQ(find(), (Terminal { xterm.string(), { "-e" } }));
    auto foot = add_terminal("foot");
    EXPECT_EQ(find(), (Terminal { foot.string(), {} })) << "earlier in the list";

    // Debian's alternative, which is also what the desktop's setting names by default here.
    auto alternative = add_terminal("x-terminal-emulator");
    EXPECT_EQ(find(), (Terminal { alternative.string(), { "-e" } }));

    // KDE's setting, read from kdeglobals.
    auto konsole = add_terminal("konsole");
    write_file(config / "config/kdeglobals", "[General]\nTerminalApplication=konsole --separate\n");
    fs::remove(alternative);
    EXPECT_EQ(find(), (Terminal { konsole.string(), { "-e" } }));

    auto exec_helper = add_terminal("xdg-terminal-exec");
    EXPECT_EQ(find(), (Terminal { exec_helper.string(), {} }));

    auto chosen = add_terminal("my-term");
    environment.set("TERMINAL", "my-term");
    EXPECT_EQ(find(), (Terminal { chosen.string(), { "-e" } }));
    environment.set("TERMINAL", "kitty");
    auto kitty = add_terminal("kitty");
    EXPECT_EQ(find(), (Terminal { kitty.string(), {} }));
    environment.set("TERMINAL", "no-such-terminal");
    EXPECT_EQ(find(), (Terminal { exec_helper.string(), {} })) << "a missing choice is passed over";
}

// The real back end on the real backend, from a command item and from an entry that needs a
// terminal, with the stand-in found by each rule.
class TerminalLaunches : public TerminalRules {
protected:
    void SetUp() override
    {
        TerminalRules::SetUp();
        auto catalogue = prepare_data_dir(*platform, paths);
        ASSERT_TRUE(catalogue) << catalogue.error();
        state = make_app_state(paths, std::move(*catalogue), "Control");
        context = std::make_unique<AppContext>(*state, *platform, trigger_mode);
        ASSERT_TRUE(catalogue::insert_folder(*state->db.lock(), Folder { "f", "/opt", 1, std::nullopt }));
    }

    CommandReply call(std::string_view name, const Json& args) { return table.run(*context, name, args); }

    void store(const std::string& id, const fs::path& path)
    {
        AppRecord record;
        record.id = id;
        record.name = id;
        record.exe_path = path.string();
        record.folder_id = "f";
        ASSERT_TRUE(catalogue::insert_item(*state->db.lock(), record));
    }

    std::int64_t launch_count(const std::string& id)
    {
        for (const auto& item : Json::parse(*table.run(*context, "get_items_by_type", { { "itemType", "app" } }))) {
            if (item["id"] == id)
                return item["launch_count"].get<std::int64_t>();
        }
        return -1;
    }

    std::unique_ptr<Platform> platform = make_linux_platform("/nonexistent/quillmere");
    TempDir data;
    DataPaths paths = data_paths_in(data.path());
    TriggerMode trigger_mode;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppContext> context;
    CommandTable table = make_command_table();
};

TEST_F(TerminalLaunches, CommandItemsAndTerminalEntriesRunInTheTerminalEachRuleFinds)
{
    auto out = scratch / "out";
    auto entry = scratch / "menu/console-tool.desktop";
    fs::create_directories(entry.parent_path());
    write_file(entry,
        "[Desktop Entry]\nType=Application\nName=Console Tool\nTerminal=true\nExec=sh -c \"echo entry >> '"
            + out.string() + "'\"\n");
    store("entry", entry);
    auto id = call("register_command",
        { { "name", "n" }, { "cmd", "echo command >> '" + out.string() + "'" }, { "admin", false },
            { "keepOpen", false } });
    ASSERT_TRUE(id) << id.error();

    struct Rule {
        std::string terminal;
        std::optional<std::string> chosen;
        std::string expected_record; // the terminal and the first word it was given, twice
    };
    const Rule rules[] = {
        { "xterm", std::nullopt, "xterm -e\nxterm -e\n" },
        { "wezterm", std::nullopt, "wezterm start\nwezterm start\n" },
        { "x-terminal-emulator", std::nullopt, "x-terminal-emulator -e\nx-terminal-emulator -e\n" },
        { "xdg-terminal-exec", std::nullopt, "xdg-terminal-exec sh\nxdg-terminal-exec /bin/sh\n" },
        { "my-term", "my-term", "my-term -e\nmy-term -e\n" },
    };
    // Each launch of the entry comes well after the last: these are no duplicate presses.
    auto next_launch = std::chrono::steady_clock::now();
    for (const auto& rule : rules) {
        next_launch += std::chrono::seconds(11);
        for (const auto& file : fs::directory_iterator(terminals.path()))
            fs::remove(file.path());
        fs::remove(out);
        fs::remove(record);
        environment.set("TERMINAL", rule.chosen);
        if (rule.terminal == "wezterm") {
            // "start --": the stand-in knows only one word of syntax, so teach it the second.
            write_executable(terminals / "wezterm",
                "#!/bin/sh\nprintf '%s %s\\n' wezterm \"$1\" >> '" + record.string()
                    + "'\nshift; shift\nexec \"$@\"\n");
        } else {
            add_terminal(rule.terminal);
        }
        auto launched = launching::launch_app(*context, "entry", next_launch);
        ASSERT_TRUE(launched) << rule.terminal << ": " << launched.error();
        ASSERT_TRUE(eventually([&] { return read_file(out) == "entry\n"; })) << rule.terminal;
        auto ran = call("launch_command", { { "appId", Json::parse(*id) } });
        ASSERT_TRUE(ran) << rule.terminal << ": " << ran.error();
        ASSERT_TRUE(eventually([&] { return read_file(out) == "entry\ncommand\n"; })) << rule.terminal;
        EXPECT_EQ(read_file(record), rule.expected_record) << rule.terminal;
    }
}

TEST_F(TerminalLaunches, WithoutATerminalTheLaunchSaysWhichWereLookedForAndStillCounts)
{
    auto entry = scratch / "console-tool.desktop";
    write_file(entry, "[Desktop Entry]\nType=Application\nName=Console Tool\nTerminal=true\nExec=sh\n");
    store("entry", entry);
    auto launched = call("launch_app", { { "appId", "entry" } });
    ASSERT_FALSE(launched);
    EXPECT_TRUE(launched.error().starts_with("Failed to launch: No terminal found (looked for $TERMINAL"))
        << launched.error();
    EXPECT_EQ(launch_count("entry"), 1);

    auto folder = call("open_folder_with", { { "folderPath", scratch.path().string() }, { "program", "wt" } });
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find("xterm"), std::string::npos) << folder.error();

    auto missing = scratch / "gone.desktop";
    write_file(missing, "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program\n");
    store("gone", missing);
    auto refused = call("launch_app", { { "appId", "gone" } });
    ASSERT_FALSE(refused) << "a program that is not there is an error, not a success";
    EXPECT_TRUE(refused.error().starts_with("Failed to launch: ")) << refused.error();
    EXPECT_EQ(launch_count("gone"), 1);
}

// pkexec as it behaves: a prompt (answered by $PROMPT_ANSWER), then its arguments run as a new
// program with a clean environment. The program records its arguments and what it got to reach
// the display.
TEST_F(TerminalLaunches, ElevationKeepsTheDisplayAndTheEntrysArgumentsAndReportsADecline)
{
    write_executable(terminals / "pkexec",
        "#!/bin/sh\n[ \"$(cat '" + (scratch / "answer").string()
            + "')\" = yes ] || exit 126\nexec env -i PATH=/usr/bin:/bin \"$@\"\n");
    auto result = scratch / "elevated";
    auto program = scratch / "bin/gui-tool";
    write_executable(program,
        "#!/bin/sh\n{ printf '%s|' \"$@\"; echo \"$DISPLAY|$XAUTHORITY\"; } > '" + result.string() + ".part'\nmv '"
            + result.string() + ".part' '" + result.string() + "'\n");
    auto entry = scratch / "gui-tool.desktop";
    write_file(entry,
        "[Desktop Entry]\nType=Application\nName=GUI Tool\nExec=" + program.string() + " --mode \"two words\" %U\n");
    store("entry", entry);
    environment.set("DISPLAY", ":77").set("XAUTHORITY", "/home/someone/.Xauthority");

    write_file(scratch / "answer", "no");
    auto declined = call("launch_app_as_admin", { { "appId", "entry" } });
    ASSERT_FALSE(declined);
    EXPECT_EQ(declined.error(), "pkexec failed: the request for administrator rights was declined (code 126)");
    EXPECT_FALSE(fs::exists(result));

    write_file(scratch / "answer", "yes");
    auto accepted = call("launch_app_as_admin", { { "appId", "entry" } });
    ASSERT_TRUE(accepted) << accepted.error();
    ASSERT_TRUE(eventually([&] { return fs::exists(result); }));
    EXPECT_EQ(read_file(result), "--mode|two words|:77|/home/someone/.Xauthority\n");
    EXPECT_EQ(launch_count("entry"), 2);
}

// A program from a scanned folder that no menu entry stands for: a console program (it needs no
// display library) opens in the user's terminal, a window program starts on its own.
TEST_F(TerminalLaunches, ConsoleProgramsRunInTheTerminalAndWindowProgramsOnTheirOwn)
{
    add_terminal("xterm");
    auto console = scratch / "bin/list";
    auto window = scratch / "bin/windows-tool";
    fs::create_directories(console.parent_path());
    fs::copy_file("/usr/bin/ls", console);
    fs::copy_file("/usr/bin/xdotool", window);
    store("console", console);
    store("window", window);

    auto started = call("launch_app", { { "appId", "window" } });
    ASSERT_TRUE(started) << started.error();
    started = call("launch_app", { { "appId", "console" } });
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
    // Only the console program went through the terminal, once. Both were started before either
    // launch answered, so a terminal wrongly opened for the window program writes its line at about
    // the same moment as the console program's.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(read_file(record), "xterm -e\n");

    fs::remove(terminals / "xterm");
    auto no_terminal
        = launching::launch_app(*context, "console", std::chrono::steady_clock::now() + std::chrono::seconds(11));
    ASSERT_FALSE(no_terminal);
    EXPECT_TRUE(no_terminal.error().starts_with("Failed to launch: No terminal found")) << no_terminal.error();
}

// Without pkexec nothing can run as administrator: both kinds of item say so, and no terminal is
// opened only to print that pkexec cannot be run. The launch still counts.
TEST_F(TerminalLaunches, WithoutPkexecAnAdministratorRunIsRefusedBeforeAnythingStarts)
{
    add_terminal("xterm");
    auto program = scratch / "bin/gui-tool";
    write_executable(program, "#!/bin/sh\ntouch '" + (scratch / "ran").string() + "'\n");
    store("tool", program);
    auto id = call("register_command",
        { { "name", "n" }, { "cmd", "touch '" + (scratch / "ran").string() + "'" }, { "admin", true },
            { "keepOpen", false } });
    ASSERT_TRUE(id) << id.error();

    auto app = call("launch_app_as_admin", { { "appId", "tool" } });
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error(), "pkexec failed: pkexec is not installed, so nothing can run as administrator");
    auto command = call("launch_command", { { "appId", Json::parse(*id) } });
    ASSERT_FALSE(command);
    EXPECT_EQ(
        command.error(), "Failed to launch command: pkexec is not installed, so nothing can run as administrator");
    EXPECT_FALSE(fs::exists(record)) << "no terminal was opened";
    EXPECT_FALSE(fs::exists(scratch / "ran"));
    EXPECT_EQ(launch_count("tool"), 1);
}

// A private X display for the tests that need windows; skipped where Xvfb is not installed. The
// server chooses a free display number itself (-displayfd) and names it once it accepts clients: a
// number picked here could be taken by another test's server between the choice and the start.
// -noreset: a server resets when its last client leaves and refuses clients meanwhile, so a program
// starting while a test polls with short-lived clients could fail to open the display.
class XDisplay {
public:
    XDisplay()
    {
        if (!fs::exists("/usr/bin/Xvfb"))
            return;
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        // The server writes to this descriptor; dup2 gives the child a copy without close-on-exec.
        const int server_fd = pipe_fds[1] == 3 ? 4 : 3;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], server_fd);
        std::vector<std::string> words { "/usr/bin/Xvfb", "-displayfd", std::to_string(server_fd), "-screen", "0",
            "800x600x24", "-nolisten", "tcp", "-noreset" };
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        if (spawned != 0) {
            pid_ = 0;
            ::close(pipe_fds[0]);
            error_ = "cannot start Xvfb";
            return;
        }
        auto number = read_display_number(pipe_fds[0]);
        ::close(pipe_fds[0]);
        if (!number) {
            error_ = "Xvfb named no display within 20 s";
            return;
        }
        if (!served_by(*number, pid_)) {
            error_ = "display :" + std::to_string(*number) + " is not served by our Xvfb " + std::to_string(pid_);
            return;
        }
        name_ = ":" + std::to_string(*number);
    }
    ~XDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Empty when Xvfb is not installed or did not start (then error() says why).
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    // The number the server writes, followed by a new line, once it listens; nothing when it ends first.
    static std::optional<int> read_display_number(int fd)
    {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (text.find('\n') == std::string::npos) {
            auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait { fd, POLLIN, 0 };
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char buffer[32];
            auto got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0)
                return std::nullopt;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return std::atoi(text.c_str());
    }

    // Whether the display's listening sockets (the abstract and the file one, which clients try in
    // turn) are all held by `server`: then it is the server started here that answers.
    static bool served_by(int number, pid_t server)
    {
        const std::string file = "/tmp/.X11-unix/X" + std::to_string(number);
        std::vector<std::string> sockets;
        std::istringstream table(read_file("/proc/net/unix"));
        std::string line;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, references, protocol, flags, type, state, inode, path;
            fields >> slot >> references >> protocol >> flags >> type >> state >> inode >> path;
            if (state == "01" && (path == file || path == "@" + file))
                sockets.push_back("socket:[" + inode + "]");
        }
        std::vector<std::string> held;
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(server) + "/fd", error))
            held.push_back(fs::read_symlink(fd.path(), error).string());
        return !sockets.empty() && std::ranges::all_of(sockets, [&](const std::string& socket) {
            return std::ranges::find(held, socket) != held.end();
        });
    }

    pid_t pid_ = 0;
    std::string name_;
    std::string error_;
};

std::string output_of(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

class RunningCopies : public TerminalLaunches {
protected:
    void SetUp() override
    {
        TerminalLaunches::SetUp();
        ASSERT_TRUE(display.error().empty()) << display.error();
        if (display.name().empty() || !fs::exists("/usr/bin/xmessage") || !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "needs Xvfb, xmessage and xdotool";
        environment.set("DISPLAY", display.name()).set("PATH", "/usr/bin:/bin");
    }

    // How many windows carry this WM_CLASS instance name.
    int windows_named(const std::string& name)
    {
        auto found = output_of("xdotool search --classname '^" + name + "$' 2>/dev/null");
        return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
    }

    // Marks the first window of that instance name as the window of the shell process that runs
    // `script` (as a window of a script's toolkit says); answers the window, or "" when either is missing.
    std::string give_window_to_script_process(const std::string& name, const fs::path& script)
    {
        std::string shell;
        for (auto pid : linux_desktop::live_process_ids()) {
            auto arguments = linux_desktop::process_arguments(pid);
            if (arguments.size() == 2 && arguments[1] == script.string())
                shell = std::to_string(pid);
        }
        auto window = output_of("xdotool search --classname '^" + name + "$' | head -1");
        if (shell.empty() || window.empty())
            return "";
        window.pop_back();
        if (std::system(("xprop -id " + window + " -f _NET_WM_PID 32c -set _NET_WM_PID " + shell).c_str()) != 0)
            return "";
        return window;
    }

    Status launch(const std::string& id, int seconds_later)
    {
        return launching::launch_app(
            *context, id, std::chrono::steady_clock::now() + std::chrono::seconds(seconds_later));
    }

    // The windows' programs end with the display when the test is over.
    XDisplay display;
};

TEST_F(RunningCopies, AnEntrysWindowIsBroughtForwardAndEntriesSharingAProgramStayApart)
{
    for (const char* name : { "quillprobe-one", "quillprobe-two" }) {
        auto entry = scratch / (std::string(name) + ".desktop");
        write_file(entry,
            std::string("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=xmessage -name " + name + " "
                + name + "\n");
        store(name, entry);
    }
    ASSERT_TRUE(launch("quillprobe-one", 0));
    ASSERT_TRUE(eventually([&] { return windows_named("quillprobe-one") == 1; }));

    // Chosen again after the duplicate window: its window comes forward, nothing new starts.
    auto focus_before = output_of("xdotool getwindowfocus");
    ASSERT_TRUE(launch("quillprobe-one", 6));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(windows_named("quillprobe-one"), 1);
    auto window = output_of("xdotool search --classname '^quillprobe-one$'");
    EXPECT_EQ(output_of("xdotool getwindowfocus"), window) << "was " << focus_before;

    // Another entry of the same program is another item: it starts although xmessage runs.
    ASSERT_TRUE(launch("quillprobe-two", 12));
    EXPECT_TRUE(eventually([&] { return windows_named("quillprobe-two") == 1; }));
}

TEST_F(RunningCopies, AScriptIsKnownByItsPathInTheArgumentsAndOnlyAWindowCounts)
{
    auto script = scratch / "probe tool.sh";
    write_executable(script, "#!/bin/sh\nxmessage -name quillprobe-script script\n");
    store("script", script);
    ASSERT_TRUE(launch("script", 0));
    ASSERT_TRUE(eventually([&] { return windows_named("quillprobe-script") == 1; }));

    // The script runs, but no window says it is the script's: rather a second copy than nothing.
    ASSERT_TRUE(launch("script", 6));
    ASSERT_TRUE(eventually([&] { return windows_named("quillprobe-script") == 2; }));

    // Once a window carries the pid of a shell running the script, that window comes forward.
    auto first_window = give_window_to_script_process("quillprobe-script", script);
    ASSERT_FALSE(first_window.empty());
    ASSERT_TRUE(launch("script", 12));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(windows_named("quillprobe-script"), 2);
    EXPECT_EQ(output_of("xdotool getwindowfocus"), first_window + "\n");
}

// A window program run by an interpreter belongs to its script: the interpreter's own item (python3
// chosen from a scanned /usr/bin) is not running because of it, and starts anew.
TEST_F(RunningCopies, AnInterpretersProcessStandsOnlyForTheScriptItRuns)
{
    auto interpreter = scratch / "bin/interp";
    fs::create_directories(interpreter.parent_path());
    fs::copy_file(fs::canonical("/bin/sh"), interpreter);
    auto script = scratch / "gui-tool";
    write_executable(script, "#!" + interpreter.string() + "\nxmessage -name quillprobe-interp interp\n");
    store("script", script);
    ASSERT_TRUE(launch("script", 0));
    ASSERT_TRUE(eventually([&] { return windows_named("quillprobe-interp") == 1; }));

    ASSERT_FALSE(give_window_to_script_process("quillprobe-interp", script).empty());

    EXPECT_FALSE(platform->bring_running_copy_forward(interpreter)) << "the interpreter item is not running";
    EXPECT_TRUE(platform->bring_running_copy_forward(script)) << "the script item is";
}

} // namespace
} // namespace quill
