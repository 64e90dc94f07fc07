/*
 * Matches user exclusion patterns against a program's name and path. All three are lower-cased
 * first, and backslashes in the pattern and path become forward slashes. Each pattern is then
 * tested by where its stars sit, and any single match excludes the program.
 */
#include "core/scan/exclusion_patterns.h"

#include <algorithm>

#include "core/text/unicode_case.h"

namespace quill::scan {

namespace {

std::string lower_case_with_forward_slashes(std::string_view text)
{
    auto lowered = lower_case(text);
    std::replace(lowered.begin(), lowered.end(), '\\', '/');
    return lowered;
}

bool pattern_matches(std::string_view pattern, std::string_view name, std::string_view path)
{
    // An empty pattern matches only an empty name.
    if (pattern.empty())
        return name.empty();
    bool leading_star = pattern.front() == '*';
    bool trailing_star = pattern.back() == '*';
    // The size check keeps a lone "*" out of this branch. It reaches the leading-star case with an
    // empty suffix, which every name ends with, so it matches everything.
    if (leading_star && trailing_star && pattern.size() > 1) {
        auto inner = pattern.substr(1, pattern.size() - 2);
        return name.find(inner) != std::string_view::npos || path.find(inner) != std::string_view::npos;
    }
    if (leading_star) {
        auto suffix = pattern.substr(1);
        return name.ends_with(suffix) || path.ends_with(suffix);
    }
    if (trailing_star) {
        auto prefix = pattern.substr(0, pattern.size() - 1);
        return name.starts_with(prefix) || path.starts_with(prefix);
    }
    // Example: "c:/tools/x.exe" holds "/" and must equal the whole path, while "notepad" must
    // equal the whole name.
    if (pattern.find_first_of("/:") != std::string_view::npos)
        return path == pattern;
    return name == pattern;
}

} // namespace

bool matches_exclusion_pattern(std::string_view name, std::string_view path, std::span<const std::string> patterns)
{
    if (patterns.empty())
        return false;
    auto lowered_name = lower_case(name);
    auto lowered_path = lower_case_with_forward_slashes(path);
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        return pattern_matches(lower_case_with_forward_slashes(pattern), lowered_name, lowered_path);
    });
}

} // namespace quill::scan
