#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "core/ports/platform.h"
#include "core/result.h"

namespace quill {

// Writes 16 random bytes as a version-4 UUID ("xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx", lower
// case): the version and RFC 4122 variant bits overwrite what the bytes held there.
std::string format_uuid_v4(std::array<std::byte, 16> bytes);

// A fresh random version-4 UUID from the system's random source.
Result<std::string> new_uuid_v4(Platform& platform);

} // namespace quill
