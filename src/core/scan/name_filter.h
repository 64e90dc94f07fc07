#pragma once

#include <string_view>

namespace quill::scan {

// Whether a program's file name marks it as an installer, updater, uninstaller, service or other
// helper that nobody launches by hand. The whole name counts, extension included, in any letter case.
bool is_auxiliary_program_name(std::string_view file_name);

} // namespace quill::scan
