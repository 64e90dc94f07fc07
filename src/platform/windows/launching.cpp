#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "core/launching/windows_system_programs.h"
#include "core/text/path_text.h"
#include "platform/windows/process_start.h"
#include "platform/windows/program_folders.h"
#include "platform/windows/shell_execute.h"
#include "platform/windows/shell_link.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

Status WindowsPlatform::open_with_default_handler(const std::filesystem::path& file)
{
    // Through the shell's association, not "cmd /C start": the command interpreter would expand
    // %NAME% inside the path and so open a different file than the one catalogued.
    return shell_open(file);
}

Status WindowsPlatform::open_folder(const std::filesystem::path& folder)
{
    return open_folder_with("explorer", folder);
}

Status WindowsPlatform::open_folder_with(const std::string& program, const std::filesystem::path& folder)
{
    auto started = start_detached(launching::folder_opener_start(program, path_text(folder), program_folders()));
    if (!started)
        return fail(started.error());
    return {};
}

Status WindowsPlatform::run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    // A shortcut is elevated as it runs when opened: its program with its arguments, in its
    // working folder.
    if (classify_file(program) == FileRole::Shortcut) {
        if (auto link = read_shell_link(program); link && !link->target.empty())
            return shell_run_elevated(link->target, link->arguments, link->working_folder);
    }
    return shell_run_elevated(program, wide(launching::windows_command_line(arguments)));
}

std::filesystem::path WindowsPlatform::temp_dir()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH)
        return std::filesystem::path(L"C:\\Windows\\Temp");
    return std::filesystem::path(std::wstring(buffer, length));
}

ScriptKind WindowsPlatform::command_script_kind()
{
    return ScriptKind::Batch;
}

Status WindowsPlatform::run_command_script(const std::filesystem::path& script, bool elevated)
{
    if (elevated)
        return shell_run_elevated(script);
    // One interpreter in a new console, not "cmd /C start "" cmd /C path": the inner cmd would
    // drop the quotes around a temporary folder holding & or parentheses (a user name may) and
    // run the rest of the path as commands.
    return start_batch_file_in_new_console(script);
}

} // namespace quill
