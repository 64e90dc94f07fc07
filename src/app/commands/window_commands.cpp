#include "app/commands/register.h"
#include "app/window/backdrop.h"
#include "app/window/window_host.h"
#include "app/window/window_size_rule.h"
#include "core/text/path_text.h"

namespace quill {

void register_window_commands(CommandTable& table)
{
    table.add("set_blur_hide", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto enabled = args.boolean("enabled");
        if (!enabled)
            return fail(enabled.error());
        auto blur_hide = context.state.blur_hide.lock_unpoisoned();
        if (!blur_hide)
            return fail(blur_hide.error());
        **blur_hide = *enabled;
        return nullptr;
    });

    table.add("resize_window", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto cols = args.u32("cols");
        if (!cols)
            return fail(cols.error());
        auto rows = args.u32("totalRows");
        if (!rows)
            return fail(rows.error());
        auto sections = args.u32("sectionCount");
        if (!sections)
            return fail(sections.error());
        auto size = grid_window_size(*cols, *rows, *sections);
        {
            auto stored = context.state.window_size.lock();
            if (!stored.poisoned())
                *stored = size;
        }
        if (context.windows == nullptr)
            return nullptr;
        auto resized = context.windows->resize_main(size.width, size.height);
        if (!resized)
            return fail(resized.error());
        return nullptr;
    });

    table.add("get_exe_dir", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto parent = context.state.settings_path.parent_path();
        if (parent.empty())
            return Json(".");
        return Json(replace_invalid_utf8(parent.string()));
    });

    table.add("set_vibrancy_theme", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto dark = args.boolean("dark");
        if (!dark)
            return fail(dark.error());
        auto applied = set_vibrancy_theme(context, *dark);
        if (!applied)
            return fail(applied.error());
        return nullptr;
    });
}

} // namespace quill
