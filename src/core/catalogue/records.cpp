/*
 * Converts catalogue records to the JSON the page reads, and tag lists to and from the text kept
 * in the tags column. Both to_json overloads write every field under a fixed key, with
 * value_or_null turning an empty optional into null. tags_to_text and tags_from_text are a pair:
 * writing reports failure, while reading is lenient, so any stored value that is not an array of
 * strings yields an empty list.
 */
#include "core/catalogue/records.h"

#include <exception>

#include "core/json/bounded_json.h"

namespace quill {

namespace {

template <typename T> Json value_or_null(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

Json to_json(const AppRecord& record)
{
    Json json = Json::object();
    json["id"] = record.id;
    json["name"] = record.name;
    json["exe_path"] = record.exe_path;
    json["folder_id"] = record.folder_id;
    json["icon_cache_path"] = value_or_null(record.icon_cache_path);
    json["tags"] = record.tags;
    json["launch_count"] = record.launch_count;
    json["last_launched"] = value_or_null(record.last_launched);
    json["is_excluded"] = record.is_excluded;
    json["is_renamed"] = record.is_renamed;
    json["created_at"] = record.created_at;
    json["item_type"] = record.item_type;
    json["icon_base64"] = value_or_null(record.icon_base64);
    return json;
}

Json to_json(const Folder& folder)
{
    Json json = Json::object();
    json["id"] = folder.id;
    json["path"] = folder.path;
    json["added_at"] = folder.added_at;
    json["last_scanned"] = value_or_null(folder.last_scanned);
    return json;
}

Result<std::string> tags_to_text(const std::vector<std::string>& tags)
{
    // Any exception thrown while serializing becomes a failure carrying its message, so callers
    // get a Result instead of a throw.
    try {
        return Json(tags).dump();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

std::vector<std::string> tags_from_text(std::string_view text)
{
    // Edited by hand, the column may hold anything; too deep a text is as unreadable as bad text.
    auto read = parse_bounded_json(text);
    if (!read || !read->is_array())
        return {};
    const Json& parsed = *read;
    std::vector<std::string> tags;
    tags.reserve(parsed.size());
    for (const auto& element : parsed) {
        // One element that is not a string discards the whole list, not just that element: ["a",
        // 1] reads as no tags.
        if (!element.is_string())
            return {};
        tags.push_back(element.get<std::string>());
    }
    return tags;
}

} // namespace quill
