// Stage 16's module: its object list, the level split the objects share,
// the land culling by level and its near-column view, the player light near
// the column and the wind-column sound volume.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg16_ReviRivide/stg16.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace stg16_test {

// --- The object list ---

TEST(Stage16ObjectList, RowsAreThoseOfTheStage) {
    // A fatal check, because the table below reads fixed indices up to 84; with a shorter list the
    // test ends here instead of reading past its last row.
    ASSERT_EQ(Stage16ObjectList.count, 85u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // Rows 0, 19, 37 and 52 to 84 are pinned field by field. The indices between them are covered
    // only by the loop further down, which asks for a name and an entry.
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},           {19, "CONTWOOD", 2, 1, 1000000.0f},
        {37, "GWKDAI", 6, 1, 1000000.0f},     {52, "EFFOBJ0", 2, 0, 0.0f},
        {53, "EFLENSF0", 2, 2, 0.0f},         {54, "BUNCHIN", 6, 0, 0.0f},
        {55, "IRONBALL2", 2, 0, 0.0f},        {56, "E KYOKO", 2, 5, 0.0f},
        {57, "E KUMI", 2, 4, 0.0f},           {58, "WIND", 10, 1, 2250000.0f},
        {59, "ROCK", 2, 5, 360000.0f},        {60, "DMYOBJ", 2, 0, 0.0f},
        {61, "DMYOBJ", 2, 0, 0.0f},           {62, "E EMI", 2, 0, 0.0f},
        {63, "FLAG", 2, 1, 360000.0f},        {64, "BOARD", 2, 1, 360000.0f},
        {65, "BOX", 2, 0, 0.0f},              {66, "STONEHEAD", 2, 0, 0.0f},
        {67, "FAN", 2, 1, 360000.0f},         {68, "BOARD2", 2, 1, 360000.0f},
        {69, "POLE", 2, 1, 360000.0f},        {70, "BONE", 3, 1, 360000.0f},
        {71, "LIGHT SW", 2, 0, 0.0f},         {72, "WARP", 2, 1, 1000000.0f},
        {73, "E GOLD", 2, 4, 0.0f},           {74, "FLAGLOW", 2, 1, 360000.0f},
        {75, "SG_ITEMBOX", 2, 49, 90000.0f},  {76, "SG_RING", 2, 17, 90000.0f},
        {77, "SG_SPRA", 2, 1, 90000.0f},      {78, "SG_SPRB", 2, 1, 90000.0f},
        {79, "SG_SEARCHBOX", 2, 1, 90000.0f}, {80, "ITEMBOX2_B", 2, 0, 0.0f},
        {81, "G LIGHT SW", 2, 0, 1000000.0f}, {82, "RING", 2, 0x10, 0.0f},
        {83, "WARP_N", 2, 0, 0.0f},           {84, "EMERALD_F", 2, 133, 16000000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage16ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.index << " " << r.name;
        // The level is 2 for each row of the table, so it is a constant here rather than a column.
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.index << " " << r.name;
        // The ranges are squared distances: 360000 is 600 x 600, 90000 is 300 x 300 and 2250000 is
        // 1500 x 1500. They are whole numbers a float holds exactly, so plain equality is enough.
        EXPECT_EQ(e.rangeSq, r.range) << r.index << " " << r.name;
    }
    // Every row has a name and an entry; the two warps share theirs.
    for (std::uint32_t i = 0; i < Stage16ObjectList.count; ++i) {
        EXPECT_NE(Stage16ObjectList.rows[i].name, nullptr) << i;
        EXPECT_NE(Stage16ObjectList.rows[i].exec, nullptr) << i;
    }
    EXPECT_EQ(Stage16ObjectList.rows[72].exec, Stage16ObjectList.rows[83].exec);
    EXPECT_EQ(Stage16ObjectList.rows[72].exec, &CanyonWarp);
    EXPECT_EQ(Stage16ObjectList.rows[66].exec, &StoneHead);
}

// --- Players and cameras put in place for a test, and put back ---

