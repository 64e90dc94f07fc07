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

namespace detail {
template <typename T> T take_value(Result<T>&& result)
{
    return std::move(*result);
}
inline void take_value(Status&&) { }
} // namespace detail

} // namespace quill

// Forwards a failure to the caller: `auto value = TRY(expression);` is the value of a Result, and
// `TRY(status);` checks a Status; on a failure the enclosing function returns its error text at once.
// (A statement expression: both compilers this code is built with support it.)
#define TRY(...)                                                                                                       \
    ({                                                                                                                 \
        auto quill_try_result_ = (__VA_ARGS__);                                                                        \
        if (!quill_try_result_)                                                                                        \
            return ::quill::fail(std::move(quill_try_result_).error());                                                \
        ::quill::detail::take_value(std::move(quill_try_result_));                                                     \
    })

namespace quill {

} // namespace quill
