// The vault hall: its object list, the background's fog choice, the hall
// split, the fog switch zones (and their end after the background's), the
// updrafts, the light batch and the hall pieces' rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/player/player.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg08_test {

// Ranges are stored squared, so 90000 means 300 units and 1440000 means 1200. All of them are
// whole numbers that a float holds exactly, which is why they are compared without a tolerance.
TEST(VaultObjectList, OwnRowsCarryTheirWorkFlagsRangesAndNames) {
    ASSERT_EQ(Stage08ObjectList.count, 85u);
    ASSERT_EQ(Stage08ObjectList.rows, Stage08ObjectRows);
    struct Case {
        int index;
        const char* name;
        int work, flags;
        float range;
    };
    const Case cases[] = {
        {0, "RING", 2, 0x11, 90000.0f},        {1, "RING_LINEAR", 2, 0x21, 90000.0f},
        {11, "ITEMBOXAIR", 2, 0x31, 90000.0f}, {15, "EMERALD", 2, 0x85, 90000.0f},
        {16, "UDREEL", 2, 0x1, 360000.0f},     {17, "ORI", 2, 0x1, 250000.0f},
        {25, "MSGER", 2, 0x1, 62500.0f},       {31, "PSKULL", 3, 0x1, 40000.0f},
        {37, "GWKDAI", 6, 0x1, 640000.0f},     {39, "KDWARPHOLE", 2, 0x5, 90000.0f},
        {53, "EFLENSF0", 2, 0x2, 0.0f},        {54, "BUNCHIN", 6, 0x1, 360000.0f},
        {56, "E KUMI", 2, 0x5, 90000.0f},      {59, "E KYOKO", 2, 0x5, 90000.0f},
        {60, "PANELAREA", 2, 0x1, 1000000.0f}, {61, "LAZER", 2, 0x1, 1440000.0f},
        {62, "TANK", 2, 0x1, 640000.0f},       {63, "BOMBE", 2, 0x1, 90000.0f},
        {64, "CASHBOX", 6, 0x5, 90000.0f},     {65, "FUN", 2, 0x1, 250000.0f},
        {66, "WIND", 2, 0x1, 1000000.0f},      {67, "REDLAMP", 2, 0x1, 40000.0f},
        {68, "LIGHT", 2, 0x1, 40000.0f},       {69, "CONT", 6, 0x1, 640000.0f},
        {70, "PIC", 3, 0x1, 90000.0f},         {71, "FOGSW", 2, 0x1, 360000.0f},
        {72, "MONEY", 2, 0x1, 90000.0f},       {73, "PLOK THE CAT", 2, 0x5, 90000.0f},
        {75, "E PATH", 2, 0x5, 1000000.0f},    {76, "E GOLD", 2, 0x5, 40000.0f},
        {77, "DOBJF", 6, 0x1, 1000000.0f},     {78, "WIND2", 2, 0x1, 1000000.0f},
        {79, "SG_ITEMBOX", 2, 0x31, 90000.0f}, {80, "SG_RING", 2, 0x11, 90000.0f},
        {84, "STAGE", 6, 0x1, 1000000.0f},
    };
    for (const Case& c : cases) {
        const ObjectListEntry& row = Stage08ObjectRows[c.index];
        EXPECT_STREQ(row.name, c.name) << c.index;
        EXPECT_EQ(row.workFlags, c.work) << c.name;
        EXPECT_EQ(row.level, 2) << c.name;
        EXPECT_EQ(row.flags, c.flags) << c.name;
        EXPECT_EQ(row.rangeSq, c.range) << c.name;
        EXPECT_NE(row.exec, nullptr) << c.name;
    }
    // Of the stage's own rows only the cash box is placed on the first pass
    // whatever its distance.
    for (int i = 60; i < 85; ++i) {
        const std::string name = Stage08ObjectRows[i].name;
        if (name.rfind("E ", 0) == 0 || name == "PLOK THE CAT") continue;
        EXPECT_EQ((Stage08ObjectRows[i].flags & 0x4) != 0, name == "CASHBOX") << name;
    }
}

// --- The background and the hall split ---

class VaultCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kCameraMax; ++i) saved_[i] = CameraViews[i];
        CameraViews[0] = &view_;
        CameraViews[1] = CameraViews[2] = CameraViews[3] = nullptr;
        savedFrame_ = StageFrameCounter;
        savedFog_ = FogControl;
        savedBack_ = qzBackColor;
        savedBg_ = Stage08BgTask();
        Stage08BgTaskSet(nullptr);
    }
    void TearDown() override {
        // Tasks go before the slot is restored, because a background clears the slot when it ends.
        // The cameras go back last, so the tasks still find view_ alive while they are being
        // deleted.
        TaskDeleteAll();
        Stage08BgTaskSet(savedBg_);
        FogControl = savedFog_;
        qzBackColor = savedBack_;
        StageFrameCounter = savedFrame_;
        for (int i = 0; i < kCameraMax; ++i) CameraViews[i] = saved_[i];
    }
    CameraView view_{};
    CameraView* saved_[kCameraMax]{};
    std::uint32_t savedFrame_ = 0;
    FogControlRecord savedFog_{};
    std::uint32_t savedBack_ = 0;
    Task* savedBg_ = nullptr;
};

// A height of exactly -210 belongs to the vault, for the camera and the object alike. With the
// camera at -210, an object at -210 shares its side while one a single float step higher does not.
TEST_F(VaultCameraTest, TheSplitPutsTheCameraAtExactlyMinus210InTheVault) {
    struct Case {
        float cameraY, objectY;
        bool sameSide;
    };
    // The nearest float above -210 shows that the limit is exact and has no margin.
    const float above = std::nextafter(-210.0f, 0.0f);
    const Case cases[] = {
        {-210.0f, -210.0f, true}, {-210.0f, -300.0f, true}, {-210.0f, above, false},
        {above, above, true},     {above, -210.0f, false},  {0.0f, 50.0f, true},
        {-500.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        view_.position = {0.0f, c.cameraY, 0.0f};
        EXPECT_EQ(VaultSameSide(c.cameraY, c.objectY), c.sameSide) << c.cameraY << " " << c.objectY;
        EXPECT_EQ(Stage08CameraInVault(), c.cameraY <= -210.0f) << c.cameraY;
        EntityData e{};
        e.pos = {0.0f, c.objectY, 0.0f};
        // The near flag is set beforehand because the update only has to take it away. On the
        // camera's own side it must survive.
        e.flags = 0x100;
        EXPECT_EQ(VaultSideUpdate(&e), c.sameSide);
        EXPECT_EQ(e.index, c.sameSide ? 1 : 0);
        EXPECT_EQ((e.flags & 0x100) != 0, c.sameSide) << "the near flag goes with the other side";
    }
}

// Only bit 0 of the command picks the record, so 3 takes the second and 2 takes the first. During
// frames 0 to 4 the bit is ignored and cleared, and a choice made before then does not carry over.
TEST_F(VaultCameraTest, TheBackgroundClearsToItsColourAndChoosesTheFogByItsBit) {
    Task* bg = Stage08BgStart();
    ASSERT_NE(bg, nullptr);
    Stage08BgTaskSet(bg);
    struct Case {
        std::uint32_t frame;
        std::uint8_t bit;
        int second;
    };
    // The first five frames always take the first record and clear the bit.
    const Case cases[] = {{0, 1, 0}, {4, 1, 0}, {5, 1, 1}, {5, 0, 0}, {90, 3, 1}, {90, 2, 0}};
    for (const Case& c : cases) {
        StageFrameCounter = c.frame;
        bg->entity->command = c.bit;
        // A fade is made to look under way, so the checks below show that the background drops it
        // and sets the current fog directly.
        FogControl.target = Stage08Fog(0);
        FogControl.busy = 1;
        qzBackColor = 0;
        Stage08BgExec(bg);
        EXPECT_EQ(FogControl.current, Stage08Fog(c.second)) << c.frame << " " << int(c.bit);
        EXPECT_EQ(FogControl.target, nullptr);
        EXPECT_EQ(FogControl.busy, 0);
        EXPECT_EQ(qzBackColor, 0x005A8282u);
        if (c.frame < 5) {
            EXPECT_EQ(bg->entity->command, 0);
        }
    }
    // Its end empties the stage's slot only while the slot holds it.
    Task* other = Stage08BgStart();
    ASSERT_NE(other, nullptr);
    TaskDelete(other);
    EXPECT_EQ(Stage08BgTask(), bg);
    TaskDelete(bg);
    EXPECT_EQ(Stage08BgTask(), nullptr);
}

// --- Objects near players ---

class VaultObjectTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        for (int i = 0; i < kCameraMax; ++i) saved_[i] = CameraViews[i];
        CameraViews[0] = &view_;
        savedBg_ = Stage08BgTask();
        Stage08BgTaskSet(nullptr);
        std::memcpy(savedBatch_, LightBatch, sizeof LightBatch);
        savedCount_ = LightBatchCount;
    }
    void TearDown() override {
        // The base teardown comes first, since ending a background or a light batch task changes
        // the very globals restored after it.
        ObjectLandTest::TearDown();
        Stage08BgTaskSet(savedBg_);
        for (int i = 0; i < kCameraMax; ++i) CameraViews[i] = saved_[i];
        std::memcpy(LightBatch, savedBatch_, sizeof LightBatch);
        LightBatchCount = savedCount_;
    }
    CameraView view_{};
    CameraView* saved_[kCameraMax]{};
    Task* savedBg_ = nullptr;
    LightBatchEntry savedBatch_[kLightBatchMax]{};
    int savedCount_ = 0;
};

