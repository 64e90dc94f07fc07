#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quill {

// One file of the built page as the program carries it.
struct PageAsset {
    std::span<const std::uint8_t> bytes;
    // Full Content-Type value, charset included for text.
    std::string_view content_type;
    // The bytes are a gzip member (RFC 1952) of the file; text compresses several times over, images
    // and fonts are kept as they are.
    bool compressed = false;
};

// The file at `path` of the page's origin ("/assets/index-4f1c.js"); "/" is "/index.html". Lookups
// are exact: no decoding, no normalisation.
std::optional<PageAsset> find_page_asset(std::string_view path);

} // namespace quill
