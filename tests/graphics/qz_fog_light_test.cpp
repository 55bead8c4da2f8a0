// Fog, background colour, lights, the frame state and the scene colour factor.
#include "graphics/view/qz_view.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The fog, colour, light and projection state under test is global, so the fixture puts it back to
// known values both before and after each test. A test may then compare against the reset values
// without setting them first, and may leave a light's kind or a control flag changed.
class FogLightTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        qzFog = {};
        FogOnFlag = 1;
        FogSuppressed = 0;
        // Clears the fog already sent, not only the stored qzFog; a test can then tell from zeros
        // that nothing has been applied yet.
        QXVFogSet(0, 0, 0, 0);
        qzBackColorAverageOff();
        qzFogAverageOff();
        qzBackColorSet(0, 0, 0);
        qzLightEnableBits = 0;
        qzLight0DirScale = 1e8f;
        // One bit per light, so light i starts with the kind that belongs to slot i. The empty
        // record zeroes colour, position and direction.
        const std::uint32_t kinds[kQzLights] = {1, 2, 4, 8, 16};
        for (int i = 0; i < kQzLights; ++i) qzLights[i] = {kinds[i], {}};
        qzProjection = {};
        qzControlFlags = 0;
    }
};

// Compares the state last handed to QXVFogSet, not qzFog, so a change that is stored but not yet
// applied does not show here.
void ExpectFogSent(int mode, float start, float end, std::uint32_t colour) {
    const QXVFogState f = QXVFogStateGet();
    EXPECT_EQ(f.mode, mode);
    EXPECT_EQ(f.start, start);
    EXPECT_EQ(f.end, end);
    EXPECT_EQ(f.colour, colour);
}

} // namespace

// Switching fog off changes only the mode that is sent, to 0. The range and colour still go out,
// and the stored mode 2 is not what the second check sees.
TEST_F(FogLightTest, FogApplySendsTheStoredFogUnlessSwitchedOff) {
    qzFog = {2, 0xFF102030u, 100.0f, 2000.0f};
    qzFogApply();
    ExpectFogSent(2, 100.0f, 2000.0f, 0xFF102030u);
    FogOnFlag = 0;
    qzFogApply();
    ExpectFogSent(0, 100.0f, 2000.0f, 0xFF102030u);
}

// Suppressing sends mode 0 at once and raises FogSuppressed, while the stored mode 3 survives.
// Applying under the flag keeps fog off; once the flag is cleared, another apply brings the mode
// back.
TEST_F(FogLightTest, SuppressedFogStaysOffUntilTheFlagIsCleared) {
    qzFog = {3, 0x00FFFF00u, 10.0f, 500.0f};
    qzFogApply();
    qzFogSuppress();
    EXPECT_EQ(FogSuppressed, 1);
    ExpectFogSent(0, 10.0f, 500.0f, 0x00FFFF00u);
    qzFogApply();
    EXPECT_EQ(QXVFogModeGet(), 0);
    FogSuppressed = 0;
    qzFogApply();
    EXPECT_EQ(QXVFogModeGet(), 3);
}

TEST_F(FogLightTest, BackgroundColourAndItsAverage) {
    qzBackColorSet(0x12, 0x34, 0x56);
    EXPECT_EQ(qzBackColor, 0x00123456u);
    EXPECT_EQ(qzBackColorRGB[0], 0x12);
    EXPECT_EQ(qzBackColorRGB[2], 0x56);
    qzBackColorAverage(0x00030609u, 0, 0x00000003u);  // averaging is off
    EXPECT_EQ(qzBackColor, 0x00123456u);
    qzBackColorAverageOn();
    // Averages byte by byte: red 3 / 3 = 1, green 6 / 3 = 2, blue (9 + 3) / 3 = 4.
    qzBackColorAverage(0x00030609u, 0, 0x00000003u);
    EXPECT_EQ(qzBackColor, 0x00010204u);
    // The low byte is (255 + 255 + 0) / 3 = 170 = 0xAA. The top byte would average to 0xFF too,
    // but the background colour keeps it at 0.
    qzBackColorAverage(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFF00u);
    EXPECT_EQ(qzBackColor, 0x00FFFFAAu);
}

