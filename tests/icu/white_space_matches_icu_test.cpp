#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "core/text/white_space.h"

namespace quill::testing {
namespace {

// The table stands in for ICU, which the product does not link; ICU is the authority it must agree with.
TEST(WhiteSpace, AgreesWithIcuOnEveryCodePoint)
{
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        ASSERT_EQ(is_white_space(code_point), u_isUWhiteSpace(static_cast<UChar32>(code_point)) != 0)
            << "U+" << std::hex << static_cast<std::uint32_t>(code_point);
    }
}

} // namespace
} // namespace quill::testing
