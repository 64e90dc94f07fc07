#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/commands/register.h"
#include "app/startup/data_folder.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace quill::testing {

// A real data folder with a real catalogue, the fake platform, and the command table as the page
// reaches it.
struct AppFixture {
    TempDir dir;
    FakePlatform platform;
    DataPaths paths = data_paths_in(dir.path());
    CommandTable table = make_command_table();
    TriggerMode trigger_mode;
    int triggers = 0;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppContext> context;

    explicit AppFixture(std::string trigger_text = "Control")
    {
        auto catalogue = prepare_data_dir(platform, paths);
        if (!catalogue)
            throw std::runtime_error(catalogue.error());
        state = make_app_state(paths, std::move(*catalogue), std::move(trigger_text));
        context = std::make_unique<AppContext>(*state, platform, trigger_mode, [this] { ++triggers; });
    }

    CommandReply call(std::string_view name, std::string_view arguments = "{}")
    {
        return table.run_text(*context, name, arguments);
    }

    // The answer of a call that must succeed.
    Json call_json(std::string_view name, const Json& arguments)
    {
        auto reply = call(name, arguments.dump());
        EXPECT_TRUE(reply) << name << ": " << reply.error();
        return reply ? Json::parse(*reply) : Json();
    }

    // The error text of a call that must fail.
    std::string call_error(std::string_view name, const Json& arguments)
    {
        auto reply = call(name, arguments.dump());
        EXPECT_FALSE(reply) << name << " succeeded";
        return reply ? std::string() : reply.error();
    }
};

} // namespace quill::testing
