#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/command_args.h"
#include "app/task_runner.h"
#include "core/json.h"
#include "core/result.h"

namespace quill {

// A command's answer as it crosses to the page: JSON text on success, one error text otherwise.
using CommandReply = Result<std::string>;

using CommandHandler = std::function<Result<Json>(AppContext&, const CommandArgs&)>;

// The named commands the page may call. Filled once at start-up, read-only afterwards.
class CommandTable {
public:
    void add(std::string name, CommandHandler handler);
    [[nodiscard]] bool contains(std::string_view name) const;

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
    std::map<std::string, CommandHandler, std::less<>> handlers_;
};

std::string unknown_command_text(std::string_view name);

} // namespace quill
