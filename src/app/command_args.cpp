/*
 * Reads typed values from one command's JSON argument object, each read answering a value or an
 * error text that names the key and the command. Every required accessor goes through value, which
 * checks the declaration and then presence; optional_string checks its declaration itself. With a
 * declaration list, check_declared refuses undeclared keys and keys read with the other need. path
 * and paths add a NUL check on top of string and strings, and describe_json_value supplies the
 * type words of each error.
 */
#include "app/command_args.h"

#include <algorithm>
#include <limits>

namespace quill {

// Numbers and booleans show their value, while strings, arrays and objects show only their kind,
// so their contents never reach an error text. For example, -5 reads as "integer `-5`".
std::string describe_json_value(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "a sequence";
    case Json::value_t::object:
        return "a map";
    // Any other value_t kind lands here.
    default:
        return "an unsupported value";
    }
}

CommandArgs::CommandArgs(std::string_view command, const Json& object)
    : command_(command)
    , object_(object)
{
}

CommandArgs::CommandArgs(std::string_view command, const Json& object, std::span<const ArgumentKey> declared)
    : command_(command)
    , object_(object)
    , declared_(declared)
{
}

Status CommandArgs::check_declared(std::string_view key, KeyNeed need) const
{
    // Without a declaration list every key passes.
    if (!declared_)
        return {};
    auto found = std::ranges::find(*declared_, key, &ArgumentKey::name);
    if (found == declared_->end())
        return fail(error_for(key, "the command does not declare this key"));
    // For example, a key declared Optional but read through string reaches here with Required, and
    // fails as "declared optional but read as required".
    if (found->need != need)
        return fail(error_for(key,
            need == KeyNeed::Required ? "the command declares this key optional but reads it as required"
                                      : "the command declares this key required but reads it as optional"));
    return {};
}

std::string CommandArgs::error_for(std::string_view key, std::string_view problem) const
{
    return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(problem);
}

const Json* CommandArgs::find(std::string_view key) const
{
    // A non-object argument reads as having no keys, so every required read reports the key as
    // missing.
    if (!object_.is_object())
        return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

Result<const Json*> CommandArgs::value(std::string_view key) const
{
    // The declaration is checked before presence, so an undeclared key fails that way even when
    // the object holds it.
    TRY(check_declared(key, KeyNeed::Required));
    const Json* found = find(key);
    if (found == nullptr)
        return fail(error_for(key, "missing required key " + std::string(key)));
    return found;
}

Result<std::string> CommandArgs::string(std::string_view key) const
{
    auto found = value(key);
    if (!found)
        return fail(found.error());
    if (!(*found)->is_string())
        return fail(error_for(key, "invalid type: " + describe_json_value(**found) + ", expected a string"));
    return (*found)->get<std::string>();
}

Result<std::optional<std::string>> CommandArgs::optional_string(std::string_view key) const
{
    TRY(check_declared(key, KeyNeed::Optional));
    const Json* found = find(key);
    // An explicit null is treated exactly like an absent key.
    if (found == nullptr || found->is_null())
        return std::optional<std::string> {};
    if (!found->is_string())
        return fail(error_for(key, "invalid type: " + describe_json_value(*found) + ", expected a string"));
    return std::optional<std::string>(found->get<std::string>());
}

Result<bool> CommandArgs::boolean(std::string_view key) const
{
    auto found = value(key);
    if (!found)
        return fail(found.error());
    if (!(*found)->is_boolean())
        return fail(error_for(key, "invalid type: " + describe_json_value(**found) + ", expected a boolean"));
    return (*found)->get<bool>();
}

Result<std::uint32_t> CommandArgs::u32(std::string_view key) const
{
    auto found = value(key);
    if (!found)
        return fail(found.error());
    const Json& number = **found;
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    // Both integer kinds are checked. For example, 4294967296 fails as "invalid value: integer
    // `4294967296`, expected u32", and 7 returns 7.
    if (number.is_number_unsigned()) {
        if (number.get<std::uint64_t>() > kMax)
            return fail(error_for(key, "invalid value: " + describe_json_value(number) + ", expected u32"));
        return static_cast<std::uint32_t>(number.get<std::uint64_t>());
    }
    if (number.is_number_integer()) {
        auto signed_value = number.get<std::int64_t>();
        // The sign test comes first, so a negative value such as -1 is never cast to a huge
        // unsigned number.
        if (signed_value < 0 || static_cast<std::uint64_t>(signed_value) > kMax)
            return fail(error_for(key, "invalid value: " + describe_json_value(number) + ", expected u32"));
        return static_cast<std::uint32_t>(signed_value);
    }
    // Floats land here, including whole-valued ones such as 3.0, as do strings, booleans and null.
    return fail(error_for(key, "invalid type: " + describe_json_value(number) + ", expected u32"));
}

Result<std::vector<std::string>> CommandArgs::strings(std::string_view key) const
{
    auto found = value(key);
    if (!found)
        return fail(found.error());
    const Json& list = **found;
    if (!list.is_array())
        return fail(error_for(key, "invalid type: " + describe_json_value(list) + ", expected a sequence"));
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const auto& element : list) {
        // The first non-string element fails the whole list, and the error describes that element
        // rather than the list.
        if (!element.is_string())
            return fail(error_for(key, "invalid type: " + describe_json_value(element) + ", expected a string"));
        result.push_back(element.get<std::string>());
    }
    return result;
}

namespace {

// A file name ends at the first NUL for the system, but not for the catalogue: the stored path and
// the file used would differ.
bool holds_nul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

constexpr std::string_view kNulInPath = "a path must not contain a NUL character";

} // namespace

Result<std::string> CommandArgs::path(std::string_view key) const
{
    auto text = string(key);
    // A failed string read passes its own error through unchanged; the NUL test runs only on
    // success.
    if (text && holds_nul(*text))
        return fail(error_for(key, kNulInPath));
    return text;
}

Result<std::vector<std::string>> CommandArgs::paths(std::string_view key) const
{
    auto list = strings(key);
    // One path holding a NUL fails the whole list, and the error does not say which element.
    if (list && std::ranges::any_of(*list, holds_nul))
        return fail(error_for(key, kNulInPath));
    return list;
}

} // namespace quill
