#include <string_view>

#include "core/pe/pe_image.h"
#include "core/pe/pe_resources.h"
#include "core/pe/read_image_file.h"
#include "core/pe/resource_directory.h"
#include "core/pe/utf16.h"
#include "core/pe/version_info_node.h"
#include "core/text/utf8.h"
#include "core/text/white_space.h"

namespace quill::pe {

namespace {

// Language and code page as the string table keys write them: language in the high half.
using Translation = std::uint32_t;

// What Windows assumes for a version resource that lists no translation: US English, UTF-16.
constexpr Translation default_translation = 0x040904B0;

std::optional<std::uint32_t> hex_digit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return std::nullopt;
}

std::optional<Translation> string_table_translation(std::u16string_view key)
{
    if (key.size() != 8)
        return std::nullopt;
    Translation value = 0;
    for (char16_t unit : key) {
        auto digit = hex_digit(unit);
        if (!digit)
            return std::nullopt;
        value = value << 4 | *digit;
    }
    return value;
}

std::vector<VersionInfoNode> children_named(ByteView resource, const VersionInfoNode& parent, std::u16string_view key)
{
    std::vector<VersionInfoNode> found;
    for (auto& child : version_info_children(resource, parent)) {
        if (child.key == key)
            found.push_back(std::move(child));
    }
    return found;
}

// The first pair of the first "Translation" list; the default when there is none or it is empty.
Translation first_translation(ByteView resource, const VersionInfoNode& root)
{
    for (const auto& block : children_named(resource, root, u"VarFileInfo")) {
        for (const auto& variable : children_named(resource, block, u"Translation")) {
            if (variable.value_length < 4 || variable.value_offset + 4 > variable.end)
                return default_translation;
            return Translation { *resource.u16(variable.value_offset) } << 16
                | *resource.u16(variable.value_offset + 2);
        }
    }
    return default_translation;
}

std::optional<VersionInfoNode> string_table_for(ByteView resource, const VersionInfoNode& root, Translation wanted)
{
    for (const auto& block : children_named(resource, root, u"StringFileInfo")) {
        for (auto& table : version_info_children(resource, block)) {
            if (string_table_translation(table.key) == wanted)
                return std::move(table);
        }
    }
    return std::nullopt;
}

// A string's value is measured in UTF-16 units; writers disagree on whether the terminating NUL
// is counted and some count bytes, so the text ends at the first NUL, the stated length or the
// end of the node, whichever comes first.
std::u16string string_value(ByteView resource, const VersionInfoNode& node)
{
    std::u16string text;
    for (std::size_t index = 0; index < node.value_length; ++index) {
        const std::size_t at = node.value_offset + index * 2;
        auto unit = at + 2 <= node.end ? resource.u16(at) : std::nullopt;
        if (!unit || *unit == 0)
            break;
        text.push_back(static_cast<char16_t>(*unit));
    }
    return text;
}

// The value with Unicode white space removed from both ends; nothing when that leaves nothing.
std::optional<std::string> trimmed_text(std::u16string_view value)
{
    const std::u32string code_points = decode_utf16(value);
    std::size_t begin = 0;
    std::size_t end = code_points.size();
    while (begin < end && is_white_space(code_points[begin]))
        ++begin;
    while (end > begin && is_white_space(code_points[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    std::string text;
    for (std::size_t index = begin; index < end; ++index)
        append_utf8(text, code_points[index]);
    return text;
}

std::optional<std::string> first_string_named(ByteView resource, const VersionInfoNode& table, std::u16string_view name)
{
    for (const auto& entry : version_info_children(resource, table)) {
        if (entry.key == name)
            return trimmed_text(string_value(resource, entry));
    }
    return std::nullopt;
}

} // namespace

namespace {

// The string table of the first translation, with the resource it lies in.
struct StringTable {
    ByteView resource;
    VersionInfoNode table;
};

std::optional<StringTable> first_string_table(std::span<const std::uint8_t> bytes)
{
    auto image = parse_pe_image(bytes);
    auto resource = image ? first_resource(*image, resource_type_version) : std::nullopt;
    if (!resource)
        return std::nullopt;
    auto root = read_version_info_node(*resource, 0, resource->size());
    if (!root || root->key != u"VS_VERSION_INFO")
        return std::nullopt;
    auto table = string_table_for(*resource, *root, first_translation(*resource, *root));
    if (!table)
        return std::nullopt;
    return StringTable { *resource, std::move(*table) };
}

} // namespace

std::optional<std::string> version_name(std::span<const std::uint8_t> bytes)
{
    const auto strings = first_string_table(bytes);
    if (!strings)
        return std::nullopt;
    if (auto description = first_string_named(strings->resource, strings->table, u"FileDescription"))
        return description;
    return first_string_named(strings->resource, strings->table, u"ProductName");
}

std::vector<std::string> version_names(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> names;
    const auto strings = first_string_table(bytes);
    if (!strings)
        return names;
    for (const std::u16string_view key : { u"FileDescription", u"ProductName" }) {
        auto name = first_string_named(strings->resource, strings->table, key);
        if (name && (names.empty() || names.front() != *name))
            names.push_back(std::move(*name));
    }
    return names;
}

std::optional<std::string> read_version_name(const std::filesystem::path& file)
{
    auto bytes = read_image_file(file);
    if (!bytes)
        return std::nullopt;
    return version_name(*bytes);
}

std::vector<std::string> read_version_names(const std::filesystem::path& file)
{
    auto bytes = read_image_file(file);
    if (!bytes)
        return {};
    return version_names(*bytes);
}

} // namespace quill::pe
