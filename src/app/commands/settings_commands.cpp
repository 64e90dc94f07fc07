#include "core/settings/settings_commands.h"

#include "app/commands/register.h"
#include "app/window/window_host.h"
#include "core/text/path_text.h"
#include "core/trigger/trigger_report.h"

namespace quill {

void register_settings_commands(CommandTable& table)
{
    table.add("get_settings", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto loaded = TRY(settings::get_settings(context));
        return settings::settings_to_json(loaded);
    });

    table.add("update_settings", { "settings" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto value = TRY(args.value("settings"));
        auto decoded = settings::decode_settings(*value);
        if (!decoded)
            return fail(args.error_for("settings", decoded.error()));
        // The file replaced could not be read: every open page says where its bytes were kept.
        auto tell_pages = [&context](const std::filesystem::path& copy) {
            if (context.windows != nullptr)
                (void)context.windows->emit("settings-file-kept", Json { { "copy", path_text(copy) } });
        };
        TRY(settings::update_settings(
            context, *decoded, [&context](std::string_view trigger) { return apply_trigger(context, trigger); },
            tell_pages));
        return nullptr;
    });

    // The trigger in force and the one last refused, read by the settings page when it opens and
    // after each save: a refusal at start-up is told nowhere else but standard error.
    table.add("get_trigger_status",
        [](AppContext& context, const CommandArgs&) -> Result<Json> { return trigger_report(context.state); });

    table.add("open_settings_file", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        TRY(settings::open_settings_file(context));
        return nullptr;
    });
}

} // namespace quill
