// quill-probe: started by the Windows backend tests through the real launch paths. It writes
// "report.txt" beside itself: its arguments as the C runtime split them, one a line, or the
// outcome of the mode it was asked for.
//   --claim-mutex   tries to become the single instance; reports "claimed" or "taken"
//   --hold-mutex    becomes the single instance, reports "holding" and waits to be ended
//   --where         reports the folder it was started in, then the arguments after this one
//   --window        shows a minimized top-level window of class "QuillProbeWindow", reports
//                   "window" (or "no window" without a display) and keeps it while "stay" is beside it
//   anything else   reports the arguments, then waits while a file "stay" is beside it

#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include "platform/windows/single_instance.h"
#include "platform/windows/wide_text.h"

namespace {

std::filesystem::path own_folder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

void report(const std::string& text)
{
    // Written under another name first, so a reader never sees half a report.
    const auto folder = own_folder();
    {
        std::ofstream out(folder / L"report.partial", std::ios::binary);
        out << text;
    }
    std::filesystem::rename(folder / L"report.partial", folder / L"report.txt");
}

bool keep_running()
{
    return std::filesystem::exists(own_folder() / L"stay");
}

int show_window_while_asked()
{
    WNDCLASSW window_class {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuillProbeWindow";
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"quill probe", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
        nullptr, nullptr, window_class.hInstance, nullptr);
    if (window == nullptr) {
        report("no window");
        return 0;
    }
    ShowWindow(window, SW_SHOWMINIMIZED);
    report("window");
    for (int waited = 0; waited < 3000 && keep_running(); ++waited) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    using quill::windows_desktop::SingleInstance;
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"--claim-mutex") {
        auto instance = SingleInstance::claim();
        report(instance ? "claimed" : "taken");
        return 0;
    }
    if (mode == L"--hold-mutex") {
        auto instance = SingleInstance::claim();
        report(instance ? "holding" : "taken");
        Sleep(60'000);
        return 0;
    }
    if (mode == L"--window")
        return show_window_while_asked();
    std::string arguments;
    int first = 1;
    if (mode == L"--where") {
        arguments = quill::windows_desktop::narrow(std::filesystem::current_path().wstring()) + "\n";
        first = 2;
    }
    for (int i = first; i < argc; ++i)
        arguments += quill::windows_desktop::narrow(argv[i]) + "\n";
    report(arguments);
    for (int waited = 0; waited < 600 && keep_running(); ++waited)
        Sleep(50);
    return 0;
}
