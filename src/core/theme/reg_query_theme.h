#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::theme {

// The registry tool's command that prints whether apps use the light theme; the tool by its path
// in the system folder given.
std::vector<std::string> light_theme_query_command(std::string_view system_folder);

// Reads that command's standard output: light only when it shows the value 0x1; everything else
// (a missing value or key, an error text, no output) means dark.
bool reg_query_says_dark(std::string_view output);

} // namespace quill::theme
