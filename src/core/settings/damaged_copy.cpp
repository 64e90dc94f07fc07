/*
 * Keeps the bytes of a settings file that cannot be loaded before a save overwrites it.
 * keep_copy_if_unreadable reads the file and tests it with the same UTF-8 and parse checks that
 * loading needs. If the test fails, it writes a private copy under a fresh ".bad-" name and
 * reports it on standard error and in the debug log. It then prunes the copies so that only the
 * kKeptDamagedCopies newest remain, recognising them by the name that parse_copy_name parses.
 */
#include "core/settings/damaged_copy.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/fs/atomic_write.h"
#include "core/fs/read_whole_file.h"
#include "core/settings/settings.h"
#include "core/text/utf8.h"

namespace quill::settings {

namespace {

namespace fs = std::filesystem;

// The numbers parsed from a copy's name, used as the sort key; a name without a sequence suffix
// has sequence 0.
struct CopyName {
    long long seconds = 0;
    long long sequence = 0;
    fs::path path;
};

std::optional<long long> whole_number(std::string_view digits)
{
    long long value = 0;
    auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // This rejects empty text, a non-digit start, trailing characters ("12x" stops at x),
    // overflow, and a leading minus, which from_chars accepts for signed types.
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

// "<name>.bad-<seconds>" or "<name>.bad-<seconds>-<sequence>".
std::optional<CopyName> parse_copy_name(const std::string& prefix, const fs::path& path)
{
    std::string name = path.filename().string();
    if (!name.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    auto dash = rest.find('-');
    // With no dash, substr(0, npos) takes the whole rest. For example, "s.json.bad-42-3" gives
    // seconds 42 and sequence 3, while "42-3-1" fails on the trailing "-1".
    auto seconds = whole_number(rest.substr(0, dash));
    auto sequence = dash == std::string_view::npos ? std::optional<long long>(0) : whole_number(rest.substr(dash + 1));
    if (!seconds || !sequence)
        return std::nullopt;
    return CopyName { *seconds, *sequence, path };
}

void remove_oldest_copies(const fs::path& file)
{
    std::string prefix = file.filename().string() + ".bad-";
    std::vector<CopyName> copies;
    std::error_code error;
    // If the directory cannot be opened, the error is stored instead of thrown, the list stays
    // empty and nothing is removed.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        if (auto copy = parse_copy_name(prefix, entry.path()))
            copies.push_back(std::move(*copy));
    }
    if (copies.size() <= static_cast<std::size_t>(kKeptDamagedCopies))
        return;
    // Sorted newest first by (seconds, sequence), so everything after the first kKeptDamagedCopies
    // is older. With seven copies, the last two are removed.
    std::sort(copies.begin(), copies.end(), [](const CopyName& a, const CopyName& b) {
        return std::pair(a.seconds, a.sequence) > std::pair(b.seconds, b.sequence);
    });
    for (auto it = copies.begin() + kKeptDamagedCopies; it != copies.end(); ++it)
        fs::remove(it->path, error);
}

bool is_usable(const std::string& bytes)
{
    return is_valid_utf8(bytes) && parse_settings_text(bytes).has_value();
}

} // namespace

Result<std::optional<fs::path>> keep_copy_if_unreadable(const fs::path& file)
{
    // Nothing that cannot be read can be kept; the save itself will tell.
    auto read = read_whole_file(file);
    // A file that cannot be read gives no copy rather than a failure.
    if (!read || is_usable(*read))
        return std::nullopt;
    const std::string& bytes = *read;

    auto seconds
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string base = file.filename().string() + ".bad-" + std::to_string(seconds);
    Status written = fail("no free name for the copy");
    fs::path copy;
    // Tries up to 100 names: base, then base-1 through base-99, and stops at the first write that
    // succeeds. After 100 failures, the error answered is the last attempt's.
    for (int sequence = 0; sequence < 100 && !written; ++sequence) {
        copy = file.parent_path() / (sequence == 0 ? base : base + "-" + std::to_string(sequence));
        written = write_new_private_file(copy, bytes);
    }
    if (!written)
        return fail("could not keep a copy of the unreadable file: " + written.error());

    std::string notice = file.filename().string() + " could not be read; its content was kept in "
        + copy.filename().string() + " before it was replaced";
    std::cerr << notice << std::endl;
    log_debug(notice);
    // Pruning runs after the new copy is written, so the new copy counts among those kept.
    remove_oldest_copies(file);
    return copy;
}

} // namespace quill::settings