class Stage16LevelTest : public ::testing::Test {
protected:
    // The saves must come before the assignments further down, or TearDown would put the test's
    // own values back. The culling state, the view words and the light records are saved but not
    // reset, so a test that depends on them has to bring them to a known state itself.
    void SetUp() override {
        std::memcpy(savedPlayers_, PlayerEntities, sizeof savedPlayers_);
        std::memcpy(savedCameras_, CameraViews, sizeof savedCameras_);
        std::memcpy(savedCull_, Stage16Cull, sizeof savedCull_);
        std::memcpy(savedMask_, LandViewMask, sizeof savedMask_);
        std::memcpy(savedSlot10_, StageLightBasic[kStage16PlayerLightSlot], sizeof savedSlot10_);
        std::memcpy(savedSide_, LightSideSlot, sizeof savedSide_);
        savedLight_ = Stage16PlayerLight;
        savedLastHeight_ = Stage16LightLastHeight;
        savedTwo_ = TwoPlayerMode;
        savedViewIndex_ = CameraViewIndex;
        // The fixture's arrays have no initialisers, so they are cleared before the pointer tables
        // lead the stage's code to them.
        std::memset(players_, 0, sizeof players_);
        std::memset(cameras_, 0, sizeof cameras_);
        PlayerEntities[0] = &players_[0];
        // Player 2 starts absent. A two-player test must set both this pointer and TwoPlayerMode.
        PlayerEntities[1] = nullptr;
        CameraViews[0] = &cameras_[0];
        CameraViews[1] = &cameras_[1];
        TwoPlayerMode = 0;
        CameraViewIndex = 0;
        // Cameras far from the column and high by default.
        cameras_[0].position = {0.0f, 800.0f, 300.0f};
        // At 800 neither camera is below 550, so the near-column view stays out of the way unless
        // a test lowers a camera.
        cameras_[1].position = {0.0f, 800.0f, 300.0f};
    }
    // The pointer tables must be restored because they point into this fixture, which is destroyed
    // after the test. GoogleTest also runs this after a failed ASSERT in the test body.
    void TearDown() override {
        std::memcpy(PlayerEntities, savedPlayers_, sizeof savedPlayers_);
        std::memcpy(CameraViews, savedCameras_, sizeof savedCameras_);
        std::memcpy(Stage16Cull, savedCull_, sizeof savedCull_);
        std::memcpy(LandViewMask, savedMask_, sizeof savedMask_);
        std::memcpy(StageLightBasic[kStage16PlayerLightSlot], savedSlot10_, sizeof savedSlot10_);
        std::memcpy(LightSideSlot, savedSide_, sizeof savedSide_);
        Stage16PlayerLight = savedLight_;
        Stage16LightLastHeight = savedLastHeight_;
        TwoPlayerMode = savedTwo_;
        CameraViewIndex = savedViewIndex_;
    }
    // Moves the fixture's own entity only; the stage's code sees it as a player only while
    // PlayerEntities points at it.
    void Place(int n, float x, float y, float z) { players_[n].pos = {x, y, z}; }

    EntityData players_[2];
    CameraView cameras_[2];

private:
    // The sizes of these arrays set how many bytes are copied both out and back, so none may be
    // larger than the global it mirrors.
    EntityData* savedPlayers_[8];
    CameraView* savedCameras_[kCameraMax];
    Stage16CullState savedCull_[2];
    std::uint32_t savedMask_[2];
    std::uint8_t savedSlot10_[32];
    std::uint8_t savedSide_[2];
    LightSlot savedLight_;
    float savedLastHeight_;
    std::uint8_t savedTwo_;
    int savedViewIndex_;
};

// --- Level test ---

TEST_F(Stage16LevelTest, OtherLevelAgainstPlayerOneAndInTwoPlayerPlayBothPlayers) {
    // The split is at 600 and belongs to the upper level: 599.9 against 600.0 gives 1, while 600.0
    // against 600.0 gives 0.
    struct Row {
        float object, p1, p2; // p2 < 0: one-player play
        int expected;
    } const rows[] = {
        {599.9f, 599.9f, -1.0f, 0}, {600.0f, 600.0f, -1.0f, 0}, {599.9f, 600.0f, -1.0f, 1},
        {600.0f, 599.9f, -1.0f, 1}, {0.0f, 1000.0f, -1.0f, 1},
        // Player 1 on the object's level: 0 whatever player 2 does.
        {100.0f, 50.0f, 700.0f, 0},
        // Only player 2 shares the level.
        {700.0f, 50.0f, 600.0f, 0}, {599.9f, 600.0f, 599.9f, 0},
        // Neither does.
        {700.0f, 50.0f, 599.9f, 1},
    };
    for (const Row& r : rows) {
        Place(0, 0.0f, r.p1, 0.0f);
        const bool two = r.p2 >= 0.0f;
        // The mode and the pointer change together, so the -1 height placed for player 2 in
        // one-player rows belongs to nobody in play.
        TwoPlayerMode = two ? 1 : 0;
        PlayerEntities[1] = two ? &players_[1] : nullptr;
        Place(1, 0.0f, r.p2, 0.0f);
        // The object stands 10 and 20 away from the players in x and z, so the rows expecting 0
        // also show that only the height has to match.
        const qzVector at = {10.0f, r.object, 20.0f};
        EXPECT_EQ(IsOnOtherLevel(at), r.expected) << r.object << " p1 " << r.p1 << " p2 " << r.p2;
    }
}

