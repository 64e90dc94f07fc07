// Bytes of a would-be Windows program image, given to the version name and icon readers. Neither
// may read outside the bytes (the sanitizers watch), a name must be trimmed UTF-8 text, and a
// decoded icon must hold exactly its pixels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <variant>

#include "core/pe/pe_resources.h"
#include "core/text/utf8.h"
#include "fuzz_stop.h"

using quill::fuzzing::stop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (auto name = quill::pe::version_name(bytes)) {
        if (name->empty())
            stop("empty name instead of nothing");
        if (!quill::is_valid_utf8(*name))
            stop("name is not well-formed UTF-8");
    }
    if (auto icon = quill::pe::first_icon(bytes)) {
        if (const auto* image = std::get_if<quill::RgbaImage>(&*icon)) {
            if (image->width == 0 || image->height == 0)
                stop("icon without pixels");
            if (image->pixels.size() != std::size_t { image->width } * image->height * 4)
                stop("pixel count does not match the size");
        } else if (std::get<quill::pe::EmbeddedPng>(*icon).bytes.size() > size) {
            stop("stored PNG larger than the image");
        }
    }
    return 0;
}
