// The highway lamp's glow pulse and the animation step the lamps and the fan
// share, which stands still while the game is frozen.
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_rh_light.h"
#include "src/stg14_highway/rh_city_rows.h"
#include "tests/game/draw_fixture.h"

namespace o_rh_light_test {

TEST(RhLight, AnimationStepWrapsAndStopsWhileFrozen) {
    const std::uint8_t saved = StageFrozen;
    struct Row {
        std::uint8_t frozen;
        std::uint16_t count, next;
    };
    const Row rows[] = {{0, 0, 384}, {0, 65151, 65535}, {0, 65152, 0}, {0, 65400, 248}, {1, 100, 100}, {2, 100, 100}};
    for (const Row& r : rows) {
        StageFrozen = r.frozen;
        std::uint16_t count = r.count;
        RhAnimationStep(&count);
        EXPECT_EQ(count, r.next) << "frozen " << int(r.frozen) << " count " << r.count;
    }
    StageFrozen = saved;
}

TEST(RhLight, GlowPulsesBetweenWhiteAndFaint) {
    EXPECT_EQ(RhLampGlowColour(0xC000), 0xFFFFFFFFu); // sine -1: the first colour
    EXPECT_EQ(RhLampGlowColour(0x4000), 0x50FFFFFFu); // sine +1: the second
    const std::uint32_t mid = RhLampGlowColour(0);
    EXPECT_EQ(mid & 0x00FFFFFFu, 0x00FFFFFFu);
    const std::uint32_t alpha = mid >> 24;
    EXPECT_GE(alpha, 0xA7u);
    EXPECT_LE(alpha, 0xA8u);
}

class RhLampGlowDraw_ : public drawtest::DrawTest {};

// The glow adds its light: the sprite goes out with source alpha over one,
// and the material's blending is the normal alpha blending again after.
TEST_F(RhLampGlowDraw_, GlowIsDrawnAdditiveAndTheBlendingPutBack) {
    EntityData e{};
    e.pos = {0.0f, 0.0f, -30.0f};
    Task lamp{};
    lamp.entity = &e;
    RhLampGlowDraw(&lamp, kRhLamps);
    ASSERT_FALSE(Draws().empty()) << "the sprite reached the device";
    EXPECT_EQ(QXVRenderStateGet(kRenderStateSrcBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(4)));
    EXPECT_EQ(QXVRenderStateGet(kRenderStateDestBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(1)));
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
    EXPECT_EQ(FogOnFlag, 1);
}

} // namespace o_rh_light_test
