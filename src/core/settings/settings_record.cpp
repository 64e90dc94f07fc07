/*
 * Gives RegisteredItem's two forms, a bare path string or a Full record, one common view, and
 * lists the default home sections.
 */
#include "core/settings/settings.h"

namespace quill::settings {

// A bare path reads as type "app" with no name and no tags.
RegisteredItem::Full RegisteredItem::as_full() const
{
    if (const auto* bare = std::get_if<std::string>(&form))
        return Full { .path = *bare, .type = "app", .name = std::nullopt, .tags = std::nullopt };
    return std::get<Full>(form);
}

// The reference points into `form` and stays valid only while the item lives unchanged.
const std::string& RegisteredItem::path() const
{
    if (const auto* bare = std::get_if<std::string>(&form))
        return *bare;
    return std::get<Full>(form).path;
}

std::vector<SectionConfig> default_sections()
{
    return { { "recent", true }, { "frequent", true }, { "pinned", true } };
}

} // namespace quill::settings
