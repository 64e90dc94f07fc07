/*
 * Derives the name a scan lists a program under: the version name from its resources when it has
 * one, otherwise a name built from the path. A Windows program is named by its stem, prefixed with
 * its parent folder. A native program keeps its full file name and is prefixed with a product
 * folder. Past bin-like folders, that product folder is looked up only under "opt".
 */
#include "core/scan/program_name.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/pe/pe_resources.h"
#include "core/text/path_text.h"

namespace quill::scan {

namespace {

char ascii_lower(char c)
{
    // Only ASCII letters fold, so non-ASCII names compare byte for byte.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The name of a directory as text, when it names one ("", "." and ".." name nothing).
std::string directory_name(const std::filesystem::path& directory)
{
    auto name = directory.filename();
    if (name.empty() || name == "." || name == "..")
        return {};
    return path_text(name);
}

bool is_program_store(const std::filesystem::path& directory)
{
    constexpr std::array<std::string_view, 4> stores { "bin", "sbin", "libexec", "games" };
    auto name = path_text(directory.filename());
    return std::find(stores.begin(), stores.end(), name) != stores.end();
}

// The folder that names the product a non-Windows program belongs to, or nothing.
std::string unix_product_folder(const std::filesystem::path& program)
{
    auto parent = program.parent_path();
    // Outside bin-like folders, the parent folder names the product.
    if (!is_program_store(parent))
        return directory_name(parent);
    auto product = parent.parent_path();
    // Example: "/opt/acme/bin/run" gives "acme" and is listed as "acme/run". "/usr/bin/ls" gives
    // nothing and is listed as "ls".
    if (path_text(product.parent_path().filename()) == "opt")
        return directory_name(product);
    return {};
}

// A program is shown as its own system writes paths: "Tools\\convert" for a Windows program,
// "tools/deploy.sh" for a native one.
std::string_view folder_separator(const std::filesystem::path& program)
{
    return is_windows_program_name(program) ? "\\" : "/";
}

std::string with_folder_prefix(const std::filesystem::path& program, const std::string& folder, const std::string& name)
{
    // A folder with the program's own name adds nothing: "Tool\tool.exe" is listed as "tool".
    if (folder.empty() || equal_ignoring_ascii_case(folder, name))
        return name;
    return folder + std::string(folder_separator(program)) + name;
}

} // namespace

bool is_windows_program_name(const std::filesystem::path& program)
{
    return equal_ignoring_ascii_case(path_text(program.extension()), ".exe");
}

std::string name_from_path(const std::filesystem::path& program)
{
    if (!is_windows_program_name(program))
        return with_folder_prefix(program, unix_product_folder(program), path_text(program.filename()));
    auto stem = path_text(program.stem());
    // A stem that does not convert back to the same path falls back to the whole file name.
    bool stem_is_text = path_from_text(stem) == program.stem();
    if (!stem_is_text)
        stem = path_text(program.filename());
    return with_folder_prefix(program, directory_name(program.parent_path()), stem);
}

std::string program_display_name(const std::filesystem::path& program)
{
    if (auto described = pe::read_version_name(program))
        return *described;
    return name_from_path(program);
}

} // namespace quill::scan