TEST_F(Stage16LevelTest, NoPlayerOneMeansSameLevel) {
    // The cleared player stands at height 0, which would put an object at 900 on the other level;
    // the 0 expected below therefore comes from the missing pointer.
    PlayerEntities[0] = nullptr;
    EXPECT_EQ(IsOnOtherLevel(qzVector{0.0f, 900.0f, 0.0f}), 0);
}

// --- Land culling ---

TEST(Stage16Culling, LevelFlagByBand) {
    // Flag 1 is the lower set. At or below 570 it is 1 and at or above 600 it is 0; between them
    // the side the player came from decides. From 610 to 590 gives 1 although 590 is still above
    // the floor, so the set changes on entering the band, not on leaving it. A last height of
    // exactly 570 or 600 counts as inside and keeps the flag.
    struct Row {
        int flag;
        float y, lastY;
        int expected;
    } const rows[] = {
        {0, 570.0f, 700.0f, 1},   // at the band's floor: lower
        {1, 600.0f, 0.0f, 0},     // at the split: upper
        {1, 580.0f, 560.0f, 0},   // climbed in from below: upper at once
        {0, 590.0f, 610.0f, 1},   // dropped in from above: lower
        {0, 575.0f, 570.0f, 0},   // last frame on the floor: kept
        {1, 575.0f, 570.0f, 1},
        {0, 575.0f, 600.0f, 0},   // last frame on the split: kept
        {1, 575.0f, 600.0f, 1},
        {1, 570.1f, 569.9f, 0},
        {0, 599.9f, 600.1f, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage16LevelFlag(r.flag, r.y, r.lastY), r.expected) << r.flag << " " << r.y << " from " << r.lastY;
}

TEST(Stage16Culling, ViewCodeBySetAndX) {
    // Each edge belongs to the side with the larger x. The lower set has one edge, at 580, and the
    // upper set two, at -275 and 900; the row at -1000 shows that the upper set's edge does not
    // touch the lower set.
    struct Row {
        bool lower;
        float x;
        std::uint32_t expected;
    } const rows[] = {
        {true, 579.9f, 0x1Eu},      {true, 580.0f, 0x100000u},   {true, -1000.0f, 0x1Eu},
        {false, -275.1f, 0xC00u},   {false, -275.0f, 0x1400u},   {false, 899.9f, 0x1400u},
        {false, 900.0f, 0x1C00u},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage16LandViewCode(r.lower, r.x), r.expected) << r.lower << " " << r.x;
}

TEST(Stage16Culling, NearColumnEdges) {
    // Three conditions must hold together: camera below 550, camera more than 40 from the axis at
    // x 200, z 0, and player less than 65 from it. The player's height of 900 does not matter. A
    // camera at x 240 is exactly 40 out and fails; 240.1 passes.
    struct Row {
        qzVector camera, player;
        bool expected;
    } const rows[] = {
        {{300.0f, 549.9f, 0.0f}, {200.0f, 900.0f, 64.9f}, true},
        {{300.0f, 550.0f, 0.0f}, {200.0f, 900.0f, 64.9f}, false}, // camera not below 550
        {{300.0f, 549.9f, 0.0f}, {200.0f, 900.0f, 65.0f}, false}, // player 65 out
        {{240.0f, 100.0f, 0.0f}, {200.0f, 900.0f, 0.0f}, false},  // camera 40 from the axis
        {{240.1f, 100.0f, 0.0f}, {200.0f, 900.0f, 0.0f}, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage16NearColumn(r.camera, r.player), r.expected)
            << r.camera.x << "," << r.camera.y << " player z " << r.player.z;
}

TEST_F(Stage16LevelTest, BgClipSwitchesSetsWithTheBand) {
    // Climb from 560 to 580: upper at once.
    Place(0, 100.0f, 560.0f, 300.0f);
    // BgClip remembers the height between calls, so this first call sets up the next one. 560 is
    // under the band's floor, which gives the lower set whatever state an earlier test left.
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1Eu);
    Place(0, 100.0f, 580.0f, 300.0f);
    // 580 is inside the band and the last height, 560, was below it, so the upper set is chosen; x
    // 100 lies between -275 and 900, hence 0x1400.
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1400u);
    // Drop from 610 to 590: lower.
    Place(0, 100.0f, 610.0f, 300.0f);
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1400u);
    Place(0, 100.0f, 590.0f, 300.0f);
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1Eu);
    // Staying inside keeps the set.
    Place(0, 100.0f, 585.0f, 300.0f);
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1Eu);
    EXPECT_EQ(LandViewMask[1], 0u) << "one-player play leaves screen 2's word 0";
}

