#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quill {

// Text as the catalogue and the page keep it is UTF-8, while paths are whatever the file system
// holds. These convert between the two without ever failing.

// The path as UTF-8 text; byte sequences (or UTF-16 units) that are not well-formed become U+FFFD,
// one per maximal ill-formed part.
std::string path_text(const std::filesystem::path& path);

// The path that UTF-8 text names (not the system's narrow code page, which differs on Windows).
std::filesystem::path path_from_text(std::string_view utf8);

// The text with every maximal ill-formed UTF-8 part replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

} // namespace quill
