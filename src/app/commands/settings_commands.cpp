#include "core/settings/settings_commands.h"

#include "app/commands/register.h"

namespace quill {

void register_settings_commands(CommandTable& table)
{
    table.add("get_settings", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto loaded = TRY(settings::get_settings(context));
        return settings::settings_to_json(loaded);
    });

    table.add("update_settings", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto value = TRY(args.value("settings"));
        auto decoded = settings::decode_settings(*value);
        if (!decoded)
            return fail(args.error_for("settings", decoded.error()));
        TRY(settings::update_settings(
            context, *decoded, [&context](std::string_view trigger) { return apply_trigger(context, trigger); }));
        return nullptr;
    });

    table.add("open_settings_file", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        TRY(settings::open_settings_file(context));
        return nullptr;
    });
}

} // namespace quill
