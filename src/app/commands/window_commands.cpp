/*
 * Registers the commands that change the window and its shared state: the hide-on-blur switch, the
 * grid-based size, the data folder's text and the backdrop's theme.
 */
#include "app/commands/register.h"
#include "app/window/backdrop.h"
#include "app/window/window_host.h"
#include "app/window/window_size_rule.h"
#include "core/text/path_text.h"

namespace quill {

void register_window_commands(CommandTable& table)
{
    table.add("set_blur_hide", { "enabled" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto enabled = TRY(args.boolean("enabled"));
        // This goes through TRY, so a failure to take the lock ends the call with its error;
        // resize_window below instead just skips the store when the lock is poisoned.
        auto blur_hide = TRY(context.state.blur_hide.lock_unpoisoned());
        *blur_hide = enabled;
        return nullptr;
    });

    table.add("resize_window", { "cols", "totalRows", "sectionCount" },
        [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto cols = TRY(args.u32("cols"));
            auto rows = TRY(args.u32("totalRows"));
            auto sections = TRY(args.u32("sectionCount"));
            auto size = grid_window_size(cols, rows, sections);
            {
                auto stored = context.state.window_size.lock();
                if (!stored.poisoned())
                    *stored = size;
            }
            // Without a window host the size is still stored and the call answers null.
            if (context.windows == nullptr)
                return nullptr;
            TRY(context.windows->resize_main(size.width, size.height));
            return nullptr;
        });

    table.add("get_exe_dir", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto parent = context.state.data_dir();
        // An empty data folder is reported as "." rather than as an empty text.
        if (parent.empty())
            return Json(".");
        return Json(replace_invalid_utf8(parent.string()));
    });

    table.add("set_vibrancy_theme", { "dark" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto dark = TRY(args.boolean("dark"));
        TRY(set_vibrancy_theme(context, dark));
        return nullptr;
    });
}

} // namespace quill
