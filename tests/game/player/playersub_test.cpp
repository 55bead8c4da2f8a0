// Player sub-effects on a bare player: the head's limits and the remainder
// the first node leaves to the others, look requests that end, the
// after-image's twenty runs, splash sizes, the delayed sound, the flute's
// fades and notes, the flute's vertex alphas by presence, the petting hand
// and the victory pose's start and end.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "src/world/enemy_work.h"
#include "platform/fs/host_path.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/data_library.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace playertest {
namespace {

class PlayerSubTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        std::memset(nodes_, 0, sizeof nodes_);
    }
    void TearDown() override {
        EventHoldMask = 0;
        PlayFrameCount = 0;
        PoseOneView = 0;
        PoseDisplayMode = 0;
        StageOver = 0;
        StageSplashHook = nullptr;
        TwoPlayerMode = 0;
        StageNumber = 0;
        StageState = 0;
        CameraSkipInitOnce = 0;
        CameraDestroy(); // the start pose ends by creating the cameras
        CharacterTest::TearDown();
    }
    static Task* FindNamed(int level, const char* name) {
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->name && std::strcmp(t->name, name) == 0) return t;
        return nullptr;
    }
    static int CountNamed(int level, const char* name) {
        int count = 0;
        Task* head = TaskLevelHeads[level];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->name && std::strcmp(t->name, name) == 0) ++count;
        return count;
    }
    Task* HeadLook() {
        qzObject* nodes[3] = {&nodes_[0], &nodes_[1], &nodes_[2]};
        EXPECT_EQ(CreatePlayerHeadLook(nodes, 0), 1);
        return task_->firstChild;
    }
    qzObject nodes_[3];
};

TEST_F(PlayerSubTest, ALookBehindStopsEachNodeAtItsLimit) {
    for (const int character : {0, 2}) {
        SCOPED_TRACE(character);
        work_->characterId = static_cast<std::int8_t>(character);
        nodes_[0].evalFlags = 0x2;
        Task* look = HeadLook();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(nodes_[0].evalFlags & 0x2u, 0u);
        work_->lookKind = 3;
        work_->lookYaw = 0x8000;
        work_->lookPitch = 0;
        work_->lookFrames = -1;
        for (int i = 0; i < 30; ++i) look->exec(look);
        EXPECT_EQ(nodes_[0].ang[0], -0x2000);
        EXPECT_EQ(nodes_[1].ang[1], character == 2 ? 0xC00 : 0x1B00);
        EXPECT_EQ(nodes_[2].ang[1], 0x200);
        EXPECT_EQ(work_->lookKind, 3);
        TaskDelete(look);
        std::memset(nodes_, 0, sizeof nodes_);
    }
}

TEST_F(PlayerSubTest, TheHeadTurnsIntoATurnByOneStepAFrame) {
    nodes_[0].ang[0] = 0x100; // a base angle the turn adds to
    Task* look = HeadLook();
    move_->wantedRotation.y = 0x3000;
    entity_->rot.y = 0;
    look->exec(look);
    EXPECT_EQ(nodes_[0].ang[0], 0x100 - 0x1000);
    look->exec(look);
    EXPECT_EQ(nodes_[0].ang[0], 0x100 - 0x2000);
    look->exec(look);
    EXPECT_EQ(nodes_[0].ang[0], 0x100 - 0x2000); // held at the limit
}

TEST_F(PlayerSubTest, LookRequestsEndWithTheirFramesOrTheirTarget) {
    Task* look = HeadLook();
    work_->lookKind = 3;
    work_->lookFrames = 0;
    look->exec(look);
    EXPECT_EQ(work_->lookKind, 0);

    Task* target = TaskCreateWithWork(kTaskEntity, 2, nullptr, "target");
    target->entity->pos = {100, 0, 0};
    work_->lookKind = 1;
    work_->lookTarget = target;
    work_->lookFrames = -1;
    for (int i = 0; i < 5; ++i) look->exec(look);
    EXPECT_EQ(work_->lookKind, 1);
    EXPECT_EQ(work_->lookFrames, -1);
    TaskSetDeleted(target);
    look->exec(look);
    EXPECT_EQ(work_->lookKind, 0);

    work_->lookKind = 3;
    work_->lookFrames = 2;
    look->exec(look);
    look->exec(look);
    EXPECT_EQ(work_->lookFrames, 0);
    look->exec(look);
    EXPECT_EQ(work_->lookKind, 0);
}

