/*
 * Registers get_icon, which reads one "appId" and answers with the icon text the icon cache
 * returns, or with its error.
 */
#include "app/commands/register.h"
#include "core/icons/icon_cache.h"

namespace quill {

void register_icon_commands(CommandTable& table)
{
    table.add("get_icon", { "appId" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = TRY(args.string("appId"));
        auto url = TRY(icons::get_icon(context, app_id));
        return url;
    });
}

} // namespace quill
