#include "platform/linux/elf_program.h"

#include <cstdint>

namespace quill::linux_desktop {

namespace {

constexpr std::uint16_t kExecutable = 2; // ET_EXEC
constexpr std::uint16_t kShared = 3; // ET_DYN: shared objects and position-independent programs
constexpr std::uint32_t kInterpreterHeader = 3; // PT_INTERP

// Reads an unsigned integer of `size` bytes at `offset` in the file's byte order; nothing when
// the bytes lie beyond the head.
struct Reader {
    std::string_view bytes;
    bool little_endian;

    bool read(std::size_t offset, std::size_t size, std::uint64_t& value) const
    {
        if (offset > bytes.size() || size > bytes.size() - offset)
            return false;
        value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            auto byte = static_cast<std::uint8_t>(bytes[offset + (little_endian ? size - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        return true;
    }
};

// Whether the program headers (when they lie within the head) ask for an interpreter. Headers out
// of reach count as asking, so that only the name decides then.
bool asks_for_interpreter(const Reader& reader, bool is_64_bit)
{
    std::uint64_t table = 0;
    std::uint64_t entry_size = 0;
    std::uint64_t count = 0;
    bool read = is_64_bit ? reader.read(32, 8, table) && reader.read(54, 2, entry_size) && reader.read(56, 2, count)
                          : reader.read(28, 4, table) && reader.read(42, 2, entry_size) && reader.read(44, 2, count);
    if (!read || entry_size < 4)
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t type = 0;
        if (table > reader.bytes.size() || i * entry_size > reader.bytes.size() - table)
            return true;
        if (!reader.read(static_cast<std::size_t>(table + i * entry_size), 4, type))
            return true;
        if (type == kInterpreterHeader)
            return true;
    }
    return false;
}

} // namespace

bool is_shared_object_name(std::string_view file_name)
{
    for (auto at = file_name.rfind(".so"); at != std::string_view::npos && at > 0;
         at = file_name.rfind(".so", at - 1)) {
        auto rest = file_name.substr(at + 3);
        if (rest.empty())
            return true;
        if (rest.front() == '.' && rest.size() > 1 && rest.find_first_not_of("0123456789.") == std::string_view::npos)
            return true;
    }
    return false;
}

bool is_elf_program(std::string_view head, std::string_view file_name)
{
    constexpr std::string_view magic = "\x7f\x45LF";
    if (head.size() < 52 || head.substr(0, 4) != magic)
        return false;
    bool is_64_bit = head[4] == 2;
    if (!is_64_bit && head[4] != 1)
        return false;
    if (head[5] != 1 && head[5] != 2)
        return false;
    Reader reader { head, head[5] == 1 };
    std::uint64_t type = 0;
    if (!reader.read(16, 2, type))
        return false;
    if (type == kExecutable)
        return true;
    if (type != kShared || is_shared_object_name(file_name))
        return false;
    return asks_for_interpreter(reader, is_64_bit);
}

} // namespace quill::linux_desktop
