// The stage frame's drawing over demo play, against the recording device:
// the blinking press-start picture of the "PRESSSTART" list in languages 0
// and 1, centred low on the screen, clear of the result's score windows.
#include "tests/game/draw_fixture.h"

#include "graphics/texture/qz_texlist.h"
#include "port/app_shell.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/frontend/front_end.h"
#include "src/hud/score.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"

#include <cmath>

namespace {

struct Vertex2D {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};

class PressStartTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedLanguage_ = TextLanguage;
        list_ = Low<qzTexList>();
        list_->textures = Low<qzTexName>(1);
        list_->count = 1;
        PressStartTexList = list_;
        DemoMode = 1;
        StageState = kStagePlay;
        HudVisible = 1;
        PosePlayer = 0;
    }
    void TearDown() override {
        PressStartTexList = nullptr;
        DemoMode = 0;
        LogicFrameCounter = 0;
        TextLanguage = savedLanguage_;
        DrawTest::TearDown();
    }
    // Draws of a 256 x 32 quad at (192, 354) on the virtual screen: below the
    // result's score windows (the lowest ends at 336), which a demo reaching
    // its goal shows.
    int PressStartDraws() const {
        int n = 0;
        for (const auto& draw : Draws()) {
            const auto* v = Vertices<Vertex2D>(draw);
            const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
            if (near(v[0].x / v[0].z, 192.0f) && near(v[0].y / v[0].z, 354.0f) && near(v[3].x / v[3].z, 448.0f) &&
                near(v[3].y / v[3].z, 386.0f))
                ++n;
        }
        return n;
    }

    qzTexList* list_ = nullptr;
    std::uint8_t savedLanguage_ = 0;
};

TEST_F(PressStartTest, ThePictureBlinksOverDemoPlayInLanguagesZeroAndOne) {
    struct Row {
        std::uint8_t language;
        std::uint32_t frame;
        std::uint8_t hud;
        int draws;
    } rows[] = {
        {0, 0x40, 1, 1}, {1, 0x40, 1, 1}, {1, 0xC0, 1, 1},
        {0, 0x80, 1, 0}, // bit 0x40 clear: the blink's dark half
        {0, 0x40, 0, 0}, // HUD hidden
        {2, 0x40, 1, 0}, // the front end draws its own picture
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "language " << int{r.language} << " frame " << r.frame << " hud "
                                        << int{r.hud});
        TextLanguage = r.language;
        HudVisible = r.hud;
        LogicFrameCounter = r.frame;
        rec()->ClearCalls();
        GameFrame();
        EXPECT_EQ(PressStartDraws(), r.draws);
        if (r.draws) {
            EXPECT_EQ(qzCurrentMaterial->texList, list_);
        }
    }
}

// In languages above 1 the stage set-up and demo play reach the front end's
// own picture only through the hooks it registers: without them the picture
// would silently never load nor show.
TEST(PressStartHookTest, TheFrontEndRegistersItsPictureWithTheStageFlow) {
    EXPECT_EQ(PressStartPictureLoadHook, &PressStartPictureLoad);
    EXPECT_EQ(PressStartPictureDrawHook, &PressStartPictureDraw);
}

} // namespace
