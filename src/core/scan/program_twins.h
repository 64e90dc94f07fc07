#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>

#include "core/app_state.h"
#include "core/ports/platform.h"
#include "core/scan/scan_mode.h"

namespace quill::scan {

// A desktop entry that the menu lists and the program file it starts are one program to the user
// (the browser's entry and the browser's binary). Such a pair is recognised by a twin key: the
// program's real path (links resolved) with the name it is started by, so that a link named like
// its target (/usr/bin/firefox to /usr/lib/firefox/firefox) is the same program while a
// multi-call program's other names (vi, ex, view, all one file) stay programs of their own.
//
// An entry has a key only when its item opens the entry itself (not its program, as Windows
// shortcuts do) and it starts the program with no arguments of its own: an entry that starts a
// shared program with arguments (an office suite's writer, a game through its store) is a program
// of its own. A program file has a key unless it is a Windows program. Empty: no twin possible.
std::string twin_key_of_entry(const ShortcutTarget& target);
std::string twin_key_of_program(const std::filesystem::path& program);

// The twin keys of what the catalogue holds that a scan of `folder_id` in `mode` must not store
// again: every item for a scan that adds new items; for a full rescan, which first deletes the
// folder's own items, the items of other folders and the folder's excluded ones. Read under the
// catalogue lock; the entries are resolved after it is released. Empty on a poisoned lock or a
// failed read, which only lets a twin through.
std::unordered_set<std::string> catalogued_twin_keys(
    AppState& state, Platform& platform, const std::string& folder_id, ScanMode mode);

} // namespace quill::scan
