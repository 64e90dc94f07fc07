#pragma once

#include <cstdint>
#include <string>

namespace quill::windows_desktop {

// The system's message for a Win32 error code, without its trailing line break; the code itself
// when the system has no message for it.
std::string system_error_text(std::uint32_t code);
// The message for the calling thread's last error.
std::string last_error_text();

} // namespace quill::windows_desktop
