

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <tlhelp32.h>
// clang-format on

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

namespace {

// szExeFile is a fixed array; the name stops at its first null, or fills the whole array when find
// finds none.
std::wstring_view name_field(const PROCESSENTRY32W& entry)
{
    std::wstring_view field(entry.szExeFile, std::size(entry.szExeFile));
    return field.substr(0, field.find(L'\0'));
}

struct WindowSearch {
    DWORD pid = 0;
    HWND found = nullptr;
};

// EnumWindows callback: TRUE goes on to the next top-level window, FALSE stops at the first
// visible one owned by the wanted process.
BOOL CALLBACK stop_at_visible_window_of(HWND window, LPARAM search_address)
{
    auto& search = *reinterpret_cast<WindowSearch*>(search_address);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.pid || !IsWindowVisible(window))
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

// Answers nothing only when the snapshot cannot be taken; otherwise one entry per process in it,
// its name passed through narrow.
std::optional<std::vector<ProcessEntry>> WindowsPlatform::running_processes()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    PROCESSENTRY32W entry {};
    // Process32FirstW needs dwSize set to the structure's size.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        processes.push_back({ entry.th32ProcessID, narrow(name_field(entry)) });
    CloseHandle(snapshot);
    return processes;
}

void WindowsPlatform::bring_to_front(std::uint32_t pid)
{
    WindowSearch search { pid, nullptr };
    EnumWindows(stop_at_visible_window_of, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr)
        return;
    // Restored first so that a minimised window is shown when it comes forward.
    ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
}

// Both answers are fixed: running copies are not told apart by item, and no copy is brought
// forward this way.
bool WindowsPlatform::tells_running_copies_by_item()
{
    return false;
}

bool WindowsPlatform::bring_running_copy_forward(const std::filesystem::path& /*item*/)
{
    return false;
}

} // namespace quill
