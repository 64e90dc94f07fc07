#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/ports/platform.h"

namespace quill::scan {

// A program a scan may store: the name it is listed under and the path its item opens (the program
// itself, or the shortcut's `opens`). `file` is that same path as the file system knows it, for
// reading the icon even when `path` had to replace ill-formed parts.
struct Candidate {
    std::string name;
    std::string path;
    std::filesystem::path file;

    bool operator==(const Candidate&) const = default;
};

// The programs among `files`, in order, one per program: a shortcut and the program it starts, or
// two shortcuts to one program, give the candidate that comes first. Shortcuts that carry an
// identity (the program with its arguments) count as one program per identity instead. Auxiliary programs and
// shortcuts to anything but programs are left out.
std::vector<Candidate> find_candidates(Platform& platform, const std::vector<std::filesystem::path>& files);

} // namespace quill::scan
