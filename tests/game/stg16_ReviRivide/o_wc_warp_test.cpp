// The canyon's warp pad: who starts it, its size, and its 116 frames: sparkle
// rings at the destination at 59 and 67 (only with the dirt-effect hook),
// the move at 75 and the release at 116; the fan's hum and the texture
// lists its two parts draw with.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "src/stage_kit/sand/o_wc_warp.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "tests/game/task_fixture.h"

namespace o_wc_warp_test {

// The motion frame limit is inclusive: 10.0 starts the warp and 9.99 does not. Actions 64 and 68
// fail even at frame 20, so a late frame cannot make up for a wrong action.
TEST(CanyonWarpStartTest, ActionsSixtyFiveToSixtySevenFromMotionFrameTen) {
    struct Row {
        int action;
        float frame;
        bool starts;
    } const rows[] = {
        {64, 20.0f, false}, {65, 10.0f, true}, {66, 10.0f, true},  {67, 10.0f, true},
        {68, 20.0f, false}, {65, 9.99f, false}, {67, 9.99f, false}, {0, 10.0f, false},
    };
    for (const Row& r : rows) EXPECT_EQ(CanyonWarpStarts(r.action, r.frame), r.starts) << r.action << " " << r.frame;
}

// The size is 60 - 10 * (low nibble mod 3). The last two rows show that higher bits are dropped
// first: 0x10 gives 60, though 16 mod 3 = 1 would give 50, and 0x12 gives 40, though 18 mod 3 = 0
// would give 60.
TEST(CanyonWarpStartTest, SizeByRotationX) {
    struct Row {
        int rotX, size;
    } const rows[] = {{0, 60}, {1, 50}, {2, 40}, {3, 60}, {13, 50}, {14, 40}, {15, 60}, {0x10, 60}, {0x12, 40}};
    for (const Row& r : rows) EXPECT_EQ(CanyonWarpSize(r.rotX), r.size) << r.rotX;
}

// The hook is a plain function pointer with no room for context, so the recorded positions have to
// be global. SetUp empties the list for each test.
std::vector<qzVector> g_sparkles;
// Returns null, so the warp step also has to run through without getting a particle record back.
ParticleRecord* RecordSparkle(const qzVector* position, const qzVector*, float) {
    g_sparkles.push_back(*position);
    return nullptr;
}

// Runs the warp step on zeroed records with player one in slot 0 and no second player. The step
// reads and writes several globals, so these are saved before a test and put back after it.
class CanyonWarpStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedEntities_, PlayerEntities, sizeof savedEntities_);
        std::memcpy(savedWorks_, PlayerWorks, sizeof savedWorks_);
        std::memcpy(savedMoves_, PlayerMoveWorks, sizeof savedMoves_);
        std::memset(&move_, 0, sizeof move_);
        PlayerMoveWorks[0] = &move_;
        savedHook_ = DirtHook;
        savedClock_ = ClockStopped;
        savedPause_ = PauseBlock;
        savedFade_ = FadeColour;
        savedTwo_ = TwoPlayerMode;
        std::memset(&player_, 0, sizeof player_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&warp_, 0, sizeof warp_);
        std::memset(&warpEntity_, 0, sizeof warpEntity_);
        PlayerEntities[0] = &player_;
        PlayerWorks[0] = &work_;
        PlayerEntities[1] = nullptr;
        TwoPlayerMode = 0;
        warpEntity_.scale = {500.0f, 40.0f, -300.0f}; // the destination
        warpEntity_.counter = 0x2000;                 // the arrival facing
        warp_.entity = &warpEntity_;
        g_sparkles.clear();
    }
    void TearDown() override {
        std::memcpy(PlayerEntities, savedEntities_, sizeof savedEntities_);
        std::memcpy(PlayerWorks, savedWorks_, sizeof savedWorks_);
        std::memcpy(PlayerMoveWorks, savedMoves_, sizeof savedMoves_);
        DirtHook = savedHook_;
        ClockStopped = savedClock_;
        PauseBlock = savedPause_;
        FadeColour = savedFade_;
        TwoPlayerMode = savedTwo_;
        // This one is not saved by SetUp; it is simply left at zero, since the step test writes 9
        // into it.
        HudTimer = 0;
    }
    EntityData player_;
    PlayerWork work_;
    PlayerMoveWork move_;
    Task warp_;
    EntityData warpEntity_;

private:
    EntityData* savedEntities_[8];
    PlayerWork* savedWorks_[8];
    PlayerMoveWork* savedMoves_[8];
    ParticleRecord* (*savedHook_)(const qzVector*, const qzVector*, float);
    std::uint8_t savedClock_, savedPause_, savedTwo_;
    std::uint32_t savedFade_;
};

