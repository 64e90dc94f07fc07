/*
 * Shows the text in an ownerless error message box, brought to the foreground, and waits until it
 * is dismissed.
 */
#include "shell/windows/program/error_box.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

void show_error_box(std::string_view text)
{
    MessageBoxW(nullptr, wide(std::string(text)).c_str(), L"Quillmere", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace quill::windows_desktop
