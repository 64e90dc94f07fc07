#include "platform/windows/windows_platform.h"
#include "test_bridge/bridge_platform.h"

namespace quill::bridge {

std::unique_ptr<Platform> make_bridge_platform()
{
    // The backend answers where this program is; the launcher is the program beside it.
    auto self = make_windows_platform({})->executable_path();
    std::filesystem::path launcher = self ? self->parent_path() / L"quillmere.exe" : L"quillmere.exe";
    return make_windows_platform(launcher);
}

} // namespace quill::bridge
