/*
 * Registers the commands that manage watched folders: add, remove, list and rescan them, and read
 * the start-menu paths. Results from the folders core are turned into JSON with its to_json
 * overloads. Collections go through a small array helper.
 */
#include "core/folders/folder_commands.h"

#include "app/commands/register.h"

namespace quill {

namespace {

// Converts each record with the to_json overload found for its type and keeps the order of
// `records`; an empty range gives an empty array, not null.
Json to_json_array(const auto& records)
{
    Json array = Json::array();
    for (const auto& record : records)
        array.push_back(to_json(record));
    return array;
}

Result<scan::ScanMode> scan_mode_argument(const CommandArgs& args)
{
    auto text = TRY(args.string("mode"));
    auto mode = scan::scan_mode_from_text(text);
    // A text that scan_mode_from_text does not know, such as "add_everything", is refused with an
    // error tied to the "mode" key that names the two accepted texts.
    if (!mode)
        return fail(
            args.error_for("mode", "unknown variant `" + text + "`, expected `add_new` or `add_all_except_excluded`"));
    return *mode;
}

} // namespace

void register_folder_commands(CommandTable& table)
{
    table.add("add_folder", { "path" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto path = TRY(args.path("path"));
        auto added = TRY(folders::add_folder(context, path));
        return folders::to_json(added);
    });

    table.add("remove_folder", { "folderId" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto folder_id = TRY(args.string("folderId"));
        TRY(folders::remove_folder(context, folder_id));
        return nullptr;
    });

    table.add("get_folders", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto listed = folders::get_folders(context);
        if (!listed)
            return fail(listed.error());
        return to_json_array(*listed);
    });

    table.add(
        "rescan_folder", { "folderId", "mode" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto folder_id = TRY(args.string("folderId"));
            auto mode = TRY(scan_mode_argument(args));
            auto stored = TRY(folders::rescan_folder(context, folder_id, mode));
            // The answer lists the records the rescan stored, in the order the core returns them.
            return to_json_array(stored);
        });

    table.add("get_startmenu_paths", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        return folders::to_json(folders::get_startmenu_paths(context));
    });
}

} // namespace quill
