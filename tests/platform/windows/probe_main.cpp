// quill-probe: started by the Windows backend tests through the real launch paths. It writes
// "report.txt" beside itself: its arguments as the C runtime split them, one a line, or the
// outcome of the mode it was asked for.
//   --claim-mutex   tries to become the single instance; reports "claimed" or "taken"
//   --hold-mutex    becomes the single instance, reports "holding" and waits to be ended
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
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += quill::windows_desktop::narrow(argv[i]) + "\n";
    report(arguments);
    for (int waited = 0; waited < 600 && std::filesystem::exists(own_folder() / L"stay"); ++waited)
        Sleep(50);
    return 0;
}
