/*
 * Keeps named command handlers with their declared argument keys, and turns every call into a
 * reply text or an error. dispatch checks the name and then posts run_text to the task runner.
 * run_text parses the bounded JSON text and hands it to run. run builds a declaration-checked
 * CommandArgs, calls the handler and serializes its result, turning any exception into an error
 * reply.
 */
#include "app/command_table.h"

#include <exception>

#include "core/json/bounded_json.h"

namespace quill {

std::string unknown_command_text(std::string_view name)
{
    return "command " + std::string(name) + " not found";
}

void CommandTable::add(std::string name, CommandHandler handler)
{
    add(std::move(name), {}, std::move(handler));
}

void CommandTable::add(std::string name, std::initializer_list<ArgumentKey> keys, CommandHandler handler)
{
    commands_.emplace(std::move(name), Command { keys, std::move(handler) });
}

bool CommandTable::contains(std::string_view name) const
{
    return commands_.find(name) != commands_.end();
}

std::vector<std::string> CommandTable::names() const
{
    std::vector<std::string> names;
    names.reserve(commands_.size());
    for (const auto& [name, command] : commands_)
        names.push_back(name);
    return names;
}

const std::vector<ArgumentKey>* CommandTable::keys_of(std::string_view name) const
{
    auto command = commands_.find(name);
    return command == commands_.end() ? nullptr : &command->second.keys;
}

CommandReply CommandTable::run(AppContext& context, std::string_view name, const Json& arguments) const
{
    auto command = commands_.find(name);
    if (command == commands_.end())
        return fail(unknown_command_text(name));
    try {
        // args keeps a reference to arguments, which outlives it for the whole call.
        CommandArgs args(name, arguments, command->second.keys);
        // A non-object reaches no handler; for example, the text [] fails here with "expected an
        // object".
        if (!arguments.is_object())
            return fail("invalid args for command `" + std::string(name) + "`: expected an object");
        auto result = command->second.handler(context, args);
        if (!result)
            return fail(result.error());
        // Paths on disk need not be valid UTF-8; such bytes are replaced rather than failing the reply.
        return result->dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& error) {
        // The exception's own message becomes the reply's error.
        return fail(std::string(error.what()));
    } catch (...) {
        return fail("command failed with an unknown error");
    }
}

CommandReply CommandTable::run_text(AppContext& context, std::string_view name, std::string_view arguments) const
{
    // The name is checked first, so an unknown command reports that even when its arguments are
    // also malformed.
    if (!contains(name))
        return fail(unknown_command_text(name));
    auto parsed = parse_bounded_json(arguments);
    if (!parsed) {
        // Only a refusal for depth keeps the parser's message; any other parse failure reads as
        // "not a JSON object", for example for the text "[1,".
        bool too_deep = json_nesting_exceeds(arguments);
        return fail("invalid args for command `" + std::string(name)
            + "`: " + (too_deep ? parsed.error() : std::string("not a JSON object")));
    }
    return run(context, name, *parsed);
}

void CommandTable::dispatch(TaskRunner& runner, AppContext& context, std::string name, std::string arguments,
    std::function<void(CommandReply)> reply) const
{
    // An unknown name is answered at once on the calling thread, without posting anything.
    if (!contains(name)) {
        reply(fail(unknown_command_text(name)));
        return;
    }
    // The task holds this table and context by reference, so both must outlive every posted task.
    runner.post([this, &context, name = std::move(name), arguments = std::move(arguments),
                    reply = std::move(reply)]() mutable { reply(run_text(context, name, arguments)); });
}

} // namespace quill