// Plays one whole warp. The counter in spare1 starts at 1, and each call raises it before acting,
// so the first call is frame 2 and the loop variable equals the counter after every step but the
// last.
TEST_F(CanyonWarpStepTest, RingsAtFiftyNineAndSixtySevenMoveAtSeventyFiveReleaseAtOneSixteen) {
    DirtHook = RecordSparkle;
    ClockStopped = 1;
    PauseBlock = 1;
    warp_.spare1.i = 1;
    work_.pathDistance = 12.5f;
    std::vector<int> ringCounts;
    for (int c = 2; c <= kCanyonWarpEnd; ++c) {
        const std::size_t before = g_sparkles.size();
        // Set again before each step, so that a clear on any frame other than the move shows up.
        HudTimer = 9;
        CanyonWarpStep(&warp_);
        EXPECT_EQ(HudTimer, c == kCanyonWarpMove ? 0 : 9) << "cleared only with the black cut, at " << c;
        // Notes the frames on which sparkles appeared, not how many there were. The list therefore
        // also holds 75, because the move makes sparkles of its own.
        if (g_sparkles.size() != before) ringCounts.push_back(c);
        if (c < kCanyonWarpMove) {
            EXPECT_EQ(player_.pos.x, 0.0f) << "moved early at " << c;
        }
        if (c == kCanyonWarpMove) {
            EXPECT_EQ(player_.pos.x, 500.0f);
            EXPECT_EQ(player_.pos.y, 40.0f);
            EXPECT_EQ(player_.pos.z, -300.0f);
            EXPECT_EQ(player_.command, 15);
            // The arrival facing is 0x4000 minus the pad's counter. It goes into both the entity
            // and the wanted rotation; with only the first set, the player's turning would still
            // aim at the old yaw.
            EXPECT_EQ(player_.rot.y, 0x4000 - 0x2000);
            EXPECT_EQ(move_.wantedRotation.y, 0x4000 - 0x2000);
            // The 12.5 set above must last until the move and be cleared with it.
            EXPECT_EQ(work_.pathDistance, 0.0f);
        } else if (c < kCanyonWarpMove) {
            EXPECT_EQ(work_.pathDistance, 12.5f) << c;
        }
        // The last step is left out because it sets the counter back to 0 and lets the clock run
        // again; both are checked after the loop.
        if (c < kCanyonWarpEnd) {
            ASSERT_EQ(warp_.spare1.i, c);
            EXPECT_EQ(ClockStopped, 1) << c;
        }
    }
    EXPECT_EQ(ringCounts, (std::vector<int>{59, 67, 75}));
    EXPECT_EQ(warp_.spare1.i, 0) << "re-armed";
    EXPECT_EQ(ClockStopped, 0);
    EXPECT_EQ(PauseBlock, 0);
    // Idle: nothing moves on.
    CanyonWarpStep(&warp_);
    EXPECT_EQ(warp_.spare1.i, 0);
}

// With a null hook the step must skip the rings without calling through the pointer, and the move
// must still happen.
TEST_F(CanyonWarpStepTest, NoRingsWithoutTheHook) {
    DirtHook = nullptr;
    warp_.spare1.i = 1;
    for (int c = 2; c <= kCanyonWarpEnd; ++c) CanyonWarpStep(&warp_);
    EXPECT_TRUE(g_sparkles.empty());
    EXPECT_EQ(player_.pos.x, 500.0f);
}

// Player one qualifies first with action 65 at frame 12. Once two-player mode is on and player two
// qualifies as well, index 1 wins. At frame 9 player two drops out and index 0 returns, and when
// neither qualifies the answer is -1.
TEST_F(CanyonWarpStepTest, PlayerTwoIsCarriedWhenBothQualify) {
    EntityData second{};
    PlayerWork secondWork{};
    PlayerEntities[1] = &second;
    PlayerWorks[1] = &secondWork;
    player_.action = 65;
    work_.motion.frame = 12.0f;
    EXPECT_EQ(CanyonWarpPlayer(), 0);
    TwoPlayerMode = 1;
    second.action = 67;
    secondWork.motion.frame = 10.0f;
    EXPECT_EQ(CanyonWarpPlayer(), 1);
    secondWork.motion.frame = 9.0f;
    EXPECT_EQ(CanyonWarpPlayer(), 0);
    player_.action = 64;
    EXPECT_EQ(CanyonWarpPlayer(), -1);
}

// The fan's hum is bound to its task: when the fan goes (a clip, the stage's
// end) the hum must stop with it, or the sound layer reads a task that is gone.
SeBankEntry g_fanEntries[16];
// The sound state keeps only the address of this table, so it and its entries live at file scope
// and outlast each test.
const SeBankTable g_fanTable = {16, {0, 0, 0}, g_fanEntries};

