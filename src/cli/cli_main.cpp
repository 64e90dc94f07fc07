// quillmere-cli: runs one command of the page's command table against a data folder and prints
// the JSON result (exit 0) or the error text (exit 1). A developer tool; not part of the app.

#include <cstring>
#include <future>
#include <iostream>
#include <string>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "platform/linux/linux_platform.h"

namespace {

int usage()
{
    std::cerr << "usage: quillmere-cli --data-dir DIR COMMAND [JSON-ARGS]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5 || std::strcmp(argv[1], "--data-dir") != 0)
        return usage();
    std::filesystem::path data_dir = argv[2];
    std::string command = argv[3];
    std::string arguments = argc == 5 ? argv[4] : "{}";

    // The launcher program sits beside this tool; it is what starts at logon.
    auto platform = quill::make_linux_platform(quill::program_beside_this_one("quillmere"));
    auto table = quill::make_command_table();
    if (!table.contains(command)) {
        std::cerr << quill::unknown_command_text(command) << '\n';
        return 1;
    }

    auto state = quill::open_back_end_in(*platform, data_dir);
    if (!state) {
        std::cerr << state.error() << '\n';
        return 1;
    }
    quill::AppContext context(**state, *platform, quill::process_trigger_mode());

    std::promise<quill::CommandReply> reply;
    auto answered = reply.get_future();
    {
        quill::TaskRunner runner(1);
        table.dispatch(runner, context, command, arguments,
            [&reply](quill::CommandReply result) { reply.set_value(std::move(result)); });
    }

    auto result = answered.get();
    if (!result) {
        std::cerr << result.error() << '\n';
        return 1;
    }
    std::cout << *result << '\n';
    return 0;
}
