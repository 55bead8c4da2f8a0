// The time-stop rings' grey flash on the recording device: a full-screen quad
// of mid grey multiplied onto the picture on the frames whose ring time has a
// fraction under 0.1, for the lead hero and the rival only.
#include "src/figure/vexon/vex_eff.h"

#include "port/app_shell.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TimeStopFlashDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedWork_ = PlayerWorks[0];
        savedRing_ = PlayerModelTable[29].object;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        // No ring shape: whatever reaches the device is the flash.
        PlayerModelTable[29].object = nullptr;
        work_ = {};
        PlayerWorks[0] = &work_;
        ScreenWidth = 853.0f;
        ScreenHeight = 480.0f;
    }
    void TearDown() override {
        PlayerWorks[0] = savedWork_;
        PlayerModelTable[29].object = savedRing_;
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
        DrawTest::TearDown();
    }
    PlayerWork work_{};
    PlayerWork* savedWork_ = nullptr;
    qzObject* savedRing_ = nullptr;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
};

TEST_F(TimeStopFlashDraw, GreyMultipliesTheScreenOnWholeRingFrames) {
    struct Row {
        int character;
        float motionFrame; // t = frame - 16
        bool flash;
    };
    const Row rows[] = {
        {0, 16.0f, true},   {0, 16.05f, true},  {0, 16.15f, false}, {0, 31.0f, true},
        {0, 15.9f, false},  {0, 76.0f, true},   {0, 77.0f, false},  {1, 40.0f, true},
        {2, 40.0f, false},  {3, 40.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "character " << r.character << " frame " << r.motionFrame);
        work_.characterId = static_cast<std::int8_t>(r.character);
        work_.motion.frame = r.motionFrame;
        Task* rings = TimeStopRingsCreate(0);
        ASSERT_NE(rings, nullptr);
        rec()->ClearCalls();
        TimeStopRingsDisplay(rings);
        const auto draws = Draws();
        TaskDelete(rings);
        if (!r.flash) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        const std::uint32_t stride = draws[0].args[2];
        const auto* bytes = Vertices<unsigned char>(draws[0]);
        float corners[4][3];
        for (int i = 0; i < 4; ++i) {
            std::memcpy(corners[i], bytes + i * stride, sizeof corners[i]);
            std::uint32_t colour = 0;
            std::memcpy(&colour, bytes + i * stride + 12, 4);
            EXPECT_EQ(colour, 0xFF808080u) << i;
        }
        // Positions arrive divided by depth; undone, the quad spans the
        // 640 x 480 screen widened to 853 x 480: x from -320 x (853/640 - 1).
        const float x0 = corners[0][0] / corners[0][2], x1 = corners[1][0] / corners[1][2];
        const float y1 = corners[2][1] / corners[2][2];
        EXPECT_NEAR(x0, -106.5f, 0.01f);
        EXPECT_NEAR(x1, 853.0f, 0.01f);
        EXPECT_NEAR(y1, 480.0f, 0.01f);
        EXPECT_NEAR(-1.0f / corners[0][2], 0.4999f, 1e-5f);
        // Source factor the destination colour, destination factor zero.
        EXPECT_EQ(QXVRenderStateGet(kRenderStateSrcBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(2)));
        EXPECT_EQ(QXVRenderStateGet(kRenderStateDestBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(0)));
        // Ordinary blending is back for what draws next.
        EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
    }
}

} // namespace
