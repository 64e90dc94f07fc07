/*
 * Turns catalogue item ids into started programs and opened files or folders, counting each launch
 * first through count_launch_and_read. launch_app suppresses a second start in two steps: first
 * the recent-launch map shared in context.state, then the platform's running processes. It records
 * the start time only when neither step stops it. The key for both steps is the item's own path on
 * platforms that tell running copies by item, and otherwise the lower-cased file name from
 * launch_key. The elevated start resolves a shortcut into a program and arguments before handing
 * both to the platform.
 */
#include "core/launching/launch_commands.h"

#include <optional>

#include "core/catalogue/statements.h"
#include "core/debug_log.h"
#include "core/launching/count_launch.h"
#include "core/launching/launch_key.h"
#include "core/launching/recent_launches.h"
#include "core/scan/program_shortcut.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill::launching {

namespace {

// Returns the pid of the first running process whose lower-cased executable name equals the key,
// which launch_key already lower-cases. A failed process listing reads as "not running".
std::optional<std::uint32_t> running_process_named(Platform& platform, const std::string& key)
{
    auto processes = platform.running_processes();
    if (!processes)
        return std::nullopt;
    for (const auto& process : *processes) {
        if (lower_case(process.executable_name) == key)
            return process.pid;
    }
    return std::nullopt;
}

void bring_to_front(Platform& platform, const std::string& key)
{
    if (auto pid = running_process_named(platform, key))
        platform.bring_to_front(*pid);
}

// The launch is counted before the result is checked, so a counting error or a missing item both
// end here. A missing item becomes "App not found".
Result<std::string> counted_exe_path(CoreServices& context, const std::string& app_id)
{
    auto target = count_launch_and_read(context, app_id);
    if (!target)
        return fail(target.error());
    if (!*target)
        return fail("App not found");
    return std::move((*target)->exe_path);
}

// Whether an earlier start of the same program makes this one unnecessary; brings it forward then.
Result<bool> already_started(CoreServices& context, const std::string& key, std::chrono::steady_clock::time_point now)
{
    {
        // The map's lock is held only in this inner scope and is released before the platform is
        // asked about processes. It is taken again below to record the start.
        auto launches = context.state.recent_launches.lock_unpoisoned();
        if (!launches)
            return fail(launches.error());
        // recent_launch_of also drops entries ten or more seconds old from the shared map on every
        // call.
        if (auto elapsed = recent_launch_of(**launches, key, now)) {
            log_debug("launch_app: '" + key + "' launched " + std::to_string(elapsed->count())
                + "ms ago, skipping duplicate");
            bring_to_front(context.platform, key);
            // true tells launch_app to return success without starting anything.
            return true;
        }
    }
    if (auto pid = running_process_named(context.platform, key)) {
        log_debug("launch_app: '" + key + "' already running, bringing to front");
        context.platform.bring_to_front(*pid);
        return true;
    }
    auto launches = context.state.recent_launches.lock_unpoisoned();
    if (!launches)
        return fail(launches.error());
    (**launches)[key] = now;
    return false;
}

// The same for desktops that tell a running copy by the item itself: the item's path is the key,
// and only a copy whose window actually came forward stops a new start.
Result<bool> item_already_started(
    CoreServices& context, const std::string& exe_path, std::chrono::steady_clock::time_point now)
{
    const auto item = path_from_text(exe_path);
    {
        auto launches = context.state.recent_launches.lock_unpoisoned();
        if (!launches)
            return fail(launches.error());
        if (auto elapsed = recent_launch_of(**launches, exe_path, now)) {
            log_debug("launch_app: '" + exe_path + "' launched " + std::to_string(elapsed->count())
                + "ms ago, skipping duplicate");
            // Whether a window actually came forward is ignored here: the recent launch alone
            // stops the new start.
            context.platform.bring_running_copy_forward(item);
            return true;
        }
    }
    if (context.platform.bring_running_copy_forward(item)) {
        log_debug("launch_app: '" + exe_path + "' already running, brought to front");
        return true;
    }
    auto launches = context.state.recent_launches.lock_unpoisoned();
    if (!launches)
        return fail(launches.error());
    (**launches)[exe_path] = now;
    return false;
}

} // namespace

Status launch_app(CoreServices& context, const std::string& app_id, std::chrono::steady_clock::time_point now)
{
    auto exe_path = counted_exe_path(context, app_id);
    if (!exe_path)
        return fail(exe_path.error());

    // Platforms that tell running copies by item key both checks on the full item path rather than
    // a file name.
    if (context.platform.tells_running_copies_by_item()) {
        auto started = item_already_started(context, *exe_path, now);
        if (!started)
            return fail(started.error());
        if (*started)
            return {};
    } else if (auto key = launch_key(context.platform, *exe_path); !key.empty()) {
        auto started = already_started(context, key, now);
        if (!started)
            return fail(started.error());
        if (*started)
            return {};
    }
    if (auto opened = context.platform.open_with_default_handler(path_from_text(*exe_path)); !opened)
        return fail("Failed to launch: " + opened.error());
    return {};
}

Status launch_app_as_admin(CoreServices& context, const std::string& app_id)
{
    auto exe_path = counted_exe_path(context, app_id);
    if (!exe_path)
        return fail(exe_path.error());

    auto program = path_from_text(*exe_path);
    std::vector<std::string> arguments;
    // Only a shortcut that resolves is rewritten. Any other file, or an unresolved shortcut, is
    // elevated as it is, with no arguments.
    if (context.platform.classify_file(program) == FileRole::Shortcut) {
        if (auto target = scan::resolve_program_shortcut(context.platform, program)) {
            if (target->command.empty()) {
                // A shortcut that gives its program arguments, as one text the program reads by
                // its own rules (a Windows link), is elevated as itself: the system then starts the
                // program with them, in the shortcut's working folder.
                if (target->identity.empty() || target->identity == target->program)
                    program = path_from_text(target->program);
            } else {
                // A non-empty command splits into the program and its arguments. For example,
                // {"app.exe", "--x", "y"} elevates app.exe with the two arguments "--x" and "y".
                program = path_from_text(target->command.front());
                arguments.assign(target->command.begin() + 1, target->command.end());
            }
        }
    }
    return context.platform.run_elevated(program, arguments);
}

Status open_item(CoreServices& context, const std::string& app_id)
{
    auto target = count_launch_and_read(context, app_id);
    if (!target)
        return fail(target.error());
    // A missing item reports the catalogue's no-rows text here, unlike the "App not found" text of
    // the two launch calls.
    if (!*target)
        return fail(std::string(catalogue::kNoRowsText));

    const auto path = path_from_text((*target)->exe_path);
    // Only the item type text "folder" goes to the file manager. Every other type goes to the
    // default handler.
    if ((*target)->item_type == "folder") {
        if (auto opened = context.platform.open_folder(path); !opened)
            return fail("Failed to open folder: " + opened.error());
        return {};
    }
    if (auto opened = context.platform.open_with_default_handler(path); !opened)
        return fail("Failed to open: " + opened.error());
    return {};
}

Status open_folder_with(CoreServices& context, const std::string& folder_path, const std::string& program)
{
    if (auto opened = context.platform.open_folder_with(program, path_from_text(folder_path)); !opened)
        return fail("Failed to open with " + program + ": " + opened.error());
    return {};
}

} // namespace quill::launching