TEST_F(FogLightTest, FogColourAverageOnlyWhileAveragingIsOnAndSentWithTheNextApply) {
    qzFog = {2, 0xFF102030u, 100.0f, 2000.0f};
    qzFogColorAverage(0xFF00265Eu, 0xFF00265Eu, 0xFF00265Eu); // averaging is off
    EXPECT_EQ(qzFog.colour, 0xFF102030u);
    qzFogAverageOn();
    // Each of the four bytes summed and divided by 3, truncated: the alpha
    // (0xFF + 0x03 + 0) / 3 = 0x56, and no byte spills into its neighbour.
    qzFogColorAverage(0xFF030609u, 0x03000000u, 0x00000003u);
    EXPECT_EQ(qzFog.colour, 0x56010204u);
    qzFogColorAverage(0xFF00265Eu, 0xFF00265Eu, 0xFF00265Eu);
    EXPECT_EQ(qzFog.colour, 0xFF00265Eu);
    // The average changes only qzFog.colour; the sent state still holds the zeros from Reset until
    // qzFogApply runs.
    ExpectFogSent(0, 0.0f, 0.0f, 0u);
    qzFogApply();
    ExpectFogSent(2, 100.0f, 2000.0f, 0xFF00265Eu);
    qzFogAverageOff();
    qzFogColorAverage(0xFF000000u, 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(qzFog.colour, 0xFF00265Eu);
}

// The packed word has alpha 0xFF on top, then blue, green and red in the lowest byte. Channels are
// scaled by 255 and truncated: 0.5 gives 127.5, so 0x7F, and 0.4 gives 102, so 0x66.
TEST_F(FogLightTest, ColoursArePackedFromFloats) {
    struct Case {
        float r, g, b;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {1, 1, 1, 0xFFFFFFFFu},
        {1, 0.5f, 0, 0xFF007FFFu},
        {0, 0, 0, 0xFF000000u},
        {0.5f, 0.5f, 0.4f, 0xFF667F7Fu},
        {2, -1, 0, 0xFF0000FFu},  // held within a byte, not spilled into its neighbours
        // Huge, infinite and NaN channels from damaged data: held at the ends, NaN as 0.
        {1e30f, -1e30f, 0, 0xFF0000FFu},
        {std::numeric_limits<float>::infinity(), 0, -std::numeric_limits<float>::infinity(), 0xFF0000FFu},
        {std::numeric_limits<float>::quiet_NaN(), 1, 0, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        qzAmbientSet(c.r, c.g, c.b);
        EXPECT_EQ(qzAmbientColor, c.packed);
        EXPECT_EQ(QXVAmbientGet(), c.packed);
    }
    // The first argument is the light's index. Its channels also pass through whole bytes before
    // they are stored as floats: 0.6 becomes 153, then 153 / 255.
    qzLightColorSet(1, 1, 0, 0.6f);
    const float* colour = qzLights[1].record.colour;
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 153.0f / 255);
    EXPECT_EQ(colour[3], 1.0f);
}

// Light 0 is placed against its vector, at the negated vector times qzLight0DirScale: y = -1 gives
// +1e8 and z = 0.5 gives -0.5e8. Light 2 keeps the vector unchanged as its direction, and its
// position stays zero.
TEST_F(FogLightTest, LightZeroIsADistantPointOtherLightsHaveADirection) {
    qzLightVectorSet(0, 0, -1, 0.5f);
    const float* p = qzLights[0].record.position;
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 1e8f);
    EXPECT_EQ(p[2], -0.5e8f);
    qzLightVectorSet(2, 0, -1, 0.5f);
    const float* d = qzLights[2].record.direction;
    EXPECT_EQ(d[1], -1.0f);
    EXPECT_EQ(d[2], 0.5f);
    EXPECT_EQ(qzLights[2].record.position[1], 0.0f);
}

