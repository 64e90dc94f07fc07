#include "app/commands/register.h"
#include "core/icons/icon_cache.h"

namespace quill {

void register_icon_commands(CommandTable& table)
{
    table.add("get_icon", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = args.string("appId");
        if (!app_id)
            return fail(app_id.error());
        auto url = icons::get_icon(context, *app_id);
        if (!url)
            return fail(url.error());
        return std::move(*url);
    });
}

} // namespace quill
