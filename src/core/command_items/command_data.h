#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace quill::command_items {

// What a command item runs, kept inside its exe_path.
struct CommandData {
    std::string cmd; // lines separated by line feeds
    bool admin = false;
    bool keep_open = true;

    bool operator==(const CommandData&) const = default;
};

// "cmd://<id>|{"cmd":…,"admin":…,"keep_open":…}": the id makes every item's path unique.
std::string encode_command_data(std::string_view item_id, const CommandData& data);

// The data after the first "|" of a "cmd://" text: exactly one JSON object (white space around it
// allowed, no member twice), with "cmd" a string and the two switches booleans or absent.
// Nothing for any other text.
std::optional<CommandData> decode_command_data(std::string_view exe_path);

Json to_json(const CommandData& data);

} // namespace quill::command_items
