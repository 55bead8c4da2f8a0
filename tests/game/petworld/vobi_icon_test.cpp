// The head icon's draws: the sign of each state, the ball by type, icon style
// and worn hat, the halo's frame by the camera's angle, the breathing of the
// sign's scales.
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_icon.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Each test asks for its draw through Of, which rewrites the type, style and hat bytes every time,
// so no row inherits them from the row before. The icon's state, texture index and spin do carry
// over until a test sets them again.
struct IconRig {
    IconRig() {
        std::memset(&record, 0, sizeof record);
        work = std::make_unique<VobiWork>();
        // The clearing has to come before the record pointer and the icon's values are set, or it
        // would wipe them. It also leaves state 0, which shows no sign, and texture index 0.
        std::memset(work.get(), 0, sizeof(VobiWork));
        work->record = &record;
        // The two scales differ so that swapped axes would show up in the breathing test.
        work->icon.scale[0] = 2.0f;
        work->icon.scale[1] = 3.0f;
        work->icon.ballScale = 0.8f;
        work->icon.frame = 5;
        work->icon.turn = 0x1234;
    }
    VobiIconDraw Of(int type, int style = 0, int hat = 0, int degrees = 90) {
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        record.bytes[vobi::kIconStyle] = static_cast<std::uint8_t>(style);
        record.bytes[vobi::kHat] = static_cast<std::uint8_t>(hat);
        return AL_IconDrawOf(*work, degrees);
    }
    VobiRecord record;
    std::unique_ptr<VobiWork> work;
};

TEST(VobiIconDrawTest, EachStateShowsItsSignAndTheIdleStateNone) {
    IconRig rig;
    const struct {
        int state;
        int sign;
    } rows[] = {{0, -1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, kIconTexSwirl}, {6, -1}};
    for (const auto& r : rows) {
        rig.work->icon.state = static_cast<std::uint16_t>(r.state);
        EXPECT_EQ(rig.Of(2).sign, r.sign) << "state " << r.state;
    }
}

TEST(VobiIconDrawTest, TheBallByTypeStyleAndHat) {
    IconRig rig;
    // The rig's icon frame is 5, and an animated ball is that many textures past the first of its
    // run.
    const int animated = kIconTexAnimFirst + 5;
    // At 90 degrees the halo's frame is 0, so this is its first texture; Of uses the same angle by
    // default.
    const int halo = kIconTexHaloFirst + AL_IconHaloFrame(90);
    const struct {
        const char* what;
        int type, style, hat;
        int ball;
        float scale; // times the ball scale 0.8
        bool turned;
    } rows[] = {
        {"child", 2, 0, 0, 0, 1.0f, false},
        {"neutral adult 5", 5, 0, 0, 0, 1.0f, false},
        {"hero adult 6: the halo, twice", 6, 0, 0, halo, 2.0f, false},
        {"hero adult 18", 18, 0, 0, halo, 2.0f, false},
        {"dark adult 7: its ball, 1.5", 7, 0, 0, kIconTexDarkBall, 1.5f, false},
        {"dark adult 19", 19, 0, 0, kIconTexDarkBall, 1.5f, false},
        {"neutral adult 17", 17, 0, 0, 0, 1.0f, false},
        {"type 20: turned, 1.5", 20, 0, 0, kIconTexTurnBall, 1.5f, true},
        {"type 21: the plain ball", 21, 0, 0, 0, 1.0f, false},
        {"type 22: animated, 1.5", 22, 0, 0, animated, 1.5f, false},
        {"type 23: by the index", 23, 0, 0, 0, 1.0f, false},
        {"type 25", 25, 0, 0, 0, 1.0f, false},
        {"style 1 on a hero adult: animated", 6, 1, 0, animated, 1.0f, false},
        {"style 1 on a child", 2, 1, 0, animated, 1.0f, false},
        {"hat 11 leaves the ball", 2, 0, 11, 0, 1.0f, false},
        {"hat 12 hides it", 2, 0, 12, -1, 1.0f, false},
        {"hat 14 hides it", 6, 0, 14, -1, 1.0f, false},
        {"hat 15 leaves it", 7, 0, 15, kIconTexDarkBall, 1.5f, false},
    };
    for (const auto& r : rows) {
        const VobiIconDraw d = rig.Of(r.type, r.style, r.hat);
        EXPECT_EQ(d.ball, r.ball) << r.what;
        // A hidden ball is known only by its -1, so its scale, turn and angle are not compared.
        if (d.ball < 0) continue;
        // Type 7 gives 0.8 x 1.5 = 1.2. Type 6 gives 1.6 with its halo but only 0.8 in style 1,
        // because the style replaces both the halo and its double scale.
        EXPECT_FLOAT_EQ(d.ballScale, 0.8f * r.scale) << r.what;
        EXPECT_EQ(d.ballTurned, r.turned) << r.what;
        EXPECT_EQ(d.ballAngle, r.turned ? 0x1234 : 0) << r.what;
    }
    rig.work->icon.texture = 3;
    EXPECT_EQ(rig.Of(24).ball, 3) << "the texture index chooses the ball";
    rig.work->icon.texture = 9;
    EXPECT_EQ(rig.Of(24).ball, 0) << "an index outside the balls shows the first";
}

TEST(VobiIconDrawTest, TheHaloIsRoundFromAboveAndBelowAndALineFromTheSide) {
    const int last = kIconHaloFrames - 1;
    // The frames mirror about 90 degrees: at 120 the cosine is -0.5, times 7 is -3.5, rounded to
    // -4, and its size is frame 4, as at 60.
    const struct {
        int degrees, frame;
    } rows[] = {{-5, last}, {0, last},  {1, last}, {90, 0},     {89, 0},   {91, 0},
                {180, last}, {200, last}, {60, 4},  {120, 4}, {45, 5}, {135, 5}};
    // 60 degrees: cos 0.5 x 7 = 3.5, rounded away from zero to 4; 45: 4.95 to 5.
    for (const auto& r : rows)
        EXPECT_EQ(AL_IconHaloFrame(r.degrees), r.frame) << r.degrees;
    IconRig rig;
    EXPECT_EQ(rig.Of(9, 0, 0, 0).ball, kIconTexHaloFirst + last) << "seen from above";
    EXPECT_EQ(rig.Of(9, 0, 0, 90).ball, kIconTexHaloFirst) << "seen from the side";
}

TEST(VobiIconDrawTest, TheSignBreathesWithItsSpin) {
    IconRig rig;
    // The idle state has no sign, so a state that shows one is set first.
    rig.work->icon.state = 1;
    const struct {
        std::int32_t spin;
        float breath; // 0.92 + 0.08 (1 + sin)
    } rows[] = {{0, 1.0f}, {0x4000, 1.08f}, {0x8000, 1.0f}, {0xC000, 0.92f}};
    // Spin counts 0x10000 to a full turn. At 0x4000 the sine is 1, so the breath is 0.92 + 0.08 x
    // 2 = 1.08 and the scales become 2.16 and 3.24.
    for (const auto& r : rows) {
        rig.work->icon.spin = r.spin;
        const VobiIconDraw d = rig.Of(2);
        EXPECT_NEAR(d.signScale[0], 2.0f * r.breath, 1e-4f) << r.spin;
        EXPECT_NEAR(d.signScale[1], 3.0f * r.breath, 1e-4f) << r.spin;
    }
}

} // namespace