// Gives the sound layer a fresh state record and links that look directly at the test's tasks, so
// a voice bound to a task can be followed without the game around it.
class CanyonFanHumTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 16; ++i) g_fanEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        se_ = new SeStateRecord{};
        SeState = se_;
        // SeState must already point to the new record here, so that the reset works on that one
        // and not on the saved state.
        SeVoicesReset();
        SeState->tables[5] = &g_fanTable;
        savedLinks_ = SoundLinks;
        // Reports a task as alive with 1, and as gone with -1 when it is null or its exec has
        // become TaskDelete.
        SoundLinks.taskState = [](const Task* t) { return t && t->exec != TaskDelete ? 1 : -1; };
        SoundLinks.taskPosition = [](const Task* t) -> const float* { return t && t->entity ? &t->entity->pos.x : nullptr; };
    }
    void TearDown() override {
        // The tasks go first, while the test's sound state and links are still in place, because a
        // fan's destructor stops its voice through them. Only then can the record be freed.
        TaskDeleteAll();
        SeState = savedSe_;
        SoundLinks = savedLinks_;
        delete se_;
        TaskTest::TearDown();
    }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    SoundGameLinks savedLinks_{};
};

TEST_F(CanyonFanHumTest, TheHumStopsWithTheFan) {
    Task* fan = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "FAN");
    ASSERT_NE(fan, nullptr);
    // The task runs NullTaskFunc, so nothing else installs the fan's release. TaskDelete has to
    // reach it through this pointer to stop the hum.
    fan->destructor = CanyonFanRelease;
    ASSERT_GE(SePlayTimedOnTask(fan, 8, 90, 15), 0);
    const int v = SeFindVoice(fan, 8);
    ASSERT_GE(v, 0);
    // Proves that the voice really was bound to the task beforehand; otherwise the last check
    // would pass without the release doing anything.
    ASSERT_TRUE(SeState->voices[v].flags & kSeTaskBound);
    TaskDelete(fan);
    const int after = SeFindVoice(fan, 8);
    // Two outcomes are accepted: no voice is found any more, or one is still found but has lost
    // its binding. After the deletion the fan pointer serves only as a search key.
    EXPECT_TRUE(after < 0 || !(SeState->voices[after].flags & kSeTaskBound)) << "a voice still reads the deleted fan";
}

} // namespace o_wc_warp_test

// --- The fan's texture lists ---

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "src/core/data_library.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

namespace o_wc_warp_test {

// Loads the data library that holds the texture lists and gives the matrix stack its own storage,
// so the fan's display routines can run alone.
class CanyonFanDrawTest : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        savedList_ = qzCurrentMaterial->texList;
        savedStack_ = qzMatrixStackBlock;
        // The stack is switched to the fixture's storage before it is initialised. TearDown does
        // the same in reverse, so the shared stack is initialised again and not returned to its
        // former depth.
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
    }
    void TearDown() override {
        qzMatrixStackBlock = savedStack_;
        qzMatrixStackInit();
        // The current list may point into the data library, so it is put back before the library
        // is unloaded.
        qzCurrentMaterial->texList = savedList_;
        TaskDeleteAll();
        DataLibraryUnload();
        TextureTest::TearDown();
    }
    qzTexList* savedList_ = nullptr;
    qzMatrix* savedStack_ = nullptr;
    qzMatrix stack_[kQzMatrixStackSlots] = {};
};

// Each look draws its frame with the frame's list and its blades with the
// blades' list (look = trunc(|parameter 1|) & 1).
TEST_F(CanyonFanDrawTest, FrameAndBladesDrawWithTheirLooksOwnLists) {
    struct Row {
        float parameter1;
        const char* frame;
        const char* blade;
    } const rows[] = {
        {0.0f, "texlist_wc_fan_frame0", "texlist_wc_fan_blade0"},
        {1.0f, "texlist_wc_fan_frame1", "texlist_wc_fan_blade1"},
        {-3.5f, "texlist_wc_fan_frame1", "texlist_wc_fan_blade1"},
        {2.9f, "texlist_wc_fan_frame0", "texlist_wc_fan_blade0"},
    };
    Task* fan = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "FAN");
    ASSERT_NE(fan, nullptr);
    fan->entity->rot = {0, 0x1000, 0x200};
    fan->spare1.i = 0x800; // the blades turned
    for (const Row& r : rows) {
        void* frame = DataLibGetSymbol(r.frame);
        void* blade = DataLibGetSymbol(r.blade);
        // A missing symbol must stop the test, because a null expected list would match the null
        // the material is reset to below.
        ASSERT_NE(frame, nullptr) << r.frame;
        ASSERT_NE(blade, nullptr) << r.blade;
        fan->entity->scale = {r.parameter1, 0.0f, 0.0f};
        // Cleared for each row, so a list left by the row before cannot pass as this row's result.
        qzCurrentMaterial->texList = nullptr;
        ASSERT_TRUE(qzMtxPush());
        qzMtxIdentityTop();
        CanyonFanDisplay(fan);
        // Checked between the two draws, since the blades replace the list in the same material.
        EXPECT_EQ(static_cast<void*>(qzCurrentMaterial->texList), frame) << r.parameter1;
        CanyonFanBladeDisplay(fan);
        EXPECT_EQ(static_cast<void*>(qzCurrentMaterial->texList), blade) << r.parameter1;
        qzMtxPop();
    }
}

} // namespace o_wc_warp_test
