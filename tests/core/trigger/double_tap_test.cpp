#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/trigger/double_tap.h"

namespace quill {
namespace {

struct Sample {
    bool down;
    std::uint64_t at_ms;
};

// How many double taps a sequence of key-pair states gives.
int double_taps(const std::vector<Sample>& samples)
{
    DoubleTapDetector detector;
    int taps = 0;
    for (auto [down, at] : samples)
        taps += detector.observe(down, at) ? 1 : 0;
    return taps;
}

// One tap: down at `at`, released 50 ms later.
void tap(std::vector<Sample>& samples, std::uint64_t at)
{
    samples.push_back({ true, at });
    samples.push_back({ false, at + 50 });
}

TEST(DoubleTap, CountsReleasesLessThan400MsApart)
{
    std::vector<Sample> quick;
    tap(quick, 1000);
    tap(quick, 1300); // releases 300 ms apart
    EXPECT_EQ(double_taps(quick), 1);

    std::vector<Sample> slow;
    tap(slow, 1000);
    tap(slow, 1400); // exactly 400 ms: a new first tap
    EXPECT_EQ(double_taps(slow), 0);

    // Only releases count: a key held for two seconds, then one quick tap.
    EXPECT_EQ(double_taps({ { true, 1000 }, { false, 3000 }, { true, 3100 }, { false, 3150 } }), 1);
    // Repeated "down" samples (auto-repeat, a second side) are one press.
    EXPECT_EQ(
        double_taps({ { true, 10 }, { true, 20 }, { false, 30 }, { false, 40 }, { true, 50 }, { false, 60 } }), 1);
}

TEST(DoubleTap, StartsAfreshAfterAPair)
{
    for (auto [taps, expected] : { std::pair { 3, 1 }, std::pair { 4, 2 }, std::pair { 5, 2 } }) {
        std::vector<Sample> samples;
        for (int i = 0; i < taps; ++i)
            tap(samples, 1000 + static_cast<std::uint64_t>(i) * 150);
        EXPECT_EQ(double_taps(samples), expected) << taps << " taps";
    }
}

TEST(DoubleTap, AClockSetBackMakesTheNextReleaseAFirstTap)
{
    std::vector<Sample> samples;
    tap(samples, 5000);
    tap(samples, 4000); // the wall clock went back a second between the taps
    EXPECT_EQ(double_taps(samples), 0);
    tap(samples, 4200);
    EXPECT_EQ(double_taps(samples), 1);
}

TEST(DoubleTap, AKeyHeldAcrossAModeSwitchIsNoRelease)
{
    DoubleTapDetector detector;
    detector.observe(true, 1000);
    detector.observe(false, 1050);
    detector.observe(true, 1100);
    detector.forget_held_key(); // a combination became the trigger while the key was down
    EXPECT_FALSE(detector.observe(false, 1150));
}

} // namespace
} // namespace quill
