// Timer, log, resource registry, volume conversions and the small conversions.
#include "engine/Base/Convert.h"
#include "engine/Base/Log.h"
#include "engine/Base/ResourceRegistry.h"
#include "engine/Base/Timer.h"
#include "engine/Base/Volume.h"
#include "engine/IO/Clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

using namespace Magic::Base;

TEST(EngineTimer, CountsUpFromZeroAndRestarts) {
    Timer timer;
    const double first = timer.GetElapsedMilliseconds();
    EXPECT_GE(first, 0.0);
    // A loose bound: it catches a timer counting from some other origin without depending on the
    // machine's speed.
    EXPECT_LT(first, 1000.0);
    Magic::IO::SleepShort();
    const double later = timer.GetElapsedMilliseconds();
    // Relies on SleepShort pausing for at least 20 milliseconds.
    EXPECT_GE(later, 20.0);
    timer.Restart();
    EXPECT_GE(timer.GetElapsedMilliseconds(), 0.0);
    // Falling below the earlier reading shows that Restart moved the origin; without it the
    // elapsed time could not shrink.
    EXPECT_LT(timer.GetElapsedMilliseconds(), later);
}

TEST(EngineVolume, DecibelConversions) {
    // The scale is for amplitude, linear = 10^(dB / 20): -20 dB gives 10^-1 = 0.1, and 0.5 gives
    // 20 * log10(0.5) = -6.0206 dB.
    EXPECT_NEAR(DecibelToLinear(-20.0f), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(DecibelToLinear(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(LinearToDecibel(1.0f), 0.0f);
    EXPECT_NEAR(LinearToDecibel(0.5f), -6.0206f, 1e-4f);
    // Each function must undo the other, within float rounding.
    EXPECT_NEAR(LinearToDecibel(DecibelToLinear(-37.5f)), -37.5f, 1e-4f);
}

TEST(EngineConvert, SwapElementsReversesEachElement) {
    std::uint32_t words[] = {0x11223344u, 0xA1B2C3D4u};
    // Source and destination are the same array, so swapping in place has to work. The last two
    // arguments are the element size in bytes and the number of elements.
    SwapElements(words, words, 4, 2);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xD4C3B2A1u);

    const std::uint16_t halves[] = {0x0102, 0x0304};
    std::uint16_t out[2] = {};
    SwapElements(out, halves, 2, 2);
    EXPECT_EQ(out[0], 0x0201);
    EXPECT_EQ(out[1], 0x0403);

    const unsigned char bytes[] = {1, 2, 3};
    unsigned char copy[3] = {};
    // One-byte elements have nothing to reverse, but they must still be copied.
    SwapElements(copy, bytes, 1, 3);
    EXPECT_EQ(std::memcmp(copy, bytes, 3), 0);

    // Nothing moves for null pointers or non-positive sizes and counts.
    std::uint32_t untouched = 0x01020304u;
    SwapElements(&untouched, &untouched, 0, 1);
    SwapElements(&untouched, &untouched, 4, 0);
    SwapElements(&untouched, &untouched, -4, 1);
    SwapElements(nullptr, &untouched, 4, 1);
    SwapElements(&untouched, nullptr, 4, 1);
    EXPECT_EQ(untouched, 0x01020304u);
}

TEST(EngineConvert, IntToText) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-42), "-42");
    // INT_MIN has no positive counterpart in an int, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
}

namespace {
// Returns what one Log call wrote to stderr. The message goes through "%s", so a percent sign in
// it is not taken as a format.
std::string Logged(int level, const char* message) {
    testing::internal::CaptureStderr();
    Log(level, "Src", "%s", message);
    return testing::internal::GetCapturedStderr();
}

class EngineLog : public testing::Test {
protected:
    // The threshold is shared by the whole process; without this reset one test's setting would
    // silence the messages of the next.
    void TearDown() override { SetLogThreshold(0); }
};
} // namespace

