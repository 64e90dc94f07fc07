#include "platform/linux/own_environment.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace quill::linux_desktop {
namespace {

struct Setting {
    const char* name;
    const char* value;
};

// The web view polls the system's memory use every few seconds to tell its helper processes when
// memory runs short; the launcher's pages are small and mostly hidden. Its script compilers keep
// about 10 MB of code and data for pages whose scripts run for milliseconds now and then (the web
// process reads the setting from the environment it inherits).
constexpr Setting kOwnSettings[] = {
    { "WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1" },
    { "JSC_useJIT", "false" },
};

// Written before any thread starts and only read afterwards.
std::vector<std::string>& names_added()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void set_own_environment()
{
    for (const auto& setting : kOwnSettings) {
        if (std::getenv(setting.name) != nullptr)
            continue;
        ::setenv(setting.name, setting.value, 0);
        names_added().emplace_back(setting.name);
    }
}

gchar** environment_for_programs()
{
    gchar** environment = g_get_environ();
    for (const auto& name : names_added())
        environment = g_environ_unsetenv(environment, name.c_str());
    return environment;
}

GObjectRef<GAppLaunchContext> launch_context_for_programs()
{
    auto context = GObjectRef<GAppLaunchContext>::adopt(g_app_launch_context_new());
    for (const auto& name : names_added())
        g_app_launch_context_unsetenv(context.get(), name.c_str());
    return context;
}

} // namespace quill::linux_desktop
