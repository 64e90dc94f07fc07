#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quill::windows_desktop {

// What a shell link (".lnk") says, read through the shell's own link object.
struct ShellLink {
    std::filesystem::path target; // empty: it points at no file (an address, a special folder)
    std::wstring arguments; // what it gives the program, as one text the program splits itself
    std::wstring working_folder;
    bool run_as_administrator = false; // "Run as administrator" in its advanced properties
    std::filesystem::path icon_file; // empty: the target's own icon
    int icon_index = 0;
};

// Nothing when the file cannot be read as a link.
std::optional<ShellLink> read_shell_link(const std::filesystem::path& link_file);

} // namespace quill::windows_desktop
