#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::linux_desktop {

// The shared libraries an ELF program names as needed (its DT_NEEDED entries, in order), read from
// the file without loading it: an empty list for a statically linked program, nothing when the
// file is no ELF file or its dynamic section cannot be read.
std::optional<std::vector<std::string>> elf_needed_libraries(const std::filesystem::path& file);

// Whether a program that needs these libraries opens windows of its own: it links a toolkit or a
// display client library (GTK, Qt, X11, XCB, Wayland, SDL, ...). A program that needs none of them
// cannot draw a window and is a console program.
bool needs_window_library(const std::vector<std::string>& needed);

// A program from a scanned folder that should run in the user's terminal: an ELF program whose
// needed libraries could be read and hold no window library. Scripts and unreadable files give
// false, since nothing sound tells what they do.
bool is_console_program(const std::filesystem::path& program);

} // namespace quill::linux_desktop
