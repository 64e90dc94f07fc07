#include "core/command_items/command_data.h"

#include "core/json/strict_json.h"

namespace quill::command_items {

namespace {

constexpr std::string_view kScheme = "cmd://";

// A switch that is absent takes its default; one of any other type spoils the whole text.
bool read_switch(const Json& object, const char* name, bool fallback, bool& valid)
{
    auto member = object.find(name);
    if (member == object.end())
        return fallback;
    // A switch of the wrong type clears `valid` instead of failing here, so the caller checks it
    // once, after reading both switches.
    if (!member->is_boolean()) {
        valid = false;
        return fallback;
    }
    return member->get<bool>();
}

} // namespace

Json to_json(const CommandData& data)
{
    Json object = Json::object();
    object["cmd"] = data.cmd;
    object["admin"] = data.admin;
    object["keep_open"] = data.keep_open;
    return object;
}

std::string encode_command_data(std::string_view item_id, const CommandData& data)
{
    std::string text(kScheme);
    text += item_id;
    text += '|';
    text += to_json(data).dump();
    return text;
}

std::optional<CommandData> decode_command_data(std::string_view exe_path)
{
    if (!exe_path.starts_with(kScheme))
        return std::nullopt;
    auto rest = exe_path.substr(kScheme.size());
    auto separator = rest.find('|');
    if (separator == std::string_view::npos)
        return std::nullopt;
    auto parsed = parse_strict_json(rest.substr(separator + 1));
    if (!parsed || !parsed->value.is_object())
        return std::nullopt;
    const Json& object = parsed->value;
    auto cmd = object.find("cmd");
    if (cmd == object.end() || !cmd->is_string())
        return std::nullopt;
    bool valid = true;
    CommandData data { cmd->get<std::string>(), read_switch(object, "admin", false, valid),
        read_switch(object, "keep_open", true, valid) };
    if (!valid)
        return std::nullopt;
    return data;
}

} // namespace quill::command_items
