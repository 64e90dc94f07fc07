#include "shell/windows/program/page_files.h"

#include <zlib.h>

#include "app/host/page_protocol.h"
#include "app/page_assets/page_assets.h"

namespace quill::windows_desktop {

namespace {

// The embedded text files are gzip members. The web view takes a plain stream: whether it would
// undo a Content-Encoding on a response made by the host is not documented, so the host does.
std::optional<std::string> gunzip(std::span<const std::uint8_t> compressed)
{
    z_stream stream {};
    // 16 + the largest window: a gzip header and trailer around the deflate data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    int status = Z_OK;
    while (status == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<PageFile> page_file_for(std::string_view uri)
{
    if (!host::is_page_origin(uri))
        return std::nullopt;
    std::string_view path = uri.substr(host::kPageOrigin.size());
    path = path.substr(0, path.find_first_of("?#"));
    auto asset = find_page_asset(path);
    if (!asset)
        return std::nullopt;
    PageFile file;
    file.content_type = std::string(asset->content_type);
    if (asset->compressed) {
        auto inflated = gunzip(asset->bytes);
        if (!inflated)
            return std::nullopt;
        file.bytes = std::move(*inflated);
    } else {
        file.bytes.assign(asset->bytes.begin(), asset->bytes.end());
    }
    return file;
}

} // namespace quill::windows_desktop