TEST_F(FogLightTest, LightApplyUploadsToTheSlotOfItsKind) {
    struct Case {
        std::uint32_t kind;
        int slot;  // -1: no slot
    };
    // Only a kind with exactly one of the five low bits set has a slot. Kind 3 has two bits, 0 has
    // none and 32 lies past the fifth, so these upload nothing. Light 3 is used throughout, which
    // shows that the slot follows the kind and not the index.
    const Case cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {3, -1}, {0, -1}, {32, -1}};
    float marker = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        float before[kQXVLightSlots];
        for (int s = 0; s < kQXVLightSlots; ++s) before[s] = QXVLightSlotGet(s)->distance[2];
        // A new marker for each case, starting at 2, keeps a value uploaded by an earlier case
        // from passing as this one's.
        marker += 1.0f;
        qzLights[3].kind = c.kind;
        qzLights[3].record.distance[2] = marker;
        qzLightApply(3);
        for (int s = 0; s < kQXVLightSlots; ++s)
            EXPECT_EQ(QXVLightSlotGet(s)->distance[2], s == c.slot ? marker : before[s]) << "slot " << s;
    }
    // Light 4 is a light of its own, sent to the fifth slot with its colour.
    qzLightColorSet(4, 1.0f, 0.5f, 0.0f);
    qzLightVectorSet(4, 0.0f, -1.0f, 0.0f);
    qzLightApply(4);
    EXPECT_EQ(QXVLightSlotGet(4)->colour[0], 1.0f);
    // 0.5 is truncated to byte 127, so the slot receives about 0.498 and not 0.5; the tolerance is
    // tight enough to tell them apart.
    EXPECT_NEAR(QXVLightSlotGet(4)->colour[1], 127.0f / 255.0f, 1e-6f);
    EXPECT_EQ(QXVLightSlotGet(4)->direction[1], -1.0f);
}

TEST_F(FogLightTest, NeutralLightsSwitchOffChannelsZeroAndTwo) {
    // Fills the registers with a nonzero marker, so that both a written zero and an untouched
    // register can be recognised. A channel's material register is 40 + channel and its enable
    // register 52 + channel.
    for (int reg : {40, 42, 52, 54, 41, 53, 48, 56}) QXVVtxConstSet(reg, 9.0f);
    qzLightsNeutral();
    for (int reg : {40, 42, 52, 54}) EXPECT_EQ(QXVVtxConstGet(reg), 0.0f) << reg;
    // Channels 1 and 3 are left alone, and with lighting off nothing else is sent.
    for (int reg : {41, 53, 48, 56}) EXPECT_EQ(QXVVtxConstGet(reg), 9.0f) << reg;
}

TEST_F(FogLightTest, ColorWriteEnableAddsRedGreenBlueInOpaqueDepth) {
    // Starts with only bit 0x8 set and a translucent depth state, so both effects are visible: 0x8
    // | 0x7 gives 0xF, and the depth state turns opaque.
    QXVRenderStateSet(kRenderStateColorWrite, 0x8);
    qzDepthStateTranslucent();
    qzColorWriteEnable();
    EXPECT_EQ(QXVRenderStateGet(kRenderStateColorWrite), 0xFu);
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    // Reset does not touch the colour write mask, so the test sets it itself before leaving.
    QXVRenderStateSet(kRenderStateColorWrite, 0x7);
}

TEST_F(FogLightTest, FrameResetRebuildsTheEnvironmentMatrixAndReloadsTheProjection) {
    const float other[16] = {3};
    QXVProjMatrixLoad(other);
    qzControlFlags = kQzFlagEnvMatrixBuilt | kQzFlagSphereClip;
    // Only the environment matrix flag is cleared, so that the matrix is built again; the sphere
    // clip flag survives. With qzProjection zeroed, the matrix loaded above stays in place.
    qzViewFrameReset();  // no projection set yet: nothing to load
    EXPECT_EQ(qzControlFlags, kQzFlagSphereClip);
    float loaded[16];
    QXVProjMatrixGet(loaded);
    EXPECT_EQ(loaded[0], 3.0f);

    qzFovSet(0x4000);
    qzProjectionSet(1.0f, 1.0f, 1000.0f);
    // Overwrites the loaded matrix again, so that a match afterwards can only come from the frame
    // reset.
    QXVProjMatrixLoad(other);
    qzViewFrameReset();
    QXVProjMatrixGet(loaded);
    EXPECT_EQ(loaded[0], qzProjection.device[0]);
    // The two layouts are transposed: element 11 (row 2, column 3) matches element 14 (row 3,
    // column 2). Element 0 lies on the diagonal and would not show this.
    EXPECT_EQ(loaded[11], qzProjection.device[14]);
}

