// The options screen's rings and fades and the TV setting screen's slide,
// countdown digit and message lines, stepped through their execs.
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/input_way.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Runs the options and TV setting execs directly and checks the angles, scales, fades and
// positions they leave in their animation blocks. A test sets what a flow would set, such as
// active, shown or the cursor, then steps the exec until busy clears. The smaller helpers that
// pick a sprite, colour or message are checked against tables of cases. The work blocks and the
// matrix stack are globals, so the fixture lends its own stack and clears the blocks after each
// test.
class OptionsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        savedStackBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        savedView_ = qzViewMatrix;
        // The stack must point at this block before qzMatrixStackInit runs. The previous pointers
        // were saved just above and return in TearDown, because stack_ goes away with the fixture.
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        qzLibraryInit();
        PauseOptionsOpen = 0;
        OptionsTaskCreate();
        TvSettingTaskCreate();
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        // Both work blocks outlive the test, so a half-finished fade or slide would otherwise be
        // the next test's starting point.
        OptionsReset();
        std::memset(&TvSetting, 0, sizeof TvSetting);
        std::memset(&TvSettingAnim, 0, sizeof TvSettingAnim);
        qzMatrixStackBlock = savedStackBlock_;
        qzMatrixStack = savedStack_;
        qzViewMatrix = savedView_;
        qzLibraryInit();
    }
    // Frames of the options exec until the screen is still; how many moved.
    static int OptionsFramesUntilStill(int limit = 200) {
        // The first exec runs before the count begins, so the result is the number of execs that
        // ended busy, one fewer than were run. A screen that never settles returns the limit
        // instead of hanging the test.
        int frames = 0;
        for (OptionsExec(); Options.header.busy && frames < limit; OptionsExec()) ++frames;
        return frames;
    }
    qzMatrix stack_[kQzMatrixStackSlots] = {};
    qzMatrix* savedStackBlock_ = nullptr;
    qzMatrixStackState savedStack_{};
    qzMatrix savedView_{};
};

TEST_F(OptionsScreenTest, ARingTurnsThreeDegreesTheShorterWayAndSnapsOntoItsTarget) {
    // A step is 3 degrees, and a rest of 3 or less lands on the target: 302 goes to 300, while 304
    // goes to 301. From 0 to 300 is 300 degrees forwards but 60 backwards, so the next angle is
    // 357. From 358 to 0 just 2 degrees are left across 360.
    struct Case {
        int angle, target, next;
    } cases[] = {
        {0, 300, 357},  // backwards across 0
        {357, 300, 354},
        {303, 300, 300},
        {302, 300, 300},
        {304, 300, 301},
        {0, 60, 3},
        {57, 60, 60},
        {56, 60, 59},
        {300, 0, 303},  // forwards across 360
        {358, 0, 0},
        {90, 90, 90},
    };
    for (const Case& c : cases) EXPECT_EQ(OptionsRingTurn(c.angle, c.target), c.next) << c.angle << " to " << c.target;
}

TEST_F(OptionsScreenTest, TheItemRingTurnsToTheCursorInTwentyFrames) {
    Options.header.active = 1;
    Options.ring.shown = 1;
    Options.ring.bright = 1;
    OptionsFramesUntilStill();
    // The target is 360 less 60 for each cursor place: cursor 2 gives 240, 3 gives 180 and 1 gives
    // 300.
    ASSERT_EQ(OptionsAnim.ringAngle, 240) << "cursor 2 at the start";
    Options.cursor = 3;
    OptionsExec();
    EXPECT_EQ(OptionsAnim.ringAngle, 237) << "toward 180";
    Options.cursor = 2;
    OptionsFramesUntilStill();
    // From 0 to 300: backwards by 60, 3 degrees a frame.
    OptionsAnim.ringAngle = 0;
    Options.cursor = 1;
    int moving = 0;
    // Sixty degrees at 3 a frame take 20 frames. The five extra ones show that the ring stops
    // there and no longer reports moving.
    for (int frame = 0; frame < 25; ++frame) {
        OptionsExec();
        moving += Options.ring.moving;
        if (frame == 0) {
            EXPECT_EQ(OptionsAnim.ringAngle, 357);
        }
    }
    EXPECT_EQ(moving, 20);
    EXPECT_EQ(OptionsAnim.ringAngle, 300);
    EXPECT_EQ(Options.header.busy, 0);
}

