#pragma once

#include <filesystem>
#include <string>

namespace quill::linux_desktop {

// Text of the XDG autostart entry that starts `program` at logon. The Exec value is quoted by the
// desktop-entry rules so that any path (spaces, quotes, dollar signs) reaches the program unchanged.
std::string autostart_entry_text(const std::filesystem::path& program);

} // namespace quill::linux_desktop
