#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::linux_desktop {

// The program that a desktop entry's command (its Exec words, field codes removed) ends up running,
// or nothing when that program does not exist. Two wrappers are seen through, because the process
// they leave behind is the program after them: `env` with its options and NAME=value settings, and
// a shell started with -c on one plain command ("exec" and NAME=value prefixes allowed). A shell
// script with anything more (quotes, expansions, several commands) counts as the shell itself.
std::optional<std::string> launched_program(const std::vector<std::string>& command, std::string_view search_path);

} // namespace quill::linux_desktop
