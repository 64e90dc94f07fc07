#include "core/trigger/key_character.h"

#include "core/text/unicode_case.h"
#include "core/text/utf8.h"

namespace quill {

namespace {

std::optional<char32_t> single_character(std::string_view text)
{
    auto first = first_character(text);
    if (!first || first->second != text.size())
        return std::nullopt;
    return first->first;
}

} // namespace

std::vector<char32_t> key_characters(std::string_view key)
{
    auto written = single_character(key);
    if (!written)
        return {};
    std::vector<char32_t> characters;
    // A lower case that is more than one character ("İ") names no key of its own.
    if (auto lower = single_character(lower_case(key)); lower && *lower != *written)
        characters.push_back(*lower);
    characters.push_back(*written);
    return characters;
}

} // namespace quill
