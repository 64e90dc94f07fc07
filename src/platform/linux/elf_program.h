#pragma once

#include <cstddef>
#include <string_view>

namespace quill::linux_desktop {

// How many bytes from the start of a file is_elf_program wants: the ELF header and, for the
// programs linkers write, the program headers right after it.
inline constexpr std::size_t kElfHeadSize = 4096;

// Whether the start of an ELF file, named `file_name`, is a program someone can start rather than
// a shared library: a fixed-address executable, or a position-independent one that asks for a
// program interpreter. Libraries that also run (libc.so.6 prints its version) are named as shared
// objects ("lib.so", "lib.so.6") and are not programs. Bytes that are no ELF header give false.
bool is_elf_program(std::string_view head, std::string_view file_name);

// "libc.so", "libc.so.6", "ld-linux-x86-64.so.2": a name that the dynamic linker loads.
bool is_shared_object_name(std::string_view file_name);

} // namespace quill::linux_desktop