TEST_F(EngineLog, FormatsPrefixLevelAndMessageOnOneLine) {
    EXPECT_EQ(GetLogThreshold(), 0);
    testing::internal::CaptureStderr();
    Log(kLogTrace, "Src", "value %d", 5);
    const std::string out = testing::internal::GetCapturedStderr();
    // "[hh:mm:ss]" then the source, the program tag and the level name.
    ASSERT_EQ(out.size(), 10u + std::strlen("[Src.PC][Trace]value 5\n")) << out;
    // Dividing by 3 maps positions 0, 3, 6 and 9 to the characters 0 to 3 of "[::]": the opening
    // bracket, two colons and the closing bracket.
    for (std::size_t i : {0u, 3u, 6u, 9u}) EXPECT_EQ(out[i], "[::]"[i / 3]) << out;
    // The cast is needed because isdigit is undefined for negative char values.
    for (std::size_t i : {1u, 2u, 4u, 5u, 7u, 8u}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[i]))) << out;
    EXPECT_EQ(out.substr(10), "[Src.PC][Trace]value 5\n");

    const char* names[] = {"Trace", "Warning_1", "Warning_2", "Warning_3", "Warning_4", "Error"};
    for (int level = 0; level < 6; ++level) EXPECT_STREQ(LogLevelName(level), names[level]);
}

TEST_F(EngineLog, ThresholdDropsLowerLevels) {
    SetLogThreshold(kLogError);
    // Levels strictly below the threshold are dropped; a message at the threshold itself is
    // printed, as the next check shows.
    for (int level = kLogTrace; level < kLogError; ++level) EXPECT_EQ(Logged(level, "dropped"), "") << level;
    EXPECT_NE(Logged(kLogError, "kept").find("[Error]kept\n"), std::string::npos);
}

TEST_F(EngineLog, CountsEveryMessageByLevelPrintedOrNot) {
    SetLogThreshold(kLogError);
    int before[6];
    // The counters outlive a single test, so the checks compare differences and not totals.
    for (int level = 0; level < 6; ++level) before[level] = LogCount(level);
    Logged(kLogWarning1, "dropped");
    Logged(kLogError, "kept");
    Logged(kLogError, "kept");
    // Level 7 has no counter; it must not be added to any of the six.
    Logged(7, "no level");
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(LogCount(level) - before[level], level == kLogWarning1 ? 1 : level == kLogError ? 2 : 0) << level;
    EXPECT_EQ(LogCount(-1), 0);
    EXPECT_EQ(LogCount(6), 0);
}

TEST_F(EngineLog, LongMessagesAreCut) {
    const std::string longText(3000, 'x');
    const std::string out = Logged(kLogWarning2, longText.c_str());
    // Finds the bracket that closes the level name, so the message starts one character later.
    const std::size_t start = out.find("]x");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(out.size() - (start + 1), 1023u + 1u); // 1023 characters and the line feed
}

TEST(EngineResourceRegistry, KeepsPerKindListsInRegistrationOrder) {
    ResourceRegistry registry;
    // Made-up addresses that point at no object. The test holds as long as the registry just
    // stores and compares the pointers; reading through them would crash.
    auto* a = reinterpret_cast<Magic::RenderCore::Resource*>(0x1000);
    auto* b = reinterpret_cast<Magic::RenderCore::Resource*>(0x2000);
    auto* c = reinterpret_cast<Magic::RenderCore::Resource*>(0x3000);
    registry.Register(0, a);
    registry.Register(0, b);
    registry.Register(10, c);
    registry.Register(11, c); // "none": never registered
    registry.Register(-1, c);
    EXPECT_EQ(registry.GetList(0), (std::vector<Magic::RenderCore::Resource*>{a, b}));
    EXPECT_EQ(registry.GetList(10), (std::vector<Magic::RenderCore::Resource*>{c}));
    EXPECT_TRUE(registry.GetList(11).empty());

    registry.Unregister(0, a);
    // `b` is registered under kind 0, so removing it from kind 1 must leave it in the kind 0 list.
    registry.Unregister(1, b); // wrong kind: nothing happens
    EXPECT_EQ(registry.GetList(0), (std::vector<Magic::RenderCore::Resource*>{b}));
}
