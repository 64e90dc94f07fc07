#pragma once

#include <expected>
#include <string>

namespace quill {

// Every fallible routine answers with a value or one error text, the same text the page sees.
template <typename T> using Result = std::expected<T, std::string>;

using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text)
{
    return std::unexpected(std::move(text));
}

} // namespace quill
