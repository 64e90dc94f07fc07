#pragma once

#include <cstdint>
#include <string_view>

namespace quill::listing {

// One bit for each byte value that occurs in `text`: letters and digits get bits of their own, the
// other bytes share the rest. Text can only contain the query, in one piece or scattered, when its
// mask covers the query's, so most items are passed over on one comparison.
std::uint64_t byte_mask(std::string_view text);

} // namespace quill::listing