TEST_F(OptionsScreenTest, SixItemsStand60DegreesApartLargestInFront) {
    Options.header.active = 1;
    Options.ring.shown = 1;
    Options.cursor = 0;
    OptionsFramesUntilStill();
    ASSERT_EQ(OptionsAnim.ringAngle, 0);
    const OptionsRingPlace* items = OptionsAnim.items;
    // Scale 0.8 + 0.1 (1 + cos a); depth 100 scale - 1000.
    const float scales[6] = {1.0f, 0.95f, 0.85f, 0.8f, 0.85f, 0.95f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(items[i].scale, scales[i], 1e-4f) << i;
        EXPECT_NEAR(items[i].depth, 100.0f * scales[i] - 1000.0f, 1e-2f) << i;
    }
}

TEST_F(OptionsScreenTest, AMenuRingWithOneEntryPlacesItInFront) {
    Options.header.active = 1;
    for (std::int32_t& a : Options.menuAvailable) a = 0;
    Options.menuAvailable[3] = 1;
    Options.menuPosition = 0;
    Options.menu.shown = 1;
    // Starts away from the front to show that a lone entry brings the angle to 0.
    OptionsAnim.menuAngle = 90;
    OptionsFramesUntilStill();
    EXPECT_EQ(Options.menuCount, 1);
    EXPECT_EQ(OptionsAnim.menuAngle, 0);
    // The index is the place in the ring and not the entry number: entry 3 is the one available
    // and stands at place 0.
    EXPECT_NEAR(OptionsAnim.menu[0].scale, 1.0f, 1e-5f);
    // Seven entries: 360 / 7 degrees apart, the fourth at 3 x 51.43 = 154.
    for (int e : {0, 1, 2, 8, 9, 10}) Options.menuAvailable[e] = 1;
    Options.menuPosition = 3;
    OptionsFramesUntilStill();
    EXPECT_EQ(Options.menuCount, 7);
    // 3 x 360 / 7 is 154.29, which leaves 205.71, and the fraction is dropped. The chosen entry so
    // stands slightly off the front, and its scale below gets a wider tolerance.
    EXPECT_EQ(OptionsAnim.menuAngle, 205) << "(360 - 3 x 360/7) whole degrees";
    EXPECT_NEAR(OptionsAnim.menu[3].scale, 1.0f, 2e-4f) << "the chosen entry in front";
}

TEST_F(OptionsScreenTest, PanelsFadeToTheirTargetsAndAnInactiveScreenHidesThem) {
    Options.header.active = 1;
    Options.title.shown = 1;
    const int frames = OptionsFramesUntilStill();
    EXPECT_FLOAT_EQ(OptionsAnim.fade[0], 0.5f) << "shown but not bright";
    // Half strength in about 15 frames is a thirtieth a frame. The range leaves a frame either way
    // for rounding in the sums.
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 16);
    Options.title.bright = 1;
    Options.sound.shown = 1;
    OptionsFramesUntilStill();
    EXPECT_FLOAT_EQ(OptionsAnim.fade[0], 1.0f);
    EXPECT_FLOAT_EQ(OptionsAnim.fade[2], 1.0f);
    // The exec itself clears the shown flags, but it stays busy until the fades have reached 0,
    // which is what a flow waits for before it leaves.
    Options.header.active = 0;
    OptionsExec();
    EXPECT_EQ(Options.title.shown, 0);
    EXPECT_EQ(Options.sound.shown, 0);
    EXPECT_EQ(Options.header.busy, 1);
    OptionsFramesUntilStill();
    EXPECT_FLOAT_EQ(OptionsAnim.fade[0], 0.0f);
    EXPECT_FLOAT_EQ(OptionsAnim.fade[2], 0.0f);
}

