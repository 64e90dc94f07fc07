/*
 * Answers the data URL of one item's cached icon. It looks up the item's icon path in the
 * catalogue while holding the catalogue lock, then releases the lock and has icon_data_url read
 * and encode the file.
 */
#include "core/catalogue/statements.h"
#include "core/icons/icon_cache.h"
#include "core/text/path_text.h"

namespace quill::icons {

Result<std::string> get_icon(CoreServices& context, const std::string& app_id)
{
    std::string icon_path;
    {
        // A poisoned catalogue lock fails the call with the poisoned-lock text rather than reading
        // a catalogue that may be half-changed.
        auto catalogue = context.state.db.lock_unpoisoned();
        if (!catalogue)
            return fail(catalogue.error());
        auto found = catalogue::find_item_icon(**catalogue, app_id);
        if (!found)
            return fail(found.error());
        // A missing item gives the catalogue's no-rows text, and a row without an icon path gives
        // "No icon found", so callers can tell the two apart.
        if (!*found)
            return fail(std::string(catalogue::kNoRowsText));
        if (!(*found)->icon_cache_path)
            return fail("No icon found");
        icon_path = *(*found)->icon_cache_path;
    }
    // The file is read outside the lock: other commands need the catalogue meanwhile.
    auto url = icon_data_url(path_from_text(icon_path));
    if (!url)
        return fail("Failed to load icon");
    return std::move(*url);
}

} // namespace quill::icons