// A target turned a quarter about X and a quarter about Y, its look point
// 50 along its own z: turned Z, then X, then Y the offset lies along world x,
// level with the target, so the head turns neither up nor down. (Turned Y,
// then X, then Z it would point 50 below, a pitch past the first node's 0x400.)
TEST_F(PlayerSubTest, ALookTargetsOffsetTurnsWithTheTargetZThenXThenY) {
    Task* look = HeadLook();
    entity_->rot = {0, 0, 0}; // facing +x
    qzVector from = entity_->pos;
    if (entity_->colli && entity_->colli->shapeCount > 0)
        CollisionShapeWorldCenter(entity_, &entity_->colli->shapes[0], &from);
    Task* target = TaskCreateWithWork(kTaskEntity, 2, nullptr, "target");
    target->entity->pos = {from.x + 100.0f, from.y, from.z}; // straight ahead
    target->entity->rot = {0x4000, 0x4000, 0};
    work_->lookKind = 1;
    work_->lookTarget = target;
    work_->lookOffset = {0.0f, 0.0f, 50.0f};
    work_->lookFrames = -1;
    for (int i = 0; i < 4; ++i) look->exec(look);
    EXPECT_EQ(nodes_[0].ang[0], 0); // the point lies ahead
    EXPECT_EQ(nodes_[0].ang[2], 0); // and level
    EXPECT_EQ(nodes_[1].ang[2], 0);
    TaskDelete(target);
}

TEST_F(PlayerSubTest, AnAfterImageEndsOnItsTwentiethRun) {
    static qzObject tree{};
    CreatePlayerAfterImage(&tree, nullptr, nullptr, 0.0f, 0);
    Task* image = FindNamed(1, "ExecutePlayerDrawMotionWithAlphaReducing");
    ASSERT_NE(image, nullptr);
    const TaskFunc exec = image->exec;
    for (int i = 1; i < 20; ++i) {
        image->exec(image);
        ASSERT_EQ(image->exec, exec) << i;
    }
    image->exec(image);
    EXPECT_EQ(image->exec, TaskDelete);
}

struct SplashCall {
    int calls;
    float size, strength;
};
SplashCall g_splash;
void RecordSplash(const qzVector*, int, float size, float strength) {
    ++g_splash.calls;
    g_splash.size = size;
    g_splash.strength = strength;
}

TEST_F(PlayerSubTest, SplashSizeByHeightAboveTheFloorAndCharacter) {
    StageSplashHook = RecordSplash;
    struct Row {
        int character;
        float height;
        float speed;
        int calls;
        float size;
    };
    const Row rows[] = {
        {0, 8.0f, 2.0f, 1, 0.0f}, {0, 8.1f, 2.0f, 1, 1.0f}, {6, 50.0f, 2.0f, 1, 3.0f}, {2, 50.0f, 2.0f, 1, 0.8f},
        {3, 50.0f, 2.0f, 1, 2.0f}, {9, 50.0f, 2.0f, 1, 50.0f}, {0, 50.0f, 1.0f, 0, 0.0f}, // too slow
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character * 100 + r.height);
        g_splash = {};
        work_->characterId = static_cast<std::int8_t>(r.character);
        entity_->pos = {0, r.height, 0};
        work_->footProbe.floorHeight = 0.0f;
        work_->speed = {r.speed, 0, 0};
        move_->velocity = {0, 0, 4};
        const qzVector at = {0, 0, 0};
        PlayerWaterSplash(0, &at);
        EXPECT_EQ(g_splash.calls, r.calls);
        if (r.calls) {
            EXPECT_FLOAT_EQ(g_splash.size, r.size);
            EXPECT_FLOAT_EQ(g_splash.strength, 2.0f);
        }
    }
}

TEST_F(PlayerSubTest, ADelayedSoundTaskEndsAfterItsDelay) {
    CreatePSubCallSEWithWait(0x2005, 3);
    Task* sound = TaskLevelHeads[3];
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->name, "PSubCallSEWithWait");
    sound->exec(sound);
    sound->exec(sound);
    EXPECT_NE(sound->exec, TaskDelete);
    sound->exec(sound);
    EXPECT_EQ(sound->exec, TaskDelete);
}

