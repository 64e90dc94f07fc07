#include <gtest/gtest.h>

#include "shell/windows/backdrop.h"

namespace quill::testing {
namespace {

using windows_desktop::acrylic_gradient_color;
using windows_desktop::Tint;

// The tint goes to the system as one number with red in the lowest byte; a swapped order shows
// as a blue cast on the light variant.
TEST(Backdrop, AcrylicTintIsPackedAlphaBlueGreenRed)
{
    EXPECT_EQ(acrylic_gradient_color(Tint { 1, 2, 3, 4 }), 0x04030201u);
    EXPECT_EQ(acrylic_gradient_color(Tint { 18, 18, 18, 200 }), 0xC8121212u);
    EXPECT_EQ(acrylic_gradient_color(Tint { 240, 240, 240, 200 }), 0xC8F0F0F0u);
}

} // namespace
} // namespace quill::testing
