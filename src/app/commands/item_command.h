#pragma once

#include <functional>
#include <string>

#include "app/command_table.h"

namespace quill {

// Adds a command that takes one item id ("appId") and answers null.
inline void add_item_command(
    CommandTable& table, std::string name, std::function<Status(AppContext&, const std::string&)> run)
{
    table.add(std::move(name), { "appId" },
        [run = std::move(run)](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto app_id = args.string("appId");
            if (!app_id)
                return fail(app_id.error());
            if (auto done = run(context, *app_id); !done)
                return fail(done.error());
            return nullptr;
        });
}

} // namespace quill
