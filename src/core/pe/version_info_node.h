#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pe/byte_view.h"

namespace quill::pe {

// One node of a version resource: a length, a value length, a type, a NUL-terminated UTF-16 key,
// the value and then the children, each part starting on a four-byte boundary of the resource.
// Offsets are within the resource's bytes.
struct VersionInfoNode {
    std::size_t end = 0;
    std::u16string key;
    std::size_t value_offset = 0;
    // Bytes for binary values, UTF-16 units for text values.
    std::uint16_t value_length = 0;
};

// The node at `offset`, when its header and key lie inside the node and the node ends by `limit`.
std::optional<VersionInfoNode> read_version_info_node(ByteView resource, std::size_t offset, std::size_t limit);

// The children of a node whose value is binary (measured in bytes). A child that does not fit
// inside its parent ends the list.
std::vector<VersionInfoNode> version_info_children(ByteView resource, const VersionInfoNode& parent);

} // namespace quill::pe