// --- Scene colour factor ---

TEST(SceneTint, FactorFadesAroundTheRanges) {
    // The fade is linear over 30 frames on either side of a range. At frame 0, 10 frames early,
    // the weight is 1 - 10 / 30 = 2/3 and the factor 1 - 0.5 * 2/3 = 2/3. At frame 85 the weight
    // is one half, so 0, 0.2 and 0.4 become 0.5, 0.6 and 0.7.
    const qzTintRange ranges[] = {{10, 20, 0.5f, 0.5f, 0.5f}, {100, 200, 0.0f, 0.2f, 0.4f}};
    struct Case {
        float frame;
        float r, g, b;
    };
    const Case cases[] = {
        {15, 0.5f, 0.5f, 0.5f},          // inside
        {10, 0.5f, 0.5f, 0.5f},          // first frame of a range
        {0, 2.0f / 3, 2.0f / 3, 2.0f / 3},  // fading in to the first range, 10 frames before
        {25, 7.0f / 12, 7.0f / 12, 7.0f / 12},  // 5 frames after, fading out
        {60, 1, 1, 1},                   // far from both
        {85, 0.5f, 0.6f, 0.7f},          // half way into the fade-in of the second
        {215, 0.5f, 0.6f, 0.7f},         // half way out after the last range
        {260, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        float rgb[3];
        qzSceneTintFactor(ranges, 2, c.frame, rgb);
        EXPECT_NEAR(rgb[0], c.r, 1e-6f);
        EXPECT_NEAR(rgb[1], c.g, 1e-6f);
        EXPECT_NEAR(rgb[2], c.b, 1e-6f);
    }
}

TEST(SceneTint, CloseRangesAreNotFadedBetween) {
    // The gap of 30 frames cannot hold a full fade out and a full fade in, and the factor is then
    // exactly 1 throughout it. A fade would give about 0.52 at frame 21.
    const qzTintRange ranges[] = {{10, 20, 0.5f, 0.5f, 0.5f}, {50, 60, 0.5f, 0.5f, 0.5f}};
    for (float frame : {21.0f, 30.0f, 49.0f}) {
        float rgb[3];
        qzSceneTintFactor(ranges, 2, frame, rgb);
        EXPECT_EQ(rgb[0], 1.0f) << frame;
    }
}

TEST(SceneTint, LookupsSendPixelConstantSeventy) {
    const float cleared[4] = {0, 0, 0, 0};
    const qzTintRange dark[] = {{0, 100, 0.25f, 0.5f, 0.75f}};
    float v[4];
    QXVPixelVectorSet(70, cleared);
    // Frame 50 lies inside the range, so its colour is sent unfaded, with 1 as the fourth
    // component.
    qzSceneTintRanges(dark, 1, 50);
    QXVPixelVectorGet(70, v);
    EXPECT_EQ(v[0], 0.25f);
    EXPECT_EQ(v[2], 0.75f);
    EXPECT_EQ(v[3], 1.0f);

    // Every built-in factor is 1; known and unknown keys both give white.
    struct Lookup {
        const char* form;
        void (*call)();
    };
    const Lookup lookups[] = {
        {"event 100", [] { qzSceneTintEvent(100, 200); }},
        {"unknown event", [] { qzSceneTintEvent(99, 200); }},
        {"caller 401", [] { qzSceneTintCaller(401, 200); }},
        {"keys", [] { qzSceneTintKeys(1, 2, 3, 10); }},
        {"mini event", [] { qzSceneTintMiniEvent(4, 10); }},
    };
    for (const Lookup& l : lookups) {
        // Cleared before each lookup, since white left by the previous one would hide a call that
        // sends nothing.
        QXVPixelVectorSet(70, cleared);
        l.call();
        QXVPixelVectorGet(70, v);
        for (float c : v) EXPECT_EQ(c, 1.0f) << l.form;
    }
}
