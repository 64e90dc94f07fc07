#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace quill {

// Whether a call without this key fails (Required) or reads it as no value (Optional, where null
// also means no value).
enum class KeyNeed { Required, Optional };

// One key of a command's argument object, as the page sends it (camelCase).
struct ArgumentKey {
    ArgumentKey(const char* key, KeyNeed key_need = KeyNeed::Required)
        : name(key)
        , need(key_need)
    {
    }
    std::string name;
    KeyNeed need;
};

// Typed access to one call's argument object. Keys are the camelCase names the page sends; keys a
// command does not ask for are ignored. Every failure names the key and the command, so the page's
// console shows exactly which argument was wrong.
class CommandArgs {
public:
    // Any key may be read.
    CommandArgs(std::string_view command, const Json& object);
    // Only the declared keys may be read, each as declared: required ones through the accessors
    // that fail without them, optional ones through optional_string. Reading any other way fails,
    // so a command's declaration cannot drift from what it reads.
    CommandArgs(std::string_view command, const Json& object, std::span<const ArgumentKey> declared);

    [[nodiscard]] Result<std::string> string(std::string_view key) const;
    // Missing and null both mean "no value".
    [[nodiscard]] Result<std::optional<std::string>> optional_string(std::string_view key) const;
    [[nodiscard]] Result<bool> boolean(std::string_view key) const;
    // Whole numbers from 0 to 4294967295 only: fractions, negatives and larger values fail.
    [[nodiscard]] Result<std::uint32_t> u32(std::string_view key) const;
    [[nodiscard]] Result<std::vector<std::string>> strings(std::string_view key) const;
    // A string, or list of strings, naming files: a NUL character in one fails the call.
    [[nodiscard]] Result<std::string> path(std::string_view key) const;
    [[nodiscard]] Result<std::vector<std::string>> paths(std::string_view key) const;
    // The raw value, for arguments that carry a whole record.
    [[nodiscard]] Result<const Json*> value(std::string_view key) const;

    // An error text for `key` in this command's words.
    [[nodiscard]] std::string error_for(std::string_view key, std::string_view problem) const;

private:
    [[nodiscard]] const Json* find(std::string_view key) const;
    [[nodiscard]] Status check_declared(std::string_view key, KeyNeed need) const;

    std::string command_;
    const Json& object_;
    std::optional<std::span<const ArgumentKey>> declared_;
};

// How a JSON value's type reads in error texts ("integer `5`", "a string", "null").
std::string describe_json_value(const Json& value);

} // namespace quill
