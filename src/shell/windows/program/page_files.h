#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::windows_desktop {

// One file of the page as the web view receives it: whole, uncompressed.
struct PageFile {
    std::string bytes;
    std::string content_type;
};

// The file a request inside the page's origin names (query and fragment ignored); nothing for
// addresses outside the origin and paths the page does not have.
std::optional<PageFile> page_file_for(std::string_view uri);

} // namespace quill::windows_desktop
