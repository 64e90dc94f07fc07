/*
 * Parses version resource nodes: read_version_info_node reads one node's header and key and finds
 * where its value starts, and version_info_children walks the nodes after a parent's value up to
 * the parent's end.
 */
#include "core/pe/version_info_node.h"

namespace quill::pe {

namespace {

constexpr std::size_t node_header_size = 6;

} // namespace

std::optional<VersionInfoNode> read_version_info_node(ByteView resource, std::size_t offset, std::size_t limit)
{
    auto length = resource.u16(offset);
    auto value_length = resource.u16(offset + 2);
    // A length under the six header bytes would end the node before its key, and one past limit
    // would leave its parent.
    if (!length || !value_length || *length < node_header_size || offset + *length > limit)
        return std::nullopt;
    VersionInfoNode node;
    node.end = offset + *length;
    node.value_length = *value_length;
    std::size_t at = offset + node_header_size;
    for (;; at += 2) {
        // The key must end with a NUL before the node ends, or the node is rejected.
        auto unit = at + 2 <= node.end ? resource.u16(at) : std::nullopt;
        if (!unit)
            return std::nullopt;
        if (*unit == 0)
            break;
        node.key.push_back(static_cast<char16_t>(*unit));
    }
    node.value_offset = align4(at + 2);
    return node;
}

std::vector<VersionInfoNode> version_info_children(ByteView resource, const VersionInfoNode& parent)
{
    std::vector<VersionInfoNode> children;
    // Children start on the four-byte boundary after the value, taking value_length as bytes.
    for (std::size_t at = align4(parent.value_offset + parent.value_length); at < parent.end;) {
        auto child = read_version_info_node(resource, at, parent.end);
        if (!child)
            break;
        at = align4(child->end);
        children.push_back(std::move(*child));
    }
    return children;
}

} // namespace quill::pe
