#include <gtest/gtest.h>

#include "core/placement/launcher_position.h"

namespace quill::testing {
namespace {

using placement::launcher_position;
using placement::ScreenPoint;

TEST(LauncherPosition, CentredAcrossAndAThirdDownTheWorkAreaAtTheMonitorsScale)
{
    const struct {
        placement::WorkArea area;
        std::uint32_t dpi;
        placement::LogicalSize size;
        ScreenPoint expected;
    } cases[] = {
        // 150 %: 939 x 690 physical pixels at (490.5, 116.67).
        { { 0, 0, 1920, 1040 }, 144, { 626, 460 }, { 490, 116 } },
        { { 0, 0, 1920, 1040 }, 96, { 626, 460 }, { 647, 193 } },
        // A monitor left of and above the primary one: cut toward zero, not down.
        { { -1920, -1080, 0, 0 }, 96, { 625, 461 }, { -1272, -873 } },
        // A window larger than the work area starts before it.
        { { 0, 0, 800, 600 }, 192, { 680, 460 }, { -280, -106 } },
    };
    for (const auto& [area, dpi, size, expected] : cases)
        EXPECT_EQ(launcher_position(area, dpi, size), expected) << dpi << " " << size.width;
}

TEST(LauncherPosition, SaturatesAtThePixelLimits)
{
    const auto far = launcher_position({ 2'000'000'000, 0, 2'100'000'000, 10 }, 96, { 0, 0 });
    EXPECT_EQ(far.x, 2'050'000'000);
    const auto huge = launcher_position({ 0, 0, 0, 0 }, 4'000'000'000u, { 4'000'000'000u, 1 });
    EXPECT_EQ(huge.x, std::numeric_limits<std::int32_t>::min());
}

} // namespace
} // namespace quill::testing
