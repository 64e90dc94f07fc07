// The program's private runtime folder and the one-instance endpoint kept in it: what the folder
// must be before anything is kept there, one instance per folder, and commands reaching it.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/linux/private_runtime_folder.h"
#include "shell/linux/single_instance.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace quill::linux_shell {
namespace {

namespace fs = std::filesystem;
using quill::testing::ScopedEnvironment;
using quill::testing::TempDir;

// Each test points XDG_RUNTIME_DIR at a fresh temporary folder, so the program's folder and
// endpoint are made anew per test; runtime is declared before environment, so it is built first
// and destroyed last.
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override { environment.set("XDG_RUNTIME_DIR", runtime.path().string()); }

    // Where the code under test is expected to put its private folder inside that runtime folder.
    fs::path folder() const { return runtime / "quillmere"; }

    TempDir runtime;
    ScopedEnvironment environment;
};

TEST_F(RuntimeFolder, IsMadeForThisUserAloneAndTakenAgainAsItIs)
{
    auto made = private_runtime_folder();
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, folder());
    // lstat rather than stat, so a symbolic link would be reported as the link and not as its
    // target.
    struct stat facts { };
    ASSERT_EQ(::lstat(folder().c_str(), &facts), 0);
    // Masking with 0777 drops the file-type bits and leaves only the permission bits, which must
    // be exactly owner read, write and search.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    EXPECT_EQ(facts.st_uid, ::geteuid());

    auto again = private_runtime_folder();
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, folder());
}

TEST_F(RuntimeFolder, ARunTimeFolderOthersCouldReachIsRefused)
{
    TempDir elsewhere;
    // The target is made private on purpose, so the link case is refused because it is a link, not
    // because of what it points to.
    fs::permissions(elsewhere.path(), fs::perms(0700));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        { "open to others",
            [](const fs::path& at) { fs::create_directory(at), fs::permissions(at, fs::perms(0755)); } },
        { "open to the group",
            [](const fs::path& at) { fs::create_directory(at), fs::permissions(at, fs::perms(0750)); } },
        { "a link to a private folder",
            [&](const fs::path& at) { fs::create_directory_symlink(elsewhere.path(), at); } },
        { "a file", [](const fs::path& at) { quill::testing::write_file(at, "x"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left its folder, link or file in place; remove_all deletes a link
        // itself rather than the folder it points to.
        fs::remove_all(folder());
        c.make(folder());
        // symlink_status, so a link is compared as a link before and after the refused call.
        auto before = fs::symlink_status(folder());
        auto refused = private_runtime_folder();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), folder().string() + " is not a folder of this user's alone");
        // Nothing is changed to make it fit, and nothing is kept there.
        EXPECT_EQ(fs::symlink_status(folder()).type(), before.type());
        EXPECT_EQ(fs::symlink_status(folder()).permissions(), before.permissions());
        EXPECT_FALSE(fs::exists(folder() / "instance.lock"));
        // No lock file may appear through the link in its target either.
        EXPECT_FALSE(fs::exists(elsewhere / "instance.lock"));
        // Taking the instance must fail for the same refused folder.
        EXPECT_FALSE(SingleInstance::take());
    }
}

TEST_F(RuntimeFolder, OneInstanceHoldsTheEndpointUntilItEnds)
{
    auto first = SingleInstance::take();
    ASSERT_TRUE(first) << first.error();
    ASSERT_NE(*first, nullptr);

    // Success holding nullptr means another instance already holds the endpoint, which is not an
    // error.
    auto second = SingleInstance::take();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, nullptr) << "a second instance while the first runs";

    // Destroys the first instance inside its result, which must release the lock so the next take
    // gets a real instance.
    first->reset();
    auto after = SingleInstance::take();
    ASSERT_TRUE(after) << after.error();
    EXPECT_NE(*after, nullptr) << "the lock outlived the instance";
}

// What a command sent to the running instance carries, read as the instance reads it.
std::string next_line(int listening)
{
    pollfd ready { listening, POLLIN, 0 };
    // Waits at most 5000 ms, so a command that never arrives yields a marker string instead of
    // blocking in accept.
    if (::poll(&ready, 1, 5000) != 1)
        return "(no connection)";
    int connection = ::accept(listening, nullptr, nullptr);
    std::string line;
    char c = 0;
    // Reads byte by byte up to and including the line break or until the peer closes, so the
    // returned line keeps its trailing break.
    while (::read(connection, &c, 1) == 1) {
        line += c;
        if (c == '\n')
            break;
    }
    ::close(connection);
    return line;
}

TEST_F(RuntimeFolder, ASocketLeftByAKilledRunIsReplacedAndCommandsReachTheNewInstance)
{
    ASSERT_TRUE(private_runtime_folder());
    // A killed instance leaves its socket file behind, with nobody listening.
    auto stale_path = (folder() / "instance.socket").string();
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    stale_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket file; closing without unlinking leaves it behind with no
    // listener.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(fs::exists(stale_path));

    auto instance = SingleInstance::take();
    ASSERT_TRUE(instance) << instance.error();
    ASSERT_NE(*instance, nullptr);
    // Sending and reading run on one thread, so each connection waits in the kernel's queue until
    // next_line accepts it.
    for (auto command : { InstanceCommand::Toggle, InstanceCommand::Quit }) {
        auto sent = send_to_running_instance(command);
        ASSERT_TRUE(sent) << sent.error();
        EXPECT_EQ(next_line((*instance)->listening_socket()), std::string(instance_command_word(command)) + "\n");
    }
}

TEST_F(RuntimeFolder, AFolderTooDeepForASocketIsAnErrorNotATruncatedPath)
{
    // sun_path holds 108 bytes on Linux; 120 characters plus the temporary path plus
    // "/quillmere/instance.socket" (26) cannot fit.
    auto deep = runtime / std::string(120, 'd');
    environment.set("XDG_RUNTIME_DIR", deep.string());
    auto taken = SingleInstance::take();
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(),
        "the runtime folder's path is too long for a socket: " + (deep / "quillmere" / "instance.socket").string());
}

TEST(InstanceCommands, EachCommandHasOneArgumentAndOneWord)
{
    const std::pair<InstanceCommand, std::string> commands[] = {
        { InstanceCommand::Toggle, "toggle" },
        { InstanceCommand::Show, "show" },
        { InstanceCommand::Settings, "settings" },
        { InstanceCommand::Quit, "quit" },
    };
    for (const auto& [command, word] : commands) {
        EXPECT_EQ(instance_command_word(command), word);
        EXPECT_EQ(instance_command_for_word(word), command) << word;
        // Only the exact lowercase form "--" plus the word maps to a command.
        EXPECT_EQ(instance_command_for_argument("--" + word), command) << word;
    }
    // A bare word, one dash, another case, an attached value, an empty name or a third dash all
    // give no command.
    for (const char* other : { "toggle", "-toggle", "--Toggle", "--toggle=1", "--", "", "--help", "---quit" })
        EXPECT_EQ(instance_command_for_argument(other), std::nullopt) << other;
}

} // namespace
} // namespace quill::linux_shell
