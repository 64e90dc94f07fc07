#pragma once

#include <cstdint>
#include <optional>

#include "core/pe/byte_view.h"
#include "core/pe/pe_image.h"

namespace quill::pe {

inline constexpr std::uint32_t resource_type_icon = 3;
inline constexpr std::uint32_t resource_type_icon_group = 14;
inline constexpr std::uint32_t resource_type_version = 16;

// The data of the first resource of `type`: its first name, that name's first language.
std::optional<ByteView> first_resource(const PeImage& image, std::uint32_t type);

// The data of the resource of `type` with the numeric name `id`, in its first language.
std::optional<ByteView> numbered_resource(const PeImage& image, std::uint32_t type, std::uint32_t id);

} // namespace quill::pe
