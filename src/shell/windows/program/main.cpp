// quillmere.exe: the launcher. One resident process per user session with a notification-area icon
// and a hidden launcher window that a double tap of Control (or a key combination) brings up. A
// later start ends at once. The catalogue and settings live beside the program.

#include <filesystem>
#include <vector>

#include <windows.h>

#include "app/commands/register.h"
#include "app/startup/run_launcher.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/windows_platform.h"
#include "shell/windows/program/windows_desktop_shell.h"

namespace {

constexpr int kAppIconId = 1; // the icon resource's id in quillmere.rc

std::filesystem::path own_path()
{
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return std::filesystem::path(std::wstring(buffer.data(), length));
}

int run(HINSTANCE instance)
{
    quill::windows_desktop::ComApartment com;
    auto platform = quill::make_windows_platform(own_path());
    auto table = quill::make_command_table();
    auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kAppIconId), IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    int status = 0;
    {
        quill::windows_desktop::WindowsDesktopShell shell(icon);
        status = quill::run_launcher(shell, *platform, table);
    }
    if (icon != nullptr)
        DestroyIcon(icon);
    return status;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    auto instance_mark = quill::windows_desktop::SingleInstance::claim();
    if (!instance_mark)
        return 0;
    const int status = run(instance);
    // Released before the process ends, so a start right after this one's failure is not turned away.
    instance_mark.reset();
    return status;
}
