#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quill::bridge {

struct PageFile {
    std::string bytes;
    std::string content_type;
    // The bytes are gzip-compressed (served with Content-Encoding: gzip).
    bool gzipped = false;
};

// Where the page's files come from: the built folder on disk, or the copy compressed into this
// program by the build (the same bytes the desktop program serves).
class PageSource {
public:
    static PageSource from_directory(std::filesystem::path root);
    // Nothing when this program was built without the page.
    static std::optional<PageSource> embedded();

    // `path` is the decoded request path. Paths that climb out of the root, hidden files and
    // anything but regular files are not served.
    [[nodiscard]] std::optional<PageFile> find(std::string_view path) const;

private:
    std::optional<std::filesystem::path> root_;
};

std::string content_type_for(std::string_view path);

} // namespace quill::bridge
