#pragma once

#include <nlohmann/json.hpp>

namespace quill {

// Member order is part of every record that crosses to the page, so all JSON keeps insertion order.
using Json = nlohmann::ordered_json;

} // namespace quill
