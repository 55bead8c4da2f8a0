/*
 * Checks the platform layer's random generator, float conversion and path helpers against fixed
 * results. The seed and the base directory persist between calls, so each test sets the one it
 * needs before it looks at results.
 */
#include "platform/crt/crt_rand.h"
#include "platform/crt/float_to_int.h"
#include "platform/fs/host_path.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace platform;

TEST(CrtRand, FollowsTheRuntimeSequence) {
    crt::Srand(1);
    // seed 1: 1*214013+2531011 = 2745024 -> 41; then 18467, 6334, 26500, 19169
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(crt::Rand(), e);
    // Seeding again with the same value must restart the sequence.
    crt::Srand(0xDEAD0CAB);
    const int first = crt::Rand();
    crt::Srand(0xDEAD0CAB);
    EXPECT_EQ(crt::Rand(), first);
    for (int i = 0; i < 1000; ++i) {
        const int r = crt::Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, crt::kRandMax);
    }
}

// Casting a float outside the int32 range is undefined in C++, so 2^31 and beyond must stop at the
// limits. -2^31 itself fits exactly, and NaN gives 0.
TEST(CrtFloatToInt, TruncatesInRangeAndHoldsTheRestAtTheEnds) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {
        {0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {-0.5f, 0},
        {255.99f, 255},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, kMax},
        {3.0e9f, kMax},
        {kInf, kMax},
        {-2147483648.0f, kMin},
        {-3.0e9f, kMin},
        {-kInf, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(crt::FloatToIntSaturated(c.in), c.out) << c.in;
}

// Runs of either slash become one and "." components drop out, but a leading or trailing slash
// stays.
TEST(HostPath, NormalizesSeparators) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {".\\resource\\gd_PC\\a.prs", "resource/gd_PC/a.prs"},
        {"a//b\\\\\\c/", "a/b/c/"},
        {"./x/./y", "x/y"},
        {"/abs\\path", "/abs/path"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fs::NormalizeSeparators(c.in), c.out) << c.in;
}

TEST(HostPath, MatchesExistingComponentsIgnoringCase) {
    testsupport::TempDir dir;
    dir.Write("Resource/gd_PC/STG01.prs", "x");
    fs::SetBaseDirectory(dir.path());
    EXPECT_EQ(fs::ResolvePath(".\\resource\\GD_pc\\stg01.PRS"), dir / "Resource/gd_PC/STG01.prs");
    // A missing file keeps its name as written below the matched folders.
    EXPECT_EQ(fs::ResolvePath("RESOURCE/gd_pc/New/file.bin"), dir / "Resource/gd_PC/New/file.bin");
    // A full path already below the base is not joined to it again.
    EXPECT_EQ(fs::ResolvePath(dir / "RESOURCE/GD_PC/stg01.prs"), dir / "Resource/gd_PC/STG01.prs");
    // The base directory outlasts this test, so it must stop naming the temporary folder.
    fs::SetBaseDirectory("");
}
