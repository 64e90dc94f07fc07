/*
 * Turns the other-names map into a text of JSON lines and back, and keeps it as a file in the data
 * folder. other_names_text drops items with no names and sorts the rest by id, so the same map
 * always gives the same bytes. parse_other_names requires the version line and then keeps each
 * well-formed item line, counting the others. read_other_names turns every failure into an empty
 * map with a debug log line, and write_other_names hands the whole text to an atomic file write.
 */
#include "core/other_names/other_names_file.h"

#include <algorithm>
#include <utility>

#include "core/debug_log.h"
#include "core/fs/atomic_write.h"
#include "core/fs/read_whole_file.h"
#include "core/json.h"
#include "core/json/bounded_json.h"

namespace quill::other_names {

namespace {

constexpr int kVersion = 1;

std::string one_line(const Json& value)
{
    // No indentation keeps each object on one line, and invalid UTF-8 in a name is replaced
    // instead of making dump throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An item line's names, or nothing when the line is not one.
std::optional<std::pair<std::string, std::vector<std::string>>> item_line(std::string_view line)
{
    // A damaged file is text from outside like any other: nesting deep enough would overflow the
    // parser's stack.
    const auto parsed = parse_bounded_json(line);
    // Exactly the two keys: an object with any extra key is counted as damaged, not partly read.
    if (!parsed || !parsed->is_object() || parsed->size() != 2 || !parsed->contains("id") || !parsed->contains("names"))
        return std::nullopt;
    const Json& id = (*parsed)["id"];
    const Json& names = (*parsed)["names"];
    // An empty id is rejected, but an empty names array is accepted and gives the id an empty
    // list.
    if (!id.is_string() || id.get_ref<const std::string&>().empty() || !names.is_array())
        return std::nullopt;
    std::vector<std::string> texts;
    for (const Json& name : names) {
        // One name that is not a string rejects the whole line, not just that name.
        if (!name.is_string())
            return std::nullopt;
        texts.push_back(name.get<std::string>());
    }
    return std::pair { id.get<std::string>(), std::move(texts) };
}

} // namespace

std::filesystem::path other_names_file(const std::filesystem::path& data_dir)
{
    return data_dir / "other-names.jsonl";
}

std::string other_names_text(const OtherNames& names)
{
    // Pointers into the map avoid copying the name lists just to sort them.
    std::vector<const OtherNames::value_type*> entries;
    entries.reserve(names.size());
    for (const auto& entry : names) {
        if (!entry.second.empty())
            entries.push_back(&entry);
    }
    // Sorting by id makes the output independent of the hash map's order; ids are unique, so the
    // order is total.
    std::ranges::sort(entries, {}, [](const auto* entry) { return entry->first; });
    Json header = Json::object();
    header["version"] = kVersion;
    std::string text = one_line(header) + '\n';
    for (const auto* entry : entries) {
        Json line = Json::object();
        line["id"] = entry->first;
        line["names"] = entry->second;
        text += one_line(line);
        text += '\n';
    }
    return text;
}

Result<OtherNames> parse_other_names(std::string_view text, int* skipped_lines)
{
    const auto first_end = text.find('\n');
    // Without a newline the whole text is taken as the version line, so a lone header parses to an
    // empty map.
    const auto header = parse_bounded_json(text.substr(0, first_end));
    if (!header || !header->is_object() || !header->contains("version") || (*header)["version"] != kVersion)
        return fail("line 1 is not {\"version\":1}");
    OtherNames names;
    int skipped = 0;
    std::string_view rest = first_end == std::string_view::npos ? std::string_view {} : text.substr(first_end + 1);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        // Blank lines are passed over without counting as skipped.
        if (line.empty())
            continue;
        if (auto item = item_line(line))
            names[std::move(item->first)] = std::move(item->second);
        else
            ++skipped;
    }
    if (skipped_lines != nullptr)
        *skipped_lines = skipped;
    return names;
}

OtherNames read_other_names(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload does not throw; a failure to check is treated as a missing file.
    if (!std::filesystem::exists(file, error))
        return {};
    const auto text = read_whole_file(file);
    if (!text) {
        log_debug("other names: " + file.string() + " cannot be read; searching without them");
        return {};
    }
    int skipped = 0;
    auto names = parse_other_names(*text, &skipped);
    if (!names) {
        // A bad version line discards the whole file, while bad item lines only lose themselves.
        log_debug("other names: " + file.string() + " is damaged (" + names.error() + "); ignored until the next scan");
        return {};
    }
    if (skipped > 0)
        log_debug("other names: " + std::to_string(skipped) + " damaged lines of " + file.string() + " ignored");
    return std::move(*names);
}

Status write_other_names(const std::filesystem::path& file, const OtherNames& names)
{
    return write_file_atomically(file, other_names_text(names), Durability::Cached);
}

} // namespace quill::other_names
