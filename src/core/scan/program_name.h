#pragma once

#include <filesystem>
#include <string>

namespace quill::scan {

// The name a program file is listed under: the description in its version resource, or else
// what its path says (below).
std::string program_display_name(const std::filesystem::path& program);

// What a program's path says about its name, prefixed with the name of the folder that says which
// application it belongs to, unless that name is the program's own in other ASCII letter case
// ("Tools\convert" for Tools/convert.exe, but "Foo" for Foo/foo.exe). The prefix is joined as the
// program's own system joins folders: a backslash for a Windows program, "/" for any other
// ("tools/deploy.sh").
//
// A Windows program (".exe") is named by its stem (its whole name when the stem is not valid
// text), and the folder is its parent. Any other program is named by its whole file name, since a
// dot there is part of the name ("python3.11", "vim.basic"); a parent named bin, sbin, libexec or
// games is where such programs are kept and never a product, so it gives no prefix, except
// /opt/<product>/bin/<program>, where the product folder is the prefix.
std::string name_from_path(const std::filesystem::path& program);

// Whether the file is a Windows program image by its name (".exe" in any letter case).
bool is_windows_program_name(const std::filesystem::path& program);

} // namespace quill::scan