TEST_F(PlayerSubTest, TheFluteFadesAtBothEndsAndPlaysNotesBetween) {
    CreatePsExecuteFlute(0);
    Task* flute = TaskLevelHeads[4];
    ASSERT_NE(flute, nullptr);
    auto* w = static_cast<FluteWork*>(flute->work2);
    static qzMotion motion{};
    motion.frameCount = 30;
    w->motion = &motion;
    work_->motion.currentEntry = 82;
    struct Row {
        float frame, presence;
    };
    const Row rows[] = {{0.0f, 0.0f}, {2.5f, 0.5f}, {4.9f, 0.98f}, {5.0f, 1.0f}, {24.0f, 1.0f}, {24.5f, 0.9f},
                        {29.0f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        work_->motion.frame = r.frame;
        flute->exec(flute);
        EXPECT_NEAR(w->presence, r.presence, 1e-5f);
        EXPECT_EQ(w->playing, 1);
    }
    // Notes: one on the first full-presence run, then every 1 to 18 runs.
    const int before = CountNamed(4, "psExecuteNote");
    EXPECT_GE(before, 1);
    work_->motion.frame = 10.0f;
    for (int i = 0; i < 18; ++i) flute->exec(flute);
    EXPECT_GT(CountNamed(4, "psExecuteNote"), before);
    work_->motion.currentEntry = 83;
    work_->motion.requestedEntry = 0;
    flute->exec(flute);
    EXPECT_EQ(flute->exec, TaskDelete);
}

// The notes start at the flute's tip: where its root node is drawn, in the
// world. Player 1 stands at (3, 4, 5) facing 0, so the flute is turned half
// a turn about y; the view moves everything by (10, 20, 30), which the
// inverse view takes off again.
TEST_F(PlayerSubTest, TheFluteTipIsWhereItsRootNodeIsDrawn) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    qzMtxTranslate(qzMatrixStack.top, 10.0f, 20.0f, 30.0f);
    CreatePsExecuteFlute(0);
    Task* flute = TaskLevelHeads[4];
    ASSERT_NE(flute, nullptr);
    auto* w = static_cast<FluteWork*>(flute->work2);
    static qzObject root{};
    root.scl[0] = root.scl[1] = root.scl[2] = 1.0f;
    static qzMotion motion{};
    motion.frameCount = 30;
    w->object = &root;
    w->motion = &motion;
    w->playing = 1;
    entity_->pos = {3.0f, 4.0f, 5.0f};
    entity_->rot = {0, 0, 0};
    entity_->scale = {1.0f, 1.0f, 1.0f};
    flute->display(flute);
    EXPECT_NEAR(w->tip[0], 3.0f, 1e-4f);
    EXPECT_NEAR(w->tip[1], 4.0f, 1e-4f);
    EXPECT_NEAR(w->tip[2], 5.0f, 1e-4f);
    EXPECT_NEAR(w->axis[0], -1.0f, 1e-4f);
    EXPECT_NEAR(w->axis[1], 0.0f, 1e-4f);
    EXPECT_NEAR(w->axis[2], 0.0f, 1e-4f);
    TaskDelete(flute);
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

TEST_F(PlayerSubTest, ThePettingHandFollowsTheHandWhilePetting) {
    entity_->action = 43;
    work_->nodePoints[0] = {1, 2, 3};
    CreateVobinadeExec(0);
    Task* hand = TaskLevelHeads[2];
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->entity->colli, nullptr);
    EXPECT_EQ(hand->entity->colli->type, 6);
    hand->exec(hand);
    EXPECT_FLOAT_EQ(hand->entity->pos.z, 3.0f);
    EXPECT_EQ(hand->entity->counter, 1);
    entity_->action = 0;
    hand->exec(hand);
    EXPECT_EQ(hand->exec, TaskDelete);
}