TEST_F(Stage16LevelTest, LowCameraAwayFromTheColumnShowsTheLowerSetToAHighPlayer) {
    Place(0, 230.0f, 900.0f, 0.0f); // 30 from the axis, high
    // The camera is 200 from the axis and below 550, the player only 30 out, so the near-column
    // view applies. By height alone the player would get 0x1400.
    cameras_[0].position = {400.0f, 300.0f, 0.0f};
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1Eu);
    // Only the camera's height changes, and the upper set returns at once: the near-column choice
    // is made afresh on each call and does not stick to the player's level.
    cameras_[0].position = {400.0f, 560.0f, 0.0f};
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1400u);
}

TEST_F(Stage16LevelTest, TwoPlayersEachGetTheirScreensWord) {
    TwoPlayerMode = 1;
    PlayerEntities[1] = &players_[1];
    // Heights 900 and 100 lie outside the band, so remembered state plays no part. Player 1 is
    // upper with x past 900, player 2 lower with x past 580, which gives two different words.
    Place(0, 1000.0f, 900.0f, 300.0f);
    Place(1, 600.0f, 100.0f, 300.0f);
    BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1C00u);
    EXPECT_EQ(LandViewMask[1], 0x100000u);
}

// --- Player light ---

TEST_F(Stage16LevelTest, LightSlotTenShowsTheRecordOfTheFrameBefore) {
    // The colours 139, 97 and 98 are far from the computed ones, which stay near 1, so finding
    // them in the slot proves that the old record was copied out before the new one was worked
    // out.
    const LightSlot initial = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.437f, {139.0f, 97.0f, 98.0f}};
    Stage16PlayerLight = initial;
    Stage16LightLastHeight = 700.0f;
    LightSideSlot[0] = 3;
    // On the axis, 100 below the split: f = 1.
    Place(0, 200.0f, 500.0f, 0.0f);
    CalcLightForPlayer(nullptr);
    LightSlot shown;
    // The slot is read back as raw bytes into a LightSlot, the same layout the record has.
    std::memcpy(&shown, StageLightBasic[kStage16PlayerLightSlot], sizeof shown);
    EXPECT_EQ(shown.colour[0], 139.0f);
    EXPECT_EQ(shown.colour[1], 97.0f);
    EXPECT_EQ(shown.colour[2], 98.0f);
    EXPECT_EQ(LightSideSlot[0], kStage16PlayerLightSlot);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.ambient, 0.1f);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.colour[0], 0.85f);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.colour[2], 1.0f);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.direction[1], -1.0f);
    // 300 or more from the axis: f = 0.
    Place(0, 200.0f, 500.0f, 400.0f);
    CalcLightForPlayer(nullptr);
    std::memcpy(&shown, StageLightBasic[kStage16PlayerLightSlot], sizeof shown);
    EXPECT_FLOAT_EQ(shown.colour[0], 0.85f) << "the record of the frame before";
    // The ambient runs from 0.45 at f = 0 to 0.1 at f = 1, so the later half-way case gives 0.45 -
    // 0.5 x 0.35 = 0.275.
    EXPECT_FLOAT_EQ(Stage16PlayerLight.ambient, 0.45f);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.colour[1], 0.4f);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.colour[2], 0.5f);
    // 150 from the axis: f = 0.5.
    Place(0, 350.0f, 500.0f, 0.0f);
    CalcLightForPlayer(nullptr);
    EXPECT_FLOAT_EQ(Stage16PlayerLight.ambient, 0.275f);
    // Stepping onto the split: the player's slot goes back to 0 once.
    Place(0, 350.0f, 600.0f, 0.0f);
    CalcLightForPlayer(nullptr);
    EXPECT_EQ(LightSideSlot[0], 0);
    // A marker that is neither 0 nor the player light's slot. On the next call the last height is
    // already 600, so there is no rise across the split and the marker must survive.
    LightSideSlot[0] = 5;
    CalcLightForPlayer(nullptr);
    EXPECT_EQ(LightSideSlot[0], 5) << "only on the frame the player rose";
}

// --- Wind sounds ---

TEST(Stage16WindSound, VolumeByCameraDistance) {
    // Full volume of 125 up to 75, then a straight fall to 0 at 400, with the fraction dropped:
    // 237.5 gives 125 x 162.5 / 325 = 62.5, so 62, and 397 gives 1.15, so 1. At 399 the result is
    // already 0.
    struct Row {
        float d;
        int expected;
    } const rows[] = {
        {0.0f, 125}, {75.0f, 125}, {75.5f, 124}, {237.5f, 62}, {399.0f, 0}, {397.0f, 1}, {400.0f, 0}, {900.0f, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage16WindVolume(r.d), r.expected) << r.d;
}

} // namespace stg16_test
