#include "core/settings/settings_commands.h"

#include "app/commands/register.h"

namespace quill {

void register_settings_commands(CommandTable& table)
{
    table.add("get_settings", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto loaded = settings::get_settings(context);
        if (!loaded)
            return fail(loaded.error());
        return settings::settings_to_json(*loaded);
    });

    table.add("update_settings", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto value = args.value("settings");
        if (!value)
            return fail(value.error());
        auto decoded = settings::decode_settings(**value);
        if (!decoded)
            return fail(args.error_for("settings", decoded.error()));
        auto updated = settings::update_settings(context, *decoded);
        if (!updated)
            return fail(updated.error());
        return nullptr;
    });

    table.add("open_settings_file", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto opened = settings::open_settings_file(context);
        if (!opened)
            return fail(opened.error());
        return nullptr;
    });
}

} // namespace quill
