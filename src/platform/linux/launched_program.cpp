#include "platform/linux/launched_program.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/linux/program_lookup.h"

namespace quill::linux_desktop {

namespace {

using Words = std::vector<std::string>;

// A shell's NAME=value prefix; any other word with "=" in it is a command to the shell.
bool is_assignment(std::string_view word)
{
    auto equals = word.find('=');
    if (equals == 0 || equals == std::string_view::npos)
        return false;
    auto name = word.substr(0, equals);
    auto name_char
        = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    return std::all_of(name.begin(), name.end(), name_char) && !(name.front() >= '0' && name.front() <= '9');
}

// Where the command after `env`'s own arguments starts: its options first, then every NAME=value.
// Nothing for options this reading does not know (such as -S, which re-splits its argument), in
// which case env itself is the answer.
std::optional<std::size_t> command_after_env(const Words& words)
{
    std::size_t i = 1;
    while (i < words.size()) {
        std::string_view word = words[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (!word.starts_with("-"))
            break;
        bool takes_no_value = word == "-" || word == "-i" || word == "--ignore-environment" || word == "-0"
            || word == "--null" || word.starts_with("--unset=") || word.starts_with("--chdir=")
            || ((word.starts_with("-u") || word.starts_with("-C")) && word.size() > 2 && !word.starts_with("--"));
        if (takes_no_value) {
            ++i;
        } else if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    while (i < words.size() && words[i].find('=') != std::string::npos)
        ++i;
    return i;
}

bool is_shell(std::string_view name)
{
    constexpr std::array<std::string_view, 6> shells { "sh", "bash", "dash", "zsh", "ksh", "mksh" };
    return std::find(shells.begin(), shells.end(), name) != shells.end();
}

// The script of `shell [options] -c script ...`, or nothing when the shell runs no -c script.
std::optional<std::string_view> shell_script(const Words& words)
{
    bool command_mode = false;
    std::size_t i = 1;
    for (; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "--" || word == "-" || !word.starts_with("-"))
            break;
        if (!word.starts_with("--") && word.find('c') != std::string_view::npos)
            command_mode = true;
    }
    if (!command_mode || i >= words.size())
        return std::nullopt;
    return words[i];
}

// The words of a script that is one plain command, without the "exec" and NAME=value in front.
std::optional<Words> plain_command(std::string_view script)
{
    constexpr std::string_view special = "\"'\\$`;&|<>(){}[]*?~#!\n";
    if (script.find_first_of(special) != std::string_view::npos)
        return std::nullopt;
    Words words;
    std::size_t at = 0;
    while (at < script.size()) {
        auto start = script.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        auto end = script.find_first_of(" \t", start);
        auto word = script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!(words.empty() && (word == "exec" || is_assignment(word))))
            words.emplace_back(word);
        at = end == std::string_view::npos ? script.size() : end;
    }
    // An option here belongs to exec or a builtin, not to a program this reading can name.
    if (words.empty() || words.front().starts_with("-"))
        return std::nullopt;
    return words;
}

} // namespace

std::optional<std::string> launched_program(const Words& command, std::string_view search_path)
{
    if (command.empty())
        return std::nullopt;
    auto program = find_program(command.front(), search_path);
    if (!program)
        return std::nullopt;
    auto name = std::filesystem::path(*program).filename().string();

    if (name == "env") {
        auto start = command_after_env(command);
        if (!start || *start >= command.size())
            return program;
        return launched_program(
            Words(command.begin() + static_cast<std::ptrdiff_t>(*start), command.end()), search_path);
    }
    if (is_shell(name)) {
        auto script = shell_script(command);
        if (!script)
            return program;
        auto words = plain_command(*script);
        if (!words)
            return program;
        return launched_program(*words, search_path);
    }
    return program;
}

} // namespace quill::linux_desktop
