#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/command_args.h"
#include "app/task_runner.h"
#include "core/json.h"
#include "core/result.h"

namespace quill {

// A command's answer as it crosses to the page: JSON text on success, one error text otherwise.
using CommandReply = Result<std::string>;

using CommandHandler = std::function<Result<Json>(AppContext&, const CommandArgs&)>;

// The named commands the page may call, each with the keys of the argument object it reads.
// Filled once at start-up, read-only afterwards.
class CommandTable {
public:
    // A command that reads no arguments.
    void add(std::string name, CommandHandler handler);
    // A command that reads these keys and no others: its handler's CommandArgs holds it to them.
    void add(std::string name, std::initializer_list<ArgumentKey> keys, CommandHandler handler);
    [[nodiscard]] bool contains(std::string_view name) const;

    // Every command's name, sorted, and the keys one reads (nothing for an unknown name), so
    // that the page's calls can be checked against them.
    [[nodiscard]] std::vector<std::string> names() const;
    [[nodiscard]] const std::vector<ArgumentKey>* keys_of(std::string_view name) const;

    // Runs one call on the calling thread: decodes nothing itself (handlers ask CommandArgs), turns
    // any exception into an error text and serialises the result.
    [[nodiscard]] CommandReply run(AppContext& context, std::string_view name, const Json& arguments) const;

    // Same, from the argument object's JSON text as the page sends it.
    [[nodiscard]] CommandReply run_text(AppContext& context, std::string_view name, std::string_view arguments) const;

    // Runs the call as its own task on `runner` and hands the reply to `reply` on that worker.
    // Unknown names are rejected at once, without a task.
    void dispatch(TaskRunner& runner, AppContext& context, std::string name, std::string arguments,
        std::function<void(CommandReply)> reply) const;

private:
    struct Command {
        std::vector<ArgumentKey> keys;
        CommandHandler handler;
    };
    std::map<std::string, Command, std::less<>> commands_;
};

std::string unknown_command_text(std::string_view name);

} // namespace quill
