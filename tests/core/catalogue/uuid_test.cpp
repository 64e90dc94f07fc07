/*
 * Checks format_uuid_v4 on fixed byte patterns and new_uuid_v4 on the fake platform's random
 * bytes.
 */
#include <array>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "core/uuid.h"
#include "platform/fake/fake_platform.h"

namespace quill::testing {
namespace {

// Fills byte i with first + step * i, cut to eight bits; for example, (0xA0, 1) gives a0, a1, ...
// af.
std::array<std::byte, 16> bytes_from(unsigned first, unsigned step)
{
    std::array<std::byte, 16> bytes {};
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<std::byte>(first + step * at);
    return bytes;
}

TEST(CatalogueUuid, FormatForcesVersionFourAndTheRfcVariant)
{
    struct Case {
        std::array<std::byte, 16> bytes;
        std::string text;
    };
    // In each case the seventh byte's high nibble becomes 4 and the ninth byte's top two bits
    // become 10, so 0x06 turns into 0x46, 0x08 into 0x88 and 0xFF into 0xBF. Every other byte is
    // printed as it is.
    const Case cases[] = {
        { bytes_from(0x00, 0), "00000000-0000-4000-8000-000000000000" },
        { bytes_from(0xFF, 0), "ffffffff-ffff-4fff-bfff-ffffffffffff" },
        { bytes_from(0x00, 1), "00010203-0405-4607-8809-0a0b0c0d0e0f" },
        { bytes_from(0xA0, 1), "a0a1a2a3-a4a5-46a7-a8a9-aaabacadaeaf" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(format_uuid_v4(bytes), text);
}

TEST(CatalogueUuid, NewUuidsComeFromThePlatformRandomSource)
{
    FakePlatform platform;
    auto first = new_uuid_v4(platform);
    auto second = new_uuid_v4(platform);
    ASSERT_TRUE(first && second);
    // The expected texts show the fake handing out consecutive byte values: 0 to 15 for the first
    // call and 16 to 31 for the second.
    EXPECT_EQ(*first, "00010203-0405-4607-8809-0a0b0c0d0e0f");
    EXPECT_EQ(*second, "10111213-1415-4617-9819-1a1b1c1d1e1f");
}

} // namespace
} // namespace quill::testing
