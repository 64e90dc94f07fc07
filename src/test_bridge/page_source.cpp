/*
 * Resolves a decoded request path to a file's bytes and content type, either from a folder on disk
 * or from the assets compiled in. from_directory sets a root, and embedded leaves it unset, so
 * find falls through to the compiled assets, or finds nothing when none were built in. On disk a
 * path must pass is_plain_relative, name a regular file that is not itself a symbolic link, and
 * fit under the size cap; its type comes from content_type_for.
 */
#include "test_bridge/page_source.h"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#ifdef QUILL_HAS_PAGE_ASSETS
#include "app/page_assets/page_assets.h"
#endif

namespace quill::bridge {

namespace {

// 32 MiB, that is 33,554,432 bytes; larger files are refused before any byte is read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t { 32 } * 1024 * 1024;

// Every segment must be a plain name: no empty, "." or ".." segments, nothing hidden, no
// backslashes or control bytes.
bool is_plain_relative(std::string_view relative)
{
    if (relative.empty())
        return false;
    // Walks one segment per pass: "a/b.js" checks "a" then "b.js" and succeeds, while "a//b" and a
    // trailing "a/" leave an empty segment and fail.
    while (true) {
        auto slash = relative.find('/');
        auto segment = relative.substr(0, slash);
        if (segment.empty() || segment.front() == '.')
            return false;
        for (char c : segment) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
                return false;
        }
        if (slash == std::string_view::npos)
            return true;
        relative.remove_prefix(slash + 1);
    }
}

} // namespace

std::string content_type_for(std::string_view path)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types { {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".json", "application/json" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".ico", "image/x-icon" },
        { ".woff2", "font/woff2" },
        { ".woff", "font/woff" },
        { ".txt", "text/plain; charset=utf-8" },
    } };
    // The first matching suffix wins and the match is case-sensitive, so "A.HTML" falls through to
    // application/octet-stream.
    for (const auto& [suffix, type] : types) {
        if (path.ends_with(suffix))
            return std::string(type);
    }
    return "application/octet-stream";
}

PageSource PageSource::from_directory(std::filesystem::path root)
{
    PageSource source;
    source.root_ = std::move(root);
    return source;
}

std::optional<PageSource> PageSource::embedded()
{
#ifdef QUILL_HAS_PAGE_ASSETS
    return PageSource {};
#else
    return std::nullopt;
#endif
}

std::optional<PageFile> PageSource::find(std::string_view path) const
{
    if (!path.starts_with('/'))
        return std::nullopt;
    if (path == "/")
        path = "/index.html";

    if (!root_) {
#ifdef QUILL_HAS_PAGE_ASSETS
        auto asset = find_page_asset(path);
        if (!asset)
            return std::nullopt;
        return PageFile { std::string(asset->bytes.begin(), asset->bytes.end()), std::string(asset->content_type),
            asset->compressed };
#else
        return std::nullopt;
#endif
    }

    auto relative = path.substr(1);
    if (!is_plain_relative(relative))
        return std::nullopt;
    auto file = *root_ / std::filesystem::path(relative);
    std::error_code error;
    // symlink_status does not follow a final symbolic link, so a link is not a regular file here
    // and is refused.
    auto status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return std::nullopt;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof along with failbit, so only a stop before the end counts as a
    // failure.
    if (!in.good() && !in.eof())
        return std::nullopt;
    // Disk files go out uncompressed and typed by the request path, so "/" is served as text/html.
    return PageFile { std::move(bytes), content_type_for(path), false };
}

} // namespace quill::bridge