TEST_F(PlayerSubTest, AVictoryPoseHoldsThePlayerUntilItsActionEnds) {
    StageOver = 1;
    CreatePoseEffectMan(0, 119);
    EXPECT_EQ(CountNamed(0, "PoseEffectMan"), 0);
    EXPECT_NE(entity_->action, 54);
    StageOver = 0;

    CreatePoseEffectMan(0, 119);
    ASSERT_EQ(CountNamed(0, "PoseEffectMan"), 1);
    EXPECT_EQ(entity_->action, 54);
    EXPECT_EQ(work_->motion.requestedEntry, 119);
    EXPECT_EQ(EventHoldMask, 1);
    EXPECT_EQ(PoseOneView, 1);
    Task* pose = FindNamed(0, "PoseEffectMan");
    PlayFrameCount = 100;
    pose->exec(pose);
    EXPECT_NE(pose->exec, TaskDelete);
    entity_->action = 0;
    pose->exec(pose);
    EXPECT_EQ(pose->exec, TaskDelete);
    EXPECT_EQ(EventHoldMask, 0);
    EXPECT_EQ(PoseOneView, 0);
    EXPECT_EQ(entity_->command, 15);
}

// A victory pose that brings its camera in stops a running quake's shake
// first; the fox on foot, who has no pose camera, leaves the shake alone.
TEST_F(PlayerSubTest, AVictoryPoseWithACameraStopsTheShake) {
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    PlayerSubAssetsLoad();
    CameraCreate(1);
    const qzVector quake = {0.5f, -0.3f, 0.2f};
    for (const int character : {2, 0}) {
        SCOPED_TRACE(character);
        work_->characterId = static_cast<std::int8_t>(character);
        work_->physicsKind = static_cast<std::int8_t>(character);
        CameraShakeStart(0, 1, -1, 2.0f);
        CameraShakeOffsetSet(0, &quake);
        CreatePoseEffectMan(0, 119);
        Task* pose = FindNamed(0, "PoseEffectMan");
        ASSERT_NE(pose, nullptr);
        const qzVector offset = CameraShakeOffsetGet(0);
        const bool stopped = character == 0;
        EXPECT_FLOAT_EQ(offset.x, stopped ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ(offset.y, stopped ? 0.0f : -0.3f);
        EXPECT_FLOAT_EQ(offset.z, stopped ? 0.0f : 0.2f);
        EXPECT_EQ(CameraWorks[0].shakeMode, stopped ? 0 : 1);
        TaskDelete(pose);
    }
    DataLibraryUnload();
    PlayerSubAssetsLoad();
    platform::fs::SetBaseDirectory(savedBase);
}

TEST_F(PlayerSubTest, EachStartPoseTurnLastsItsFrames) {
    for (const int firstKind : {0, 8}) {
        SCOPED_TRACE(firstKind);
        TwoPlayerMode = 1;
        StageNumber = 1;
        StageState = 16;
        work_->physicsKind = static_cast<std::int8_t>(firstKind);
        Task* second = MakeCharacter(1, 1, 1);
        ASSERT_NE(second, nullptr);
        // Invulnerability left from play does not carry into the pose.
        entity_->counter = 120;
        second->entity->counter = 1;
        CreatePoseEffect2PStartMan();
        Task* pose = FindNamed(0, "PoseEffect2PStartMan");
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(entity_->action, 54);
        EXPECT_EQ(second->entity->action, 54);
        EXPECT_EQ(entity_->counter, 0);
        EXPECT_EQ(second->entity->counter, 0);
        EXPECT_EQ(work_->motion.requestedEntry, 120);
        EXPECT_EQ(WorkOf(second)->motion.requestedEntry, 184);
        EXPECT_EQ(EventHoldMask, 1);
        // Outside stage state 16 the turns wait.
        StageState = 15;
        pose->exec(pose);
        EXPECT_EQ(StartPoseState, -1);
        StageState = 16;
        pose->exec(pose); // the first player's turn begins
        EXPECT_EQ(StartPoseState, 0);
        EXPECT_EQ(StartPoseCountdown, firstKind == 8 ? 303 : 243);
        const int firstTurn = firstKind == 8 ? 182 : 122;
        int runs = 0;
        while (EventHoldMask != 2 && runs < 400) {
            pose->exec(pose);
            ++runs;
        }
        EXPECT_EQ(runs, firstTurn);
        EXPECT_EQ(WorkOf(second)->motion.requestedEntry, 183);
        runs = 0;
        while (pose->exec != TaskDelete && runs < 400) {
            pose->exec(pose);
            ++runs;
        }
        EXPECT_EQ(runs, 122);
        EXPECT_EQ(EventHoldMask, 0);
        EXPECT_EQ(PoseOneView, 0);
        EXPECT_EQ(entity_->command, 15);
        EXPECT_EQ(second->entity->command, 15);
        TaskDelete(pose);
        TaskDelete(second);
        entity_->command = 0;
    }
    TwoPlayerMode = 0;
    StageState = 0;
}

// A stage left in the middle of the start pose lets go of the hold on play.
TEST_F(PlayerSubTest, AStartPoseDeletedMidwayLetsGoOfThePlay) {
    TwoPlayerMode = 1;
    StageNumber = 1;
    StageState = 16;
    Task* second = MakeCharacter(1, 1, 1);
    ASSERT_NE(second, nullptr);
    CreatePoseEffect2PStartMan();
    Task* pose = FindNamed(0, "PoseEffect2PStartMan");
    ASSERT_NE(pose, nullptr);
    for (int i = 0; i < 130; ++i) pose->exec(pose); // into the second player's turn
    ASSERT_EQ(EventHoldMask, 2);
    ASSERT_EQ(PoseOneView, 1);
    TaskDelete(pose);
    EXPECT_EQ(EventHoldMask, 0);
    EXPECT_EQ(PoseOneView, 0);
    TaskDelete(second);
    TwoPlayerMode = 0;
    StageState = 0;
}

TEST(EnemyTagTest, ClearingZeroesEveryCounterAndTheMask) {
    EnemyTagCounters[0] = 3;
    EnemyTagCounters[255] = 9;
    EnemyTagMask = 0xFFFF;
    EnemyTagCountsClear();
    for (const std::uint8_t c : EnemyTagCounters) EXPECT_EQ(c, 0);
    EXPECT_EQ(EnemyTagMask, 0);
}

} // namespace
} // namespace playertest

