#pragma once

namespace quill::windows_desktop {

// Where the program is named to start at logon: a value of the current user's Run key.
inline constexpr const wchar_t* autostart_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* autostart_value_name = L"Quillmere";

} // namespace quill::windows_desktop
