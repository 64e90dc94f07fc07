/*
 * Stores, changes, reads and launches command items, whose script and switches live encoded in the
 * exe_path column. Each call except launching locks the shared catalogue connection through
 * context.state.db for its own work. Launching leaves counting the launch and reading the row to
 * count_launch_and_read, then decodes the data, writes the script to a fresh temporary file in the
 * platform's script kind, and asks the platform to run it.
 */
#include "core/command_items/command_items.h"

#include "core/catalogue/statements.h"
#include "core/command_items/script_text.h"
#include "core/fs/atomic_write.h"
#include "core/launching/count_launch.h"
#include "core/registered/pseudo_folders.h"
#include "core/uuid.h"

namespace quill::command_items {

namespace {

constexpr const char* kNotFound = "Command not found";
constexpr const char* kUndecodable = "Failed to decode command data";

// Turns the decoder's empty answer into the single error text callers report when a stored path no
// longer decodes.
Result<CommandData> decode_or_fail(const std::string& exe_path)
{
    auto data = decode_command_data(exe_path);
    if (!data)
        return fail(kUndecodable);
    return std::move(*data);
}

struct ScriptFile {
    std::string text;
    std::string extension;
};

// Gives batch text for the Windows command interpreter, and a POSIX shell script for any other
// kind the platform answers.
ScriptFile script_file_for(ScriptKind kind, const std::vector<std::string>& lines, bool keep_open)
{
    if (kind == ScriptKind::Batch)
        return { batch_file_text(lines, keep_open), ".bat" };
    return { shell_script_text(lines, keep_open), ".sh" };
}

} // namespace

Result<std::string> register_command(CoreServices& context, const std::string& name, const CommandData& data)
{
    const auto now = context.platform.unix_seconds_now();
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    // The registered-commands folder is made first, so the new item's folder_id names a folder
    // that exists.
    if (auto ensured = registered::ensure_folder(**catalogue, registered::kRegisteredCommands, now); !ensured)
        return fail(ensured.error());

    auto id = new_uuid_v4(context.platform);
    if (!id)
        return fail(id.error());
    AppRecord record;
    record.id = *id;
    record.name = name;
    // The new id goes into the encoded path as well as into record.id, which keeps each command
    // item's exe_path distinct.
    record.exe_path = encode_command_data(*id, data);
    record.folder_id = std::string(registered::kRegisteredCommands.id);
    record.created_at = now;
    record.item_type = "command";
    if (auto inserted = catalogue::insert_item(**catalogue, record); !inserted)
        return fail(inserted.error());
    return std::move(*id);
}

Status update_command(CoreServices& context, const std::string& app_id, const CommandData& data)
{
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    // The path is encoded again with app_id, so it keeps the same prefix it was stored with.
    if (auto updated = catalogue::update_command_exe_path(**catalogue, app_id, encode_command_data(app_id, data));
        !updated)
        return fail(updated.error());
    return {};
}

Result<CommandData> get_command_data(CoreServices& context, const std::string& app_id)
{
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    auto exe_path = catalogue::find_item_exe_path(**catalogue, app_id);
    if (!exe_path)
        return fail(exe_path.error());
    // A lookup that succeeded but found no row answers kNotFound, not the database's text.
    if (!*exe_path)
        return fail(kNotFound);
    return decode_or_fail(**exe_path);
}

Status launch_command(CoreServices& context, const std::string& app_id)
{
    auto target = launching::count_launch_and_read(context, app_id);
    if (!target)
        return fail(target.error());
    if (!*target)
        return fail(kNotFound);
    auto data = decode_or_fail((*target)->exe_path);
    if (!data)
        return fail(data.error());

    auto lines = runnable_lines(data->cmd);
    if (lines.empty())
        return fail("Command is empty");

    auto script = script_file_for(context.platform.command_script_kind(), lines, data->keep_open);
    auto name = new_uuid_v4(context.platform);
    if (!name)
        return fail("Failed to write temp .bat: " + name.error());
    // A new UUID names the file on each launch, so two launches of one item do not share a file.
    auto file = context.platform.temp_dir() / ("tarnwick_cmd_" + *name + script.extension);
    if (auto written = write_new_private_file(file, script.text); !written)
        return fail("Failed to write temp .bat: " + written.error());

    // An admin launch answers the platform's text as it stands, without the prefix other failures
    // get.
    if (auto started = context.platform.run_command_script(file, data->admin); !started) {
        if (data->admin)
            return fail(started.error());
        return fail("Failed to launch command: " + started.error());
    }
    return {};
}

} // namespace quill::command_items
