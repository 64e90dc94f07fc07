#pragma once

#include <string>
#include <string_view>

namespace quill::windows_desktop {

// UTF-8 to the UTF-16 the wide Win32 calls take; ill-formed bytes become U+FFFD.
std::wstring wide(std::string_view utf8);
// UTF-16 from a Win32 call to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);
// Whether every surrogate in the text is paired, so that `narrow` changes nothing.
bool is_well_formed_utf16(std::wstring_view utf16);

} // namespace quill::windows_desktop
