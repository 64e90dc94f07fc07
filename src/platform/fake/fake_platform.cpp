#include "platform/fake/fake_platform.h"

namespace quill {

FakePlatform::Calls FakePlatform::calls()
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakePlatform::press_registered_shortcut()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = shortcut_handler_;
    }
    if (handler)
        handler();
}

std::optional<std::filesystem::path> FakePlatform::executable_path()
{
    return executable;
}

std::optional<std::string> FakePlatform::environment_variable(const std::string& name)
{
    for (const auto& [key, value] : environment) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FakePlatform::legacy_data_dir()
{
    return legacy_dir;
}

Status FakePlatform::random_bytes(std::span<std::byte> out)
{
    std::lock_guard lock(mutex_);
    for (auto& byte : out)
        byte = static_cast<std::byte>(next_random_byte++);
    return {};
}

std::int64_t FakePlatform::unix_seconds_now()
{
    return clock_seconds;
}

Status FakePlatform::open_with_default_handler(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    calls_.opened.push_back(file);
    if (open_failure)
        return fail(*open_failure);
    return {};
}

Status FakePlatform::set_autostart(bool enabled)
{
    std::lock_guard lock(mutex_);
    calls_.autostart.push_back(enabled);
    if (autostart_failure)
        return fail(*autostart_failure);
    return {};
}

Status FakePlatform::register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press)
{
    std::lock_guard lock(mutex_);
    calls_.shortcuts_registered.push_back(key_combination_text(combination));
    if (shortcut_failure)
        return fail(*shortcut_failure);
    shortcut_handler_ = std::move(on_press);
    return {};
}

void FakePlatform::unregister_global_shortcuts()
{
    std::lock_guard lock(mutex_);
    ++calls_.shortcuts_unregistered;
    shortcut_handler_ = nullptr;
}

} // namespace quill
