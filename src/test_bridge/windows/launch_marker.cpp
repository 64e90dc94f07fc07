// quillmere-launch-marker.exe: the harmless program the browser tests catalogue and launch on the
// Windows backend (the Linux tests use a shell script). Copied into a tool folder under any name,
// it appends that name, without ".exe", as one line to "launched.txt" in the folder above its own.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

int wmain()
{
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer))
        return 1;
    const std::filesystem::path self(std::wstring(buffer, length));
    std::ofstream marker(self.parent_path().parent_path() / L"launched.txt", std::ios::app | std::ios::binary);
    marker << self.stem().string() << '\n';
    return marker ? 0 : 1;
}
