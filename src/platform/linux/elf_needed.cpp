/*
 * Lists the shared libraries an ELF file names as needed by reading its parts with positioned
 * reads, without loading it. The ELF header gives the program header table. Its PT_LOAD entries
 * map addresses to file offsets, and its PT_DYNAMIC entry locates the dynamic section. That
 * section's tags give the name offsets and the address of the string table, found in the file
 * through the loads. The names are then matched against window-library prefixes to decide whether
 * a program is a console program. Size caps are checked before each large read, so a damaged
 * header cannot force a huge allocation.
 */
#include "platform/linux/elf_needed.h"

#include <array>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

namespace quill::linux_desktop {

namespace {

constexpr std::uint32_t kLoadSegment = 1; // PT_LOAD
constexpr std::uint32_t kDynamicSegment = 2; // PT_DYNAMIC
constexpr std::uint64_t kNeeded = 1; // DT_NEEDED
constexpr std::uint64_t kStringTable = 5; // DT_STRTAB
constexpr std::uint64_t kStringTableSize = 10; // DT_STRSZ
// Real programs name a few dozen libraries in a few kilobytes; anything past these is no program.
constexpr std::uint64_t kLargestDynamicSection = std::uint64_t { 1024 } * 1024;
constexpr std::uint64_t kLargestStringTable = std::uint64_t { 4 } * 1024 * 1024;
// The entry size is a 16-bit field, so this cap bounds the program header read to at most 65535 ×
// 4096 bytes.
constexpr std::uint64_t kMostProgramHeaders = 4096;

class ElfFile {
public:
    // O_NONBLOCK keeps the open of a FIFO from hanging; a failed open leaves fd_ negative, and
    // every read then returns nothing.
    explicit ElfFile(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~ElfFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    // Loops over short preads until exactly size bytes are filled; an error or an end of file
    // first returns nothing, so a caller never gets a truncated part.
    std::optional<std::string> read(std::uint64_t offset, std::uint64_t size) const
    {
        if (fd_ < 0)
            return std::nullopt;
        // The buffer is allocated at full size up front, so callers cap size before calling.
        std::string bytes(static_cast<std::size_t>(size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            auto n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n <= 0)
                return std::nullopt;
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    int fd_;
};

// Unsigned integers in the file's byte order.
struct Fields {
    std::string_view bytes;
    bool little_endian;

    // Callers keep offset + size within bytes, since nothing here checks it. The value is built
    // most significant byte first, so little-endian bytes 01 02 are read as 02 then 01, giving
    // 0x0201.
    std::uint64_t at(std::size_t offset, std::size_t size) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            auto byte = static_cast<std::uint8_t>(bytes[offset + (little_endian ? size - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
};

// For loads, size is the segment's size in the file, so only bytes present in the file map to
// offsets.
struct Segment {
    std::uint64_t offset;
    std::uint64_t address;
    std::uint64_t size;
};

// Compares with a subtraction so address + size cannot overflow: offset 0x1000, address 0x401000
// and size 0x2000 map 0x401500 to 0x1500.
std::optional<std::uint64_t> file_offset_of(const std::vector<Segment>& loads, std::uint64_t address)
{
    for (const auto& load : loads) {
        if (address >= load.address && address - load.address < load.size)
            return load.offset + (address - load.address);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::string>> elf_needed_libraries(const std::filesystem::path& file)
{
    ElfFile elf(file);
    // 64 bytes hold the larger, 64-bit ELF header; a shorter file fails the read.
    auto header = elf.read(0, 64);
    if (!header || header->substr(0, 4) != "\x7f\x45LF")
        return std::nullopt;
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit); byte 5 is the byte order (1 little-endian,
    // 2 big-endian).
    bool wide = (*header)[4] == 2;
    if (!wide && (*header)[4] != 1)
        return std::nullopt;
    if ((*header)[5] != 1 && (*header)[5] != 2)
        return std::nullopt;
    bool little = (*header)[5] == 1;
    Fields head { *header, little };
    std::uint64_t table = wide ? head.at(32, 8) : head.at(28, 4);
    std::uint64_t entry_size = wide ? head.at(54, 2) : head.at(42, 2);
    std::uint64_t count = wide ? head.at(56, 2) : head.at(44, 2);
    std::size_t needed_entry = wide ? 56 : 32;
    // Entries smaller than the standard size would put the fixed field offsets below outside the
    // entry.
    if (entry_size < needed_entry || count > kMostProgramHeaders)
        return std::nullopt;
    auto headers = elf.read(table, entry_size * count);
    if (!headers)
        return std::nullopt;

    std::vector<Segment> loads;
    std::optional<Segment> dynamic;
    Fields program { *headers, little };
    for (std::uint64_t i = 0; i < count; ++i) {
        auto at = static_cast<std::size_t>(i * entry_size);
        auto type = program.at(at, 4);
        // The offset, address and file size sit at different places in the two classes; when
        // several dynamic segments appear, the last one is used.
        Segment segment = wide ? Segment { program.at(at + 8, 8), program.at(at + 16, 8), program.at(at + 32, 8) }
                               : Segment { program.at(at + 4, 4), program.at(at + 8, 4), program.at(at + 16, 4) };
        if (type == kLoadSegment)
            loads.push_back(segment);
        else if (type == kDynamicSegment)
            dynamic = segment;
    }
    if (!dynamic)
        return std::vector<std::string> {}; // linked statically: it needs nothing
    if (dynamic->size > kLargestDynamicSection)
        return std::nullopt;
    auto section = elf.read(dynamic->offset, dynamic->size);
    if (!section)
        return std::nullopt;

    Fields entries { *section, little };
    std::size_t word = wide ? 8 : 4;
    std::vector<std::uint64_t> name_offsets;
    std::optional<std::uint64_t> strings_address;
    std::uint64_t strings_size = 0;
    // Entries are tag and value pairs of one word each; a trailing partial pair is never read.
    for (std::size_t at = 0; at + 2 * word <= section->size(); at += 2 * word) {
        auto tag = entries.at(at, word);
        auto value = entries.at(at + word, word);
        if (tag == 0) // DT_NULL ends the list
            break;
        // The values are offsets into the string table, kept in file order until the table has
        // been found.
        if (tag == kNeeded)
            name_offsets.push_back(value);
        else if (tag == kStringTable)
            strings_address = value;
        else if (tag == kStringTableSize)
            strings_size = value;
    }
    // A program that needs nothing gets an empty list, even if it has no string table.
    if (name_offsets.empty())
        return std::vector<std::string> {};
    if (!strings_address || strings_size == 0 || strings_size > kLargestStringTable)
        return std::nullopt;
    auto strings_offset = file_offset_of(loads, *strings_address);
    if (!strings_offset)
        return std::nullopt;
    auto strings = elf.read(*strings_offset, strings_size);
    if (!strings)
        return std::nullopt;

    std::vector<std::string> names;
    for (auto offset : name_offsets) {
        // An offset past the table or a name without a terminating NUL fails the whole list, never
        // giving a partial one.
        if (offset >= strings->size())
            return std::nullopt;
        auto end = strings->find('\0', static_cast<std::size_t>(offset));
        if (end == std::string::npos)
            return std::nullopt;
        names.push_back(strings->substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset)));
    }
    return names;
}

bool needs_window_library(const std::vector<std::string>& needed)
{
    // Client libraries of the display servers and the toolkits over them, by the start of their
    // sonames ("libgtk-3.so.0", "libQt6Gui.so.6", "libSDL2-2.0.so.0").
    constexpr std::array<std::string_view, 14> window_libraries { "libX11.so", "libxcb.so", "libwayland-client.so",
        "libgtk-", "libgdk-", "libQt5Gui.so", "libQt6Gui.so", "libQtGui.so", "libSDL-", "libSDL2-", "libSDL3.so",
        "libglfw.so", "libfltk", "libwx_gtk" };
    for (const auto& library : needed) {
        for (auto prefix : window_libraries) {
            // Matching on a prefix ignores the version suffix, so "libQt6Gui.so.6" matches
            // "libQt6Gui.so".
            if (library.starts_with(prefix))
                return true;
        }
    }
    return false;
}

bool is_console_program(const std::filesystem::path& program)
{
    auto needed = elf_needed_libraries(program);
    // A statically linked ELF program gives an empty list and so counts as a console program.
    return needed && !needs_window_library(*needed);
}

} // namespace quill::linux_desktop
