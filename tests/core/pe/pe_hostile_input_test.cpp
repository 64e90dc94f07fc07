/*
 * Checks that the PE resource readers pe::version_name and pe::first_icon refuse, or at least
 * survive, damaged program images. Little-endian helpers read and patch bytes. Landmarks walks a
 * fixture's headers to the file offsets that each corruption aims at, and a case computes those
 * offsets from the undamaged bytes before it writes anything. The three tests cover named
 * corruptions that must give nothing, every truncated prefix that must give nothing, and every
 * single byte set to extreme values that must be survived. expect_sound_answers is the check they
 * share: any bitmap icon that comes back must have a pixel buffer that matches its size.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/pe/pe_resources.h"
#include "pe_fixtures.h"

namespace quill::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t get32(const Bytes& bytes, std::size_t at)
{
    // Little-endian. The top byte is widened to uint32_t first because the other bytes are
    // promoted to int, where shifting a byte of 0x80 or more by 24 would overflow. at() throws
    // std::out_of_range instead of reading past the buffer.
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | std::uint32_t { bytes.at(at + 3) } << 24;
}

std::uint16_t get16(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    // Least significant byte first, so 0x12345678 is written as 78 56 34 12.
    for (int index = 0; index < 4; ++index)
        bytes.at(at + index) = static_cast<std::uint8_t>(value >> (8 * index));
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

// File offsets of the structures a corruption aims at, found the plain way in the fixtures that
// make-fixtures.sh links (one .rsrc section that starts with the resource directory).
struct Landmarks {
    std::size_t pe = 0;
    std::size_t optional_header = 0;
    std::size_t directory_count = 0;
    std::size_t resource_directory = 0; // the data directory entry
    std::size_t rsrc_header = 0; // the section header
    std::size_t rsrc = 0; // the section's bytes: the root resource directory

    explicit Landmarks(const Bytes& bytes)
    {
        // e_lfanew, at 0x3C in the DOS header, gives the offset of the PE signature. The 4-byte
        // signature and the 20-byte COFF header follow it, which is where +24 comes from.
        pe = get32(bytes, 0x3C);
        optional_header = pe + 24;
        // Magic 0x20b marks PE32+, whose optional header puts NumberOfRvaAndSizes at 108 instead
        // of 92.
        const bool plus = get16(bytes, optional_header) == 0x20b;
        directory_count = optional_header + (plus ? 108 : 92);
        // Skips the 4-byte count and the two 8-byte entries before it, so this is data directory
        // index 2, the resource table.
        resource_directory = directory_count + 4 + 2 * 8;
        // SizeOfOptionalHeader at pe + 20 locates the section table. NumberOfSections is at pe +
        // 6, and each section header takes 40 bytes.
        const std::size_t sections = optional_header + get16(bytes, pe + 20);
        for (std::size_t index = 0; index < get16(bytes, pe + 6); ++index) {
            const std::size_t header = sections + index * 40;
            // Compares only the first five bytes of the 8-byte name. A later match would overwrite
            // an earlier one.
            if (std::string(bytes.begin() + header, bytes.begin() + header + 5) == ".rsrc")
                rsrc_header = header;
        }
        EXPECT_NE(rsrc_header, 0u);
        // The section's VirtualAddress (+12) must equal the resource directory's RVA; only then is
        // the section's first byte the root directory.
        EXPECT_EQ(get32(bytes, rsrc_header + 12), get32(bytes, resource_directory)) << "directory not at start";
        // PointerToRawData (+20) is the file offset of the section's bytes.
        rsrc = get32(bytes, rsrc_header + 20);
    }

    // The directory entry `index` of the directory at `directory` (a file offset).
    [[nodiscard]] std::size_t entry(std::size_t directory, std::size_t index) const
    {
        // A directory has a 16-byte header followed by 8-byte entries.
        return directory + 16 + index * 8;
    }

    // Following an entry's target to the directory or data entry it names.
    [[nodiscard]] std::size_t target(const Bytes& bytes, std::size_t entry_offset) const
    {
        // Clears the high bit, which flags a subdirectory, and adds the remaining offset, which is
        // relative to the section start, to rsrc.
        return rsrc + (get32(bytes, entry_offset + 4) & 0x7FFFFFFF);
    }

    // The language-level data entry of the first resource of the root's `type_index`-th type.
    [[nodiscard]] std::size_t data_entry(const Bytes& bytes, std::size_t type_index) const
    {
        // Goes type, then name, then language, then data entry, and takes entry 0 at both the name
        // and the language level.
        const std::size_t names = target(bytes, entry(rsrc, type_index));
        const std::size_t languages = target(bytes, entry(names, 0));
        return target(bytes, entry(languages, 0));
    }

    // The resource's own bytes, through its RVA.
    [[nodiscard]] std::size_t data(const Bytes& bytes, std::size_t type_index) const
    {
        // The data entry's RVA minus the section's VirtualAddress plus PointerToRawData. For
        // example, RVA 0x3010 in a section at VA 0x3000 stored at 0x600 gives file offset 0x610.
        return get32(bytes, data_entry(bytes, type_index)) - get32(bytes, rsrc_header + 12) + rsrc;
    }
};

std::size_t find_utf16(const Bytes& bytes, const std::string& ascii)
{
    // Each ASCII character followed by a zero byte, which is UTF-16LE for ASCII text.
    Bytes needle;
    for (char c : ascii) {
        needle.push_back(static_cast<std::uint8_t>(c));
        needle.push_back(0);
    }
    auto found = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    // A miss is reported but still returns bytes.size(), so a patch at that offset throws from
    // at().
    EXPECT_NE(found, bytes.end()) << ascii;
    return static_cast<std::size_t>(found - bytes.begin());
}

// Whatever bytes come in, an icon that comes out has exactly its pixels.
void expect_sound_answers(const Bytes& bytes)
{
    // Only the call itself matters here; the name it returns is not checked.
    static_cast<void>(pe::version_name(bytes));
    auto icon = pe::first_icon(bytes);
    if (icon && std::holds_alternative<RgbaImage>(*icon)) {
        const auto& image = std::get<RgbaImage>(*icon);
        // On failure this ASSERT returns only from the helper, and the caller's loop carries on.
        ASSERT_EQ(image.pixels.size(), std::size_t { image.width } * image.height * 4);
    }
}

// A named piece of damage, applied to a fresh copy of one fixture.
struct Corruption {
    const char* what;
    const char* fixture;
    std::function<void(Bytes&)> apply;
};

TEST(PeHostileInput, CorruptedStructuresGiveNothing)
{
    // Each fixture answers before it is damaged, so a case that gives nothing shows the damage
    // was noticed.
    const char* version = "versions.exe";
    const char* icon = "icon_depth8.exe"; // types: icon (3) first, then icon group (14)
    // Offsets follow the formats. An icon group has its type at +2, its count at +4 and its first
    // 14-byte entry's id at +6+12. The bitmap header has its size at +0, width at +4, height at +8
    // (counting mask rows), bit count at +14, compression at +16 and colours used at +32. The last
    // case skips the 40-byte header and the four-colour palette.
    const Corruption cases[] = {
        { "e_lfanew past the end", version, [](Bytes& b) { put32(b, 0x3C, static_cast<std::uint32_t>(b.size())); } },
        { "e_lfanew wraps around", version, [](Bytes& b) { put32(b, 0x3C, 0xFFFFFFFE); } },
        { "no PE signature", version, [](Bytes& b) { b.at(Landmarks(b).pe + 1) = 'X'; } },
        { "unknown optional header magic", version, [](Bytes& b) { put16(b, Landmarks(b).optional_header, 0x10c); } },
        { "optional header larger than the file", version, [](Bytes& b) { put16(b, Landmarks(b).pe + 20, 0xFFFF); } },
        { "directory table past the optional header", version,
            [](Bytes& b) { put32(b, Landmarks(b).directory_count, 0xFFFFFFFF); } },
        { "section table past the end", version, [](Bytes& b) { put16(b, Landmarks(b).pe + 6, 0xFFFF); } },
        { "section bytes start past the end", version,
            [](Bytes& b) { put32(b, Landmarks(b).rsrc_header + 20, static_cast<std::uint32_t>(b.size())); } },
        { "section bytes run past the end", version,
            [](Bytes& b) { put32(b, Landmarks(b).rsrc_header + 16, 0xFFFFFFF0); } },
        { "resource directory outside every section", version,
            [](Bytes& b) { put32(b, Landmarks(b).resource_directory, 0x7FFF0000); } },
        { "resource directory larger than its section", version,
            [](Bytes& b) { put32(b, Landmarks(b).resource_directory + 4, 0x00FFFFFF); } },
        { "root directory claims 65535 entries", version, [](Bytes& b) { put16(b, Landmarks(b).rsrc + 14, 0xFFFF); } },
        { "type entry points back at the root", version,
            [](Bytes& b) {
                Landmarks at(b);
                // Offset 0 with the subdirectory flag makes the first type's subdirectory the root
                // itself, so the walk would loop.
                put32(b, at.entry(at.rsrc, 0) + 4, 0x80000000);
            } },
        { "name entry points back at the root", version,
            [](Bytes& b) {
                Landmarks at(b);
                // The same loop one level down: the first name's entry leads back to the root.
                put32(b, at.entry(at.target(b, at.entry(at.rsrc, 0)), 0) + 4, 0x80000000);
            } },
        { "language entry names a directory", version,
            [](Bytes& b) {
                Landmarks at(b);
                const std::size_t names = at.target(b, at.entry(at.rsrc, 0));
                // At the language level an entry must name a data entry; the flag with offset 0
                // makes it name the root directory instead.
                put32(b, at.entry(at.target(b, at.entry(names, 0)), 0) + 4, 0x80000000);
            } },
        { "subdirectory offset past the resources", version,
            [](Bytes& b) {
                Landmarks at(b);
                // The high bit is set, so this is read as a subdirectory 0x7FFFFFF0 bytes past
                // rsrc.
                put32(b, at.entry(at.rsrc, 0) + 4, 0xFFFFFFF0);
            } },
        { "resource data outside every section", version,
            [](Bytes& b) { put32(b, Landmarks(b).data_entry(b, 0), 0xFFFFFF00); } },
        { "resource data size past the section", version,
            [](Bytes& b) { put32(b, Landmarks(b).data_entry(b, 0) + 4, 0xFFFFFFFF); } },
        { "version root of length zero", version, [](Bytes& b) { put16(b, Landmarks(b).data(b, 0), 0); } },
        { "version root longer than the resource", version,
            [](Bytes& b) { put16(b, Landmarks(b).data(b, 0), 0xFFFF); } },
        { "version root with another key", version, [](Bytes& b) { b.at(find_utf16(b, "VS_VERSION_INFO")) = 'W'; } },
        { "version key without its terminator", version,
            [](Bytes& b) {
                // A version node's wLength, wValueLength and wType come before its key, so key - 6
                // is its length field.
                const std::size_t key = find_utf16(b, "VS_VERSION_INFO");
                put16(b, key - 6, 6 + 2 * 15); // the node ends where the key's NUL would be
            } },
        { "string of length zero ends the table", version,
            [](Bytes& b) { put16(b, find_utf16(b, "040704E4") + 2 * 9, 0); } },
        { "string table longer than its block", version,
            [](Bytes& b) { put16(b, find_utf16(b, "040704E4") - 6, 0xFFF0); } },
        { "translation key that is not hexadecimal", version,
            [](Bytes& b) { b.at(find_utf16(b, "040704E4") + 2 * 7) = 'G'; } },
        { "icon group claims 65535 images", icon, [](Bytes& b) { put16(b, Landmarks(b).data(b, 1) + 4, 0xFFFF); } },
        { "icon group of cursors", icon, [](Bytes& b) { put16(b, Landmarks(b).data(b, 1) + 2, 2); } },
        { "icon group without images", icon, [](Bytes& b) { put16(b, Landmarks(b).data(b, 1) + 4, 0); } },
        { "icon group names a missing image", icon, [](Bytes& b) { put16(b, Landmarks(b).data(b, 1) + 6 + 12, 77); } },
        { "bitmap header size past the image", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0), 0x7FFFFFFF); } },
        { "bitmap header too short", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0), 12); } },
        { "bitmap of enormous width", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 4, 0x7FFFFFFF); } },
        { "bitmap of negative width", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 4, 0xFFFFFFFB); } },
        { "bitmap height without a mask", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 8, 3); } },
        { "bitmap stored top-down", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 8, 0xFFFFFFFA); } },
        { "bitmap taller than its bytes", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 8, 400); } },
        { "bitmap of 16 bits", icon, [](Bytes& b) { put16(b, Landmarks(b).data(b, 0) + 14, 16); } },
        { "bitmap compressed", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 16, 1); } },
        { "palette larger than the depth allows", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 32, 257); } },
        { "palette of 2^32-1 colours", icon, [](Bytes& b) { put32(b, Landmarks(b).data(b, 0) + 32, 0xFFFFFFFF); } },
        { "pixel indexing past the palette", icon,
            [](Bytes& b) { b.at(Landmarks(b).data(b, 0) + 40 + 4 * 4 + 1) = 200; } },
    };
    // Each case reads its fixture afresh, so damage never carries over from one case to the next.
    for (const auto& [what, fixture, apply] : cases) {
        SCOPED_TRACE(what);
        Bytes bytes = image_bytes(pe_fixture(fixture));
        // Compares pointers. This works because each case stores the very pointer held in icon.
        const bool about_icons = fixture == icon;
        // Shows the undamaged fixture gives an answer, so getting nothing after apply is due to
        // the damage.
        ASSERT_TRUE(about_icons ? pe::first_icon(bytes).has_value() : pe::version_name(bytes).has_value());
        apply(bytes);
        if (about_icons)
            EXPECT_EQ(pe::first_icon(bytes), std::nullopt);
        else
            EXPECT_EQ(pe::version_name(bytes), std::nullopt);
        // Runs both readers once more for the pixel-size check, even when they gave nothing.
        expect_sound_answers(bytes);
    }
}

// The last section's bytes reach the end of the file, so no shorter prefix is a whole image.
TEST(PeHostileInput, EveryTruncationGivesNothing)
{
    // Cuts at every length from 0 up to one byte short of the whole image and calls both readers
    // on a span of that length.
    for (const char* name : { "versions.exe", "pe32_version.exe", "icon_depth1.exe", "icon_png.exe" }) {
        const Bytes whole = image_bytes(pe_fixture(name));
        for (std::size_t size = 0; size < whole.size(); ++size) {
            // Views the first size bytes of whole without copying them; whole stays unchanged for
            // the whole loop.
            const std::span<const std::uint8_t> prefix(whole.data(), size);
            ASSERT_EQ(pe::version_name(prefix), std::nullopt) << name << " cut at " << size;
            ASSERT_EQ(pe::first_icon(prefix), std::nullopt) << name << " cut at " << size;
        }
    }
}

// Every byte set to values that turn counts, offsets and flags extreme; run under the address
// and undefined-behaviour sanitizers this is where a read out of bounds would show.
TEST(PeHostileInput, AnySingleByteDamageIsSurvived)
{
    for (const char* name : { "versions.exe", "icon_depth4.exe", "icon_png.exe" }) {
        SCOPED_TRACE(name);
        const Bytes whole = image_bytes(pe_fixture(name));
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // 0x00 and 0xFF give the extremes of a field; 0x7F and 0x80 sit on either side of a
            // sign bit.
            for (std::uint8_t value : { 0x00, 0x7F, 0x80, 0xFF }) {
                // A copy of the whole image for each value, so exactly one byte differs.
                Bytes damaged = whole;
                damaged[at] = value;
                // Unlike in the corruption cases, an answer is allowed here, because many bytes
                // can change without affecting the result.
                expect_sound_answers(damaged);
            }
        }
    }
}

} // namespace
} // namespace quill::testing
