/*
 * Resolves command words to executable files the way a shell's search does, using absolute paths
 * only.
 */
#include "platform/linux/program_lookup.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace quill::linux_desktop {

std::string program_search_path()
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || path[0] == '\0')
        return "/usr/local/bin:/usr/bin:/bin";
    return path;
}

bool is_executable_file(const std::filesystem::path& file)
{
    std::error_code error;
    // is_regular_file rules out directories and devices before access checks the execute
    // permission for the real user.
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

std::optional<std::string> find_program(std::string_view word, std::string_view search_path)
{
    if (word.empty())
        return std::nullopt;
    // Any slash makes the word a path: "./run" and "bin/run" are refused, while "/opt/run" is kept
    // if it is executable.
    if (word.find('/') != std::string_view::npos) {
        if (word.front() != '/' || !is_executable_file(std::filesystem::path(word)))
            return std::nullopt;
        return std::string(word);
    }
    // With "/usr/bin::bin:/bin" and the word "ls", this tries /usr/bin/ls, skips the empty and
    // relative entries, then tries /bin/ls; once no colon is left it gives up.
    while (true) {
        auto colon = search_path.find(':');
        auto directory = search_path.substr(0, colon);
        if (!directory.empty() && directory.front() == '/') {
            auto candidate = std::filesystem::path(directory) / word;
            if (is_executable_file(candidate))
                return candidate.string();
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        search_path.remove_prefix(colon + 1);
    }
}

} // namespace quill::linux_desktop
