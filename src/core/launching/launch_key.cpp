#include "core/launching/launch_key.h"

#include "core/scan/program_shortcut.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill::launching {

namespace {

std::string lower_case_file_name(const std::filesystem::path& path)
{
    return lower_case(path_text(path.filename()));
}

} // namespace

std::string launch_key(Platform& platform, std::string_view exe_path)
{
    const auto file = path_from_text(exe_path);
    if (platform.classify_file(file) == FileRole::Shortcut) {
        if (auto target = scan::resolve_program_shortcut(platform, file)) {
            // A shortcut that starts its program with arguments of its own (a browser's web app or
            // profile) is not the program: a running copy of the program must not stand in for it.
            if (!target->identity.empty() && target->identity != target->program)
                return lower_case_file_name(file);
            auto program_name = path_from_text(target->program).filename();
            if (!program_name.empty())
                return lower_case_file_name(program_name);
        }
    }
    return lower_case_file_name(file);
}

} // namespace quill::launching