namespace {

std::uint32_t FloatBits(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// A vertex list of the three chunk kinds: four position-normal-colour
// records, two position-colour records and one record without a colour;
// each colour's low bytes name the vertex (times `tint`) so a changed colour
// shows.
demodata::ChunkModelWords FluteWords(const std::uint32_t alphas[6], std::uint32_t tint) {
    demodata::ChunkModelWords m;
    m.vertices = {42u | (1u + 4u * 7u) << 16, 0u | 4u << 16};
    for (std::uint32_t i = 0; i < 4; ++i) {
        for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f}) m.vertices.push_back(FloatBits(f));
        m.vertices.push_back(alphas[i] << 24 | (0x102030u * (i + 1) * tint & 0xFFFFFFu));
    }
    m.vertices.insert(m.vertices.end(), {35u | (1u + 2u * 4u) << 16, 4u | 2u << 16});
    for (std::uint32_t i = 4; i < 6; ++i) {
        for (float f : {4.0f, 5.0f, 6.0f}) m.vertices.push_back(FloatBits(f));
        m.vertices.push_back(alphas[i] << 24 | (0x102030u * (i + 1) * tint & 0xFFFFFFu));
    }
    m.vertices.insert(m.vertices.end(), {41u | (1u + 6u) << 16, 6u | 1u << 16});
    for (float f : {7.0f, 8.0f, 9.0f, 0.0f, 1.0f, 0.0f}) m.vertices.push_back(FloatBits(f));
    m.vertices.push_back(255u);
    m.polygons = {255u};
    return m;
}

// Where each colour word sits in FluteWords' list.
constexpr std::size_t kColourAt[6] = {2 + 6, 2 + 7 + 6, 2 + 14 + 6, 2 + 21 + 6, 30 + 2 + 3, 30 + 2 + 4 + 3};

class FluteAlphaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::LowArenaInit()); }
    // The flute's root node over a model of these alphas. Models whose words
    // differ only in their alphas are taken for one model (a library loaded
    // again holds the same alphas), so each test tints its colours its own way.
    void Make(const std::uint32_t alphas[6], std::uint32_t tint) {
        words_ = FluteWords(alphas, tint);
        model_ = std::make_unique<chunktest::LowChunkModel>(words_);
        node_ = {};
        node_.model = model_->get();
    }
    std::uint32_t Word(std::size_t at) const { return model_->get()->vlist.get()[at]; }
    demodata::ChunkModelWords words_;
    std::unique_ptr<chunktest::LowChunkModel> model_;
    qzObject node_{};
};

