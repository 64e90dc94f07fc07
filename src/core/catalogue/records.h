#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace quill {

// One catalogue item. Times are whole seconds since the Unix epoch (UTC).
struct AppRecord {
    std::string id;
    std::string name;
    std::string exe_path;
    std::string folder_id;
    std::optional<std::string> icon_cache_path;
    std::vector<std::string> tags;
    std::int64_t launch_count = 0;
    std::optional<std::int64_t> last_launched;
    bool is_excluded = false;
    bool is_renamed = false;
    std::int64_t created_at = 0;
    std::string item_type = "app";
    // Not stored: the icon as a data URL, filled in only by the listings that show icons.
    std::optional<std::string> icon_base64;

    bool operator==(const AppRecord&) const = default;
};

// One scanned folder, or one of the fixed pseudo folders that own items no scan found.
struct Folder {
    std::string id;
    std::string path;
    std::int64_t added_at = 0;
    std::optional<std::int64_t> last_scanned;

    bool operator==(const Folder&) const = default;
};

// Every member is always present, absent values as null, in declaration order: the page relies on both.
Json to_json(const AppRecord& record);
Json to_json(const Folder& folder);

// The stored form of a tag list: a compact JSON array such as ["a","b"], "[]" when empty.
// Fails only for tags that are not valid UTF-8.
Result<std::string> tags_to_text(const std::vector<std::string>& tags);

// Reads the stored form back. Anything but a JSON array of strings reads as no tags: a hand-edited
// value must not hide the item.
std::vector<std::string> tags_from_text(std::string_view text);

} // namespace quill
