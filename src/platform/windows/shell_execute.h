#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace quill::windows_desktop {

// Opens a file with the verb "open" of its association: a program runs, a shortcut starts its
// target, a document opens in its handler. No command interpreter reads the path.
Status shell_open(const std::filesystem::path& file);

// Starts a file with the verb "runas" (administrator rights), given `parameters` as the rest of
// its command line, in `working_folder` (empty: the system's choice). A refusal or failure is
// "ShellExecuteW failed (code N)" with the shell's return value.
Status shell_run_elevated(const std::filesystem::path& file, const std::wstring& parameters = {},
    const std::filesystem::path& working_folder = {});

} // namespace quill::windows_desktop
