#pragma once

#include <filesystem>
#include <string>

namespace quill::scan {

// The name a program file is listed under: the description in its version resource, or else
// what its path says (below).
std::string program_display_name(const std::filesystem::path& program);

// The file's stem (its whole name when the stem is not valid text), prefixed with the parent
// directory's name and a backslash when that name differs from the stem other than in ASCII letter
// case: "Tools\convert" for Tools/convert.exe, but "Foo" for Foo/foo.exe, so that a generic program
// name still says which application it belongs to.
std::string name_from_path(const std::filesystem::path& program);

} // namespace quill::scan