// Odd alphas become A | 1 and even ones A / 2 with bit 0 cleared, A being
// the presence as a byte (truncated, at most 255, at least 0). The rows run
// in order on one model: an even alpha the rewrite has made 0 still comes
// back on later frames, while an alpha that was 0 as loaded stays 0.
TEST_F(FluteAlphaTest, AlphasFollowThePresenceByTheirParity) {
    //                                 odd   even  zero  odd   even  odd
    const std::uint32_t loaded[6] = {0xFF, 0x80, 0x00, 0x01, 0x02, 0x7F};
    Make(loaded, 1);
    struct Row {
        float presence;
        std::uint32_t odd, even;
    };
    const Row rows[] = {
        {1.0f, 255, 126},           // A 255
        {0.5f, 127, 62},            // A 127 (127.5 truncated)
        {0.0f, 1, 0},               // A 0: the even alphas drop to 0
        {1.0f, 255, 126},           // ... and come back
        {4.01f / 255.0f, 5, 2},     // A 4: the lowest A with a visible even alpha
        {3.99f / 255.0f, 3, 0},     // A 3
        {8.01f / 255.0f, 9, 4},     // A 8
        {7.99f / 255.0f, 7, 2},     // A 7: 3 with bit 0 cleared
        {254.01f / 255.0f, 255, 126},
        {1.5f, 255, 126},           // above 1: A stays 255
        {-0.2f, 1, 0},              // below 0: A is 0, not a wrapped byte
        {0.25f, 63, 30},            // A 63 (63.75 truncated)
    };
    constexpr bool kOdd[6] = {true, false, false, true, false, true};
    for (const Row& r : rows) {
        FluteVertexAlphaSet(&node_, r.presence);
        for (int i = 0; i < 6; ++i) {
            const std::uint32_t word = Word(kColourAt[i]);
            const std::uint32_t expected = i == 2 ? 0 : kOdd[i] ? r.odd : r.even;
            EXPECT_EQ(word >> 24, expected) << r.presence << " vertex " << i;
            EXPECT_EQ(word & 0xFFFFFFu, 0x102030u * static_cast<std::uint32_t>(i + 1)) << r.presence;
        }
    }
    // Only the colours' alpha bytes were written.
    for (std::size_t at = 0; at < words_.vertices.size(); ++at) {
        if (std::find(std::begin(kColourAt), std::end(kColourAt), at) != std::end(kColourAt)) continue;
        EXPECT_EQ(Word(at), words_.vertices[at]) << at;
    }
}

// Another model put where a flute was is read anew, not with the old one's
// colour words.
TEST_F(FluteAlphaTest, AModelInTheSamePlaceWithOtherWordsIsReadAnew) {
    const std::uint32_t first[6] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    Make(first, 2);
    FluteVertexAlphaSet(&node_, 0.0f);  // every alpha 0
    std::uint32_t* list = model_->get()->vlist.get();
    list[2] = FloatBits(-1.0f);  // a different position, all alphas 0 now
    FluteVertexAlphaSet(&node_, 1.0f);
    for (std::size_t at : kColourAt) EXPECT_EQ(Word(at) >> 24, 0u) << at;
}

// A list whose coloured chunk claims more records than its size holds, or a
// node without a model, is left alone.
TEST_F(FluteAlphaTest, ADamagedListIsLeftAlone) {
    const std::uint32_t alphas[6] = {0xFF, 0x80, 0x00, 0x01, 0x02, 0x7F};
    Make(alphas, 3);
    std::uint32_t* list = model_->get()->vlist.get();
    list[1] = 0u | 5u << 16;  // five records in a chunk of four
    FluteVertexAlphaSet(&node_, 0.5f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(kColourAt[i]) >> 24, alphas[i]) << i;
    qzObject empty{};
    FluteVertexAlphaSet(&empty, 0.5f);
    FluteVertexAlphaSet(nullptr, 0.5f);
}

} // namespace
