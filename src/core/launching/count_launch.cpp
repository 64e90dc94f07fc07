/*
 * Counts one launch of a catalogue item and then reads the item's target, both under a single hold
 * of the catalogue lock. A failed count is passed over only when the catalogue reports it ran out
 * of space. Any other failure ends the call before the read.
 */
#include "core/launching/count_launch.h"

#include "core/catalogue/item_updates.h"
#include "core/debug_log.h"

namespace quill::launching {

Result<std::optional<catalogue::ItemTarget>> count_launch_and_read(CoreServices& context, const std::string& app_id)
{
    const auto now = context.platform.unix_seconds_now();
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    // On a full disk the item still launches; only its count cannot be kept.
    if ((*catalogue)->is_read_only()) {
        log_debug("launch: not counted, the catalogue is open for reading only");
    } else if (auto counted = catalogue::record_item_launch(**catalogue, app_id, now); !counted) {
        // A count that fails for any other reason is returned as the error, and the item is not
        // read.
        if (!(*catalogue)->failed_for_lack_of_space())
            return fail(counted.error());
        log_debug("launch: not counted: " + counted.error());
    }
    return catalogue::find_item_target(**catalogue, app_id);
}

} // namespace quill::launching