TEST_F(OptionsScreenTest, ItemsNotOfferedAreDrawnAtHalfStrength) {
    // The fixture does not save the input way, so this test puts it back itself.
    const int savedWay = InputWay[0];
    struct Case {
        int inStage, way;
        float colours[6];
    } cases[] = {
        {0, 1, {1, 1, 1, 1, 1, 1}},
        {1, 1, {0.5f, 0.5f, 1, 1, 0.5f, 0.5f}},
        {0, 0, {1, 1, 0.5f, 1, 1, 1}},
        {1, 0, {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        PauseOptionsOpen = c.inStage;
        InputWay[0] = c.way;
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(OptionsItemColour(i, 0.8f), 0.8f * c.colours[i]) << c.inStage << c.way << " item " << i;
    }
    PauseOptionsOpen = 0;
    InputWay[0] = savedWay;
}

// On a wide window the menu background is a 2D picture; a picture at depth p
// lies where a sprite of depth -(p + 1) / p does. It must lie behind the
// options' ring (down to -920) as the 4:3 tiles (-12000) do, or it hides it.
TEST(OptionsBackground, TheWideBackgroundLiesBehindTheRing) {
    // The result is near -12000 when the depth p is about 1 / 11999. A larger p brings the picture
    // forward, towards the ring.
    const float asSprite = -(screenEffectDepth + 1.0f) / screenEffectDepth;
    EXPECT_LT(asSprite, -920.0f);
    EXPECT_NEAR(asSprite, -12000.0f, 1.0f);
}

// --- The TV setting screen ---

TEST_F(OptionsScreenTest, TheTestDigitShowsTheWholeSecondsLeft) {
    // The sprite is 8 plus the whole seconds at 60 frames each, held between 0 and 4. So 239 gives
    // 3 and sprite 11, 300 would give 5 but stays at 12, and a countdown below 0 stays at 8.
    struct Case {
        int countdown, sprite;
    } cases[] = {{300, 12}, {240, 12}, {239, 11}, {120, 10}, {119, 9}, {60, 9}, {59, 8}, {0, 8}, {-1, 8}, {-600, 8}};
    for (const Case& c : cases) EXPECT_EQ(TvSettingDigitSprite(c.countdown), c.sprite) << c.countdown;
}

TEST_F(OptionsScreenTest, OnlyTheSelectedButtonIsLitAndOnlyWhileTheCursorIsLive) {
    // A lit button i uses face i + 2 and frame 0, an unlit one face i + 5 and frame 1. With the
    // cursor not live, the selected button looks like the others.
    struct Case {
        int selection, live;
        int faces[3], frames[3];
    } cases[] = {
        {1, 1, {5, 3, 7}, {1, 0, 1}},
        {0, 1, {2, 6, 7}, {0, 1, 1}},
        {2, 1, {5, 6, 4}, {1, 1, 0}},
        {1, 0, {5, 6, 7}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        TvSetting.selection = static_cast<std::int8_t>(c.selection);
        TvSetting.choice.live = c.live;
        for (int i = 0; i < 3; ++i) {
            // -1 is no sprite expected here, so an output left unwritten fails the check.
            int face = -1, frame = -1;
            TvSettingButtonSprites(i, &face, &frame);
            EXPECT_EQ(face, c.faces[i]) << c.selection << c.live << " button " << i;
            EXPECT_EQ(frame, c.frames[i]) << c.selection << c.live << " button " << i;
        }
    }
}

// The buttons mean the test, 60 Hz and 50 Hz, in that order: each one's
// explanation is drawn under it.
TEST_F(OptionsScreenTest, EachChoiceIsExplainedByItsOwnLines) {
    // The lines are 32 apart and end at 400, so two lines start at 368 and three at 336. A
    // selection past the last button gives no lines.
    struct Case {
        int selection;
        int count;
        int messages[3];
        float ys[3];
    } cases[] = {
        {0, 2, {56, 57}, {368.0f, 400.0f}},
        {1, 3, {60, 61, 62}, {336.0f, 368.0f, 400.0f}},
        {2, 2, {58, 59}, {368.0f, 400.0f}},
        {3, 0, {}, {}},
    };
    for (const Case& c : cases) {
        int messages[3] = {-1, -1, -1};
        float ys[3] = {};
        ASSERT_EQ(TvSettingMessages(c.selection, messages, ys), c.count) << c.selection;
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(messages[k], c.messages[k]) << c.selection << " line " << k;
            EXPECT_EQ(ys[k], c.ys[k]) << c.selection << " line " << k;
        }
    }
}

TEST_F(OptionsScreenTest, TheTvButtonsSlideInThirtyFramesAndOutWhenRetired) {
    TvSetting.header.active = 1;
    TvSetting.background.open = 1;
    TvSetting.choice.open = 1;
    int frames = 0;
    // Counts like OptionsFramesUntilStill: the execs that ended busy, here including the one that
    // reached the end. The slide gains 6 a frame, which makes 180 after 30.
    for (TvSettingExec(); TvSetting.choice.busy; TvSettingExec()) ++frames;
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(TvSettingAnim.slide, 180);
    // At the end of the slide each button stands at its place.
    const float places[3][2] = {{160, 160}, {320, 260}, {480, 160}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(TvSettingAnim.buttons[i][0], places[i][0], 0.01f) << i;
        EXPECT_NEAR(TvSettingAnim.buttons[i][1], places[i][1], 0.01f) << i;
    }
    EXPECT_FLOAT_EQ(TvSettingAnim.backgroundAlpha, 1.0f);
    // Retiring the screen closes its panels in the same exec that takes the first step back, from
    // 180 to 174, and busy is set again until the buttons are out.
    TvSetting.header.active = 0;
    TvSettingExec();
    EXPECT_EQ(TvSetting.background.open, 0);
    EXPECT_EQ(TvSetting.choice.open, 0);
    EXPECT_EQ(TvSetting.header.busy, 1);
    EXPECT_EQ(TvSettingAnim.slide, 174);
}

} // namespace
