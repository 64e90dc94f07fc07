// Writing a settings record: the JSON value and the exact bytes of the file.

#include "core/json/pretty_writer.h"
#include "core/settings/settings.h"

namespace quill::settings {

namespace {

// A bare item is written as its path string alone, so it reads back as a bare item. A full item is
// written with all four members, and an absent name or tags is written as null, which
// read_full_item reads back as absent.
Json item_to_json(const RegisteredItem& item)
{
    if (item.is_bare())
        return item.path();
    const auto& full = std::get<RegisteredItem::Full>(item.form);
    Json object = Json::object();
    object["path"] = full.path;
    object["type"] = full.type;
    object["name"] = full.name ? Json(*full.name) : Json(nullptr);
    object["tags"] = full.tags ? Json(*full.tags) : Json(nullptr);
    return object;
}

} // namespace

// Every member is written whatever its value, defaults included, so a saved file lists all twelve.
Json settings_to_json(const Settings& settings)
{
    Json items = Json::array();
    for (const auto& item : settings.registered_items)
        items.push_back(item_to_json(item));
    Json sections = Json::array();
    for (const auto& section : settings.sections) {
        Json object = Json::object();
        object["id"] = section.id;
        object["visible"] = section.visible;
        sections.push_back(std::move(object));
    }
    Json object = Json::object();
    object["hotkey"] = settings.hotkey;
    object["autostart"] = settings.autostart;
    object["theme"] = settings.theme;
    object["max_results"] = settings.max_results;
    object["file_extensions"] = settings.file_extensions;
    object["registered_items"] = std::move(items);
    object["pinned_items"] = Json(settings.pinned_items);
    object["sections"] = std::move(sections);
    object["pinned_columns"] = settings.pinned_columns;
    object["pinned_rows"] = settings.pinned_rows;
    object["excluded_patterns"] = Json(settings.excluded_patterns);
    object["debug_log"] = settings.debug_log;
    return object;
}

// The returned text is the exact bytes of the file, and a failure of the pretty writer is passed
// on.
Result<std::string> encode_settings(const Settings& settings)
{
    return write_pretty_json(settings_to_json(settings));
}

} // namespace quill::settings