// Each zone writes the bit on every run, setting it with player 1 inside and clearing it without.
// Zones do not combine, so the order in which they run decides the result.
TEST_F(VaultObjectTest, TheFogZoneThatRunsLastDecidesTheBit) {
    Task* bg = Stage08BgStart();
    ASSERT_NE(bg, nullptr);
    Stage08BgTaskSet(bg);
    Task* player = AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* around = PlaceKept(ObjectShFogSw, {0.0f, 0.0f, 0.0f}, {30.0f, 30.0f, 30.0f});
    Task* away = PlaceKept(ObjectShFogSw, {500.0f, 0.0f, 0.0f}, {30.0f, 30.0f, 30.0f});
    ASSERT_NE(around, nullptr);
    ASSERT_NE(away, nullptr);
    Frame(); // the entries
    bg->entity->command = 0x80;
    FogSwExec(around);
    EXPECT_EQ(bg->entity->command, 0x81) << "only bit 0 is the zones'";
    FogSwExec(away);
    EXPECT_EQ(bg->entity->command, 0x80) << "the later zone, without player 1, clears it";
    FogSwExec(around);
    EXPECT_EQ(bg->entity->command, 0x81);
    // The end of a zone clears the bit while the background lives ...
    TaskDelete(around);
    EXPECT_EQ(bg->entity->command, 0x80);
    // ... and writes nothing once the background has gone first.
    TaskDelete(bg);
    EXPECT_EQ(Stage08BgTask(), nullptr);
    // The zone has to look the background up in the slot at its end. A pointer kept from an
    // earlier run would lead to a deleted task here.
    TaskDelete(away);
    EXPECT_EQ(Stage08BgTask(), nullptr);
}

