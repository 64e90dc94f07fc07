#include "core/launching/count_launch.h"

#include "core/catalogue/item_updates.h"

namespace quill::launching {

Result<std::optional<catalogue::ItemTarget>> count_launch_and_read(CoreServices& context, const std::string& app_id)
{
    const auto now = context.platform.unix_seconds_now();
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    if (auto counted = catalogue::record_item_launch(**catalogue, app_id, now); !counted)
        return fail(counted.error());
    return catalogue::find_item_target(**catalogue, app_id);
}

} // namespace quill::launching
