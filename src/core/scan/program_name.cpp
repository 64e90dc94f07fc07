#include "core/scan/program_name.h"

#include <algorithm>

#include "core/pe/pe_resources.h"
#include "core/text/path_text.h"

namespace quill::scan {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of the directory that holds `file`, when it has one ("." and ".." name nothing).
std::string parent_name(const std::filesystem::path& file)
{
    auto parent = file.parent_path().filename();
    if (parent.empty() || parent == "." || parent == "..")
        return {};
    return path_text(parent);
}

} // namespace

std::string name_from_path(const std::filesystem::path& program)
{
    auto stem = path_text(program.stem());
    bool stem_is_text = path_from_text(stem) == program.stem();
    if (!stem_is_text)
        stem = path_text(program.filename());
    auto parent = parent_name(program);
    if (parent.empty() || equal_ignoring_ascii_case(parent, stem))
        return stem;
    return parent + "\\" + stem;
}

std::string program_display_name(const std::filesystem::path& program)
{
    if (auto described = pe::read_version_name(program))
        return *described;
    return name_from_path(program);
}

} // namespace quill::scan