// The point is turned into the zone's frame before it is compared with the half sizes. After the
// quarter turn the half size of 20 applies along the world's z and the 5 along its x, so 19 along
// z is inside while 5 along x is already out.
TEST(VaultZones, InsideTestsAreStrictInTheZonesFrame) {
    EntityData zone{};
    zone.pos = {100.0f, 10.0f, -50.0f};
    zone.scale = {20.0f, 10.0f, 5.0f};
    zone.rot.y = 0x4000; // a quarter turn: the zone's x runs along the world's z
    struct Case {
        qzVector at;
        bool fog, wind2;
    };
    const Case cases[] = {
        {{100.0f, 10.0f, -50.0f}, true, true},
        {{100.0f, 10.0f, -31.0f}, true, true},  // 19 along its x
        {{100.0f, 10.0f, -30.0f}, false, false}, // 20: on the edge is outside
        {{104.0f, 10.0f, -50.0f}, true, true},  // 4 along its z
        {{105.0f, 10.0f, -50.0f}, false, false},
        {{100.0f, 19.9f, -50.0f}, true, true},
        {{100.0f, 20.0f, -50.0f}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FogSwInside(&zone, c.at), c.fog) << c.at.x << " " << c.at.y << " " << c.at.z;
        EXPECT_EQ(WindInside(&zone, 1, c.at), c.wind2) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // The fixed updraft: |x| < 165, |z| < 90 and only an upper bound on y.
    zone.rot.y = 0;
    zone.pos = {0.0f, 0.0f, 0.0f};
    // The zone keeps its scale of 20, 10 and 5, yet x = 164 is inside, so the fixed form takes no
    // account of the scale. Its upper bound lies above 19.5 and no higher than 20. Only the wind
    // column is read for these rows.
    const Case fixed[] = {
        {{164.0f, -500.0f, 89.0f}, false, true},
        {{165.0f, 0.0f, 0.0f}, false, false},
        {{0.0f, 0.0f, 90.0f}, false, false},
        {{0.0f, 19.5f, 0.0f}, false, true},
        {{0.0f, 20.0f, 0.0f}, false, false},
    };
    for (const Case& c : fixed) EXPECT_EQ(WindInside(&zone, 0, c.at), c.wind2) << c.at.x << " " << c.at.y << " " << c.at.z;
}

// A run with the player inside starts a countdown, and the pushes go on until it reaches 0. The
// first push leaves 8, which gives eight more after the player has left, nine in all.
TEST_F(VaultObjectTest, APlayerLeavingAnUpdraftRisesNineFramesMore) {
    Task* player = AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* wind = PlaceKept(ObjectShWind, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(wind, nullptr);
    Frame();
    PlayerMoveWork* move = PlayerMoveWorks[0];
    ASSERT_NE(move, nullptr);
    move->velocity.y = 1.0f; // rising at exactly 1.0 is still pushed
    // The force is cleared before each run so that every check sees that run's push alone.
    move->force = {};
    ShWindExec(wind);
    EXPECT_FLOAT_EQ(move->force.y, 0.4f);
    EXPECT_EQ(wind->entity->counter, 8);
    player->entity->pos = {500.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 8; ++frame) {
        move->force = {};
        ShWindExec(wind);
        EXPECT_GT(move->force.y, 0.0f) << frame;
    }
    move->force = {};
    ShWindExec(wind);
    EXPECT_EQ(move->force.y, 0.0f) << "nine pushed frames in all";
    // Rising faster than 1.0 inside starts no push.
    player->entity->pos = {0.0f, 0.0f, 0.0f};
    // The player is inside again, but the speed is one float step over the limit, so neither the
    // force nor the countdown starts.
    move->velocity.y = std::nextafter(1.0f, 2.0f);
    ShWindExec(wind);
    EXPECT_EQ(move->force.y, 0.0f);
    EXPECT_EQ(wind->entity->counter, 0);
}

// Lights collect in one shared array, and adding them brings up the task that draws them. A full
// array refuses the next light and leaves the count and the last entry as they were. The end of
// the task clears its own pointer and sets the count to 0, ready for the next batch.
TEST_F(VaultObjectTest, TheLightBatchTakes256AndForgetsThemAfterTheLastView) {
    LightBatchCount = 0;
    for (int i = 0; i < kLightBatchMax; ++i)
        ASSERT_TRUE(LightBatchAdd({static_cast<float>(i), 0.0f, 0.0f}, i, static_cast<std::uint16_t>(i))) << i;
    EXPECT_FALSE(LightBatchAdd({1.0f, 2.0f, 3.0f}, 0, 0)) << "the 257th light is not drawn";
    EXPECT_EQ(LightBatchCount, kLightBatchMax);
    EXPECT_EQ(LightBatch[255].position.x, 255.0f);
    ASSERT_NE(LightBatchTask, nullptr);
    TaskDelete(LightBatchTask);
    EXPECT_EQ(LightBatchTask, nullptr);
    EXPECT_EQ(LightBatchCount, 0);
}

TEST(VaultHallPieces, TheRowIsTheFirstParameterClampedToTheTable) {
    struct Case {
        float parameter;
        int row;
    };
    const Case cases[] = {{-1.0f, 0}, {-0.5f, 0}, {0.0f, 0}, {1.9f, 1}, {4.0f, 4}, {4.9f, 4}, {5.0f, 4}, {7.0f, 4}};
    for (const Case& c : cases) EXPECT_EQ(HallPieceRowOf(c.parameter), c.row) << c.parameter;
}

// The parameter of 7 is replaced in scale.x by its clamped row, 4. The placement's user byte is
// copied to the command by the entry, so it is set before Frame, and the command is written back
// when the piece is deleted. That way a change such as 9 to 12 outlasts an unload.
TEST_F(VaultObjectTest, AHallPieceStoresItsRowAndKeepsItsUserByteAcrossItsLife) {
    Task* piece = PlaceKept(ObjectShDobj, {0.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(piece, nullptr);
    PlacementEntry* entry = piece->setEntry;
    entry->user = 9;
    Frame();
    EXPECT_EQ(piece->entity->scale.x, 4.0f);
    EXPECT_EQ(piece->entity->command, 9);
    piece->entity->command = 12;
    TaskDelete(piece);
    EXPECT_EQ(entry->user, 12);
}

} // namespace stg08_test
