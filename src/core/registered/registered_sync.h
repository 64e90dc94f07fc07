#pragma once

#include "core/services.h"

namespace quill::registered {

// Mirrors the settings file's "registered_items" into the catalogue, once per start-up: an entry
// whose path exists and is not catalogued yet becomes an item of its pseudo folder; nothing is ever
// changed or removed. Settings that cannot be loaded, a poisoned catalogue lock or a pseudo folder
// that cannot be created end the sync with "Failed to sync registered items: " and the reason on
// standard error; a single entry that cannot be stored is skipped without a word.
void sync_registered_items(CoreServices& context);

} // namespace quill::registered
