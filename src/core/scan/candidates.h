#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ports/platform.h"

namespace quill::scan {

// A program a scan may store: the name it is listed under and the path its item opens (the program
// itself, or the shortcut's `opens`). `file` is that same path as the file system knows it, for
// reading the icon even when `path` had to replace ill-formed parts. `twin_key` tells a desktop
// entry and the program file it starts apart from other programs (see program_twins.h); empty
// when the candidate can have no such twin.
struct Candidate {
    std::string name;
    std::string path;
    std::filesystem::path file;
    std::string twin_key {};
    // The names it is also found by (ShortcutTarget::other_names).
    std::vector<std::string> other_names {};

    bool operator==(const Candidate&) const = default;
};

// The programs among `files`, in order, one per program: a shortcut and the program it starts, or
// two shortcuts to one program, give the candidate that comes first. Shortcuts that carry an
// identity (the program with its arguments) count as one program per identity instead. A program
// file started by an entry whose item opens the entry itself (a desktop's menu entry) is left to
// that entry wherever the walk meets it: the entry carries the name and icon the menu shows and
// the way the desktop starts it. A native program file that a link of the same scan names by the
// start of its own name (vim.basic behind vim) is listed as that link only. Auxiliary programs and
// shortcuts to anything but programs are left out.
std::vector<Candidate> find_candidates(Platform& platform, const std::vector<std::filesystem::path>& files);

// The candidates whose twin the catalogue already holds (keys from catalogued_twin_keys) are left
// out: an entry and its program are one item across folders too, kept as whichever came first.
void drop_catalogued_twins(std::vector<Candidate>& candidates, const std::unordered_set<std::string>& twin_keys);

} // namespace quill::scan
