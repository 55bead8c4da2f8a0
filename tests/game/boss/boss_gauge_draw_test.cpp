// The power gauge drawn: every frame, label and bar piece reaches the device
// as a sprite strip, the bar in the gauge's colour and at its length, and the
// constant colour is clear again afterwards.
#include "src/BossCommon/boss.h"

#include "graphics/draw/qz_render_state.h"
#include "src/core/game_state.h"
#include "tests/game/draw_fixture.h"

namespace {

// Vertices reads the recorded draws through this type, so the order and size of its members have
// to match the vertices that the gauge submits.
struct Vertex {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};

class BossGaugeDrawTest : public drawtest::DrawTest {};

TEST_F(BossGaugeDrawTest, FrameLabelAndBarReachTheDeviceInTheGaugesColours) {
    struct Case {
        std::uint8_t mode;
        float shown;
        // At 12.7 the bar is under one unit of 32, so it is red while following but still blue
        // while filling.
        std::uint32_t barColour;
    } cases[] = {{kGuageFollow, 12.7f, 0xFFFF0000u}, {kGuageFill, 12.7f, 0xFF0000FFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        float power = 5.0f;
        Task* gauge = BossPowerGuageCreate(nullptr, &power);
        ASSERT_NE(gauge, nullptr);
        auto* w = static_cast<BossPowerGuageWork*>(gauge->work4);
        w->mode = c.mode;
        w->shown = c.shown;
        ClockHeldByEvent = 0;
        rec()->ClearCalls();
        BossPowerGuageDisplay(gauge);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 12u + 5u + 1u) << "twelve frame pieces, five label pieces, one bar piece";
        // Relies on the drawing order: the frame's rightmost piece comes first and the bar last.
        const Vertex* frame = Vertices<Vertex>(draws[0]);
        const Vertex* bar = Vertices<Vertex>(draws.back());
        // Dividing x by z undoes the perspective. Vertices 0 and 3 are opposite corners, so a
        // frame piece 16 wide gives the size of one layout unit at the device.
        const float unit = (frame[3].x / frame[3].z - frame[0].x / frame[0].z) / 16.0f;
        EXPECT_NEAR((bar[3].x / bar[3].z - bar[0].x / bar[0].z) / unit, 12.0f, 1e-3f) << "int(12.7) wide";
        // The frame piece is centred on its anchor, so its left edge is 8 left of it, while the
        // bar's is 8 + 12.7 left. The eights cancel out.
        EXPECT_NEAR((frame[0].x / frame[0].z - bar[0].x / bar[0].z) / unit, 8.0f + 12.7f - 8.0f, 1e-3f)
            << "ending 8 + 12.7 left of the frame's right anchor";
        EXPECT_EQ(bar[0].argb, c.barColour);
        EXPECT_EQ(frame[0].argb, 0xFFFFFFFFu);
        for (float v : ConstantColor)
            EXPECT_EQ(v, 0.0f);
        ClockHeldByEvent = 1;
        rec()->ClearCalls();
        BossPowerGuageDisplay(gauge);
        EXPECT_TRUE(Draws().empty()) << "nothing during a mini event";
        ClockHeldByEvent = 0;
        TaskDelete(gauge);
    }
}

} // namespace
