/*
 * Builds the bridge's Linux desktop backend, whose autostart entry names the launcher program
 * beside this tool.
 */
#include "platform/linux/linux_platform.h"
#include "test_bridge/bridge_platform.h"

namespace quill::bridge {

std::unique_ptr<Platform> make_bridge_platform()
{
    return make_linux_platform(program_beside_this_one("quillmere"));
}

} // namespace quill::bridge
