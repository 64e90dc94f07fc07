#include "platform/linux/spawn.h"

#include <glib.h>

#include "platform/linux/own_environment.h"

namespace quill::linux_desktop {

Status spawn_detached(const std::vector<std::string>& argv, const std::optional<std::filesystem::path>& working_dir,
    const std::vector<std::pair<std::string, std::string>>& extra_environment)
{
    if (argv.empty())
        return fail("no program to start");
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const auto& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    gchar** environment = environment_for_programs();
    for (const auto& [name, value] : extra_environment)
        environment = g_environ_setenv(environment, name.c_str(), value.c_str(), TRUE);
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program through an intermediate child, so
    // the program is re-parented and reaped by the system rather than left for us to wait on.
    GError* error = nullptr;
    gboolean started = g_spawn_async(working_dir ? working_dir->c_str() : nullptr, words.data(), environment,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL), nullptr, nullptr, nullptr, &error);
    g_strfreev(environment);
    if (!started) {
        std::string text = error != nullptr ? error->message : "the program could not be started";
        if (error != nullptr)
            g_error_free(error);
        return fail(text);
    }
    return {};
}

} // namespace quill::linux_desktop
