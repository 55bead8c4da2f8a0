// The speed characters' loaders and task on the demo data: what a loader
// creates, the two-player alternates and upgrade words, missing files and
// allocations, the frozen frame and the destructor.
#include "src/figure/vexon/vexon.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/effect/model_deformer.h"
#include "src/figure/characters.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace playertest {
namespace {

class VexonLoadTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        TimeStopMask = 0;
        StageState = 0;
    }
    void TearDown() override {
        TimeStopMask = 0;
        StageState = 0;
        PlayerTest::TearDown();
    }
    void WriteDemoSet() { ASSERT_TRUE(demodata::WritePlayerArchives(dir_.path() + "/resource/gd_PC/")); }
    static VexonWork* Vexon(int n) { return reinterpret_cast<VexonWork*>(PlayerWorks[n]); }
};

TEST_F(VexonLoadTest, TheLeadHeroComesWithItsModelsMotionsAndSlots) {
    WriteDemoSet();
    ProgressBlock[1] = 1;
    VexonLoad(0);
    Task* task = PlayerTasks[0];
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "VexonTheSprinter");
    EXPECT_EQ(task->exec, VexonTheSprinter);
    EXPECT_EQ(task->destructor, VexonDestroy);
    EXPECT_EQ(task->display, VexonDisplay);
    EXPECT_EQ(task->displayOverFade, VexonDisplayEffects);
    EXPECT_EQ(task->displayShadow, VexonDrawShadowTexture);
    VexonWork* w = Vexon(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->head.characterId, 0);
    EXPECT_EQ(w->head.physicsKind, 0);
    EXPECT_EQ(w->head.upgradeBits, 0x2u);
    EXPECT_EQ(w->head.motion.table, VexonMotionTable.data());
    EXPECT_NE(w->modelArchive, nullptr);
    EXPECT_NE(w->motionArchive, nullptr);
    EXPECT_NE(w->texList, nullptr);
    EXPECT_NE(PlayerModelTable[0].object, nullptr);
    EXPECT_NE(PlayerMotionTable[demodata::kFigureMotionRun].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[demodata::kFigureMotionRun].motion->frameCount, 21);
    // The spin charge, ball, homing and grind rows play motions of their own.
    for (const int row : {demodata::kFigureMotionSpinCharge, demodata::kFigureMotionBall,
                          demodata::kFigureMotionHoming, demodata::kFigureMotionGrind,
                          demodata::kFigureMotionGrindBack}) {
        EXPECT_EQ(VexonMotionTable[row].motionId, row);
        ASSERT_NE(PlayerMotionTable[row].motion, nullptr) << row;
        EXPECT_NE(PlayerMotionTable[row].motion, PlayerMotionTable[demodata::kFigureMotionStand].motion) << row;
    }
    // The deformer copies the first child of slot 21's node.
    ASSERT_NE(w->deformer, nullptr);
    EXPECT_EQ(w->deformer->mode, 18);
    EXPECT_EQ(w->deformer->amplitude, 0.4f);
    EXPECT_EQ(w->deformer->phaseStep, 1024);
    // The motion control was started: mode 0 became the first switch.
    EXPECT_EQ(w->head.motion.mode, 1);
    EXPECT_NE(w->head.motion.blendPose, nullptr);
}

TEST_F(VexonLoadTest, TheQuotedRowsOfTheLeadHerosTable) {
    struct Row {
        int row;
        PlayerMotionEntry e;
    };
    const Row rows[] = {{0, {0, 0, 3, 0, 0.0625f, 0.1f}},
                        {3, {3, 0, 4, 0, 0.25f, 1.0f}},
                        {6, {6, 0, 11, 6, 0.25f, 3.4f}},
                        {14, {14, 0, 4, 15, 0.125f, 0.3f}},
                        {18, {18, 0, 9, 0, 0.25f, 0.3f}}};
    for (const Row& r : rows) {
        const PlayerMotionEntry& e = VexonMotionTable[r.row];
        EXPECT_EQ(e.motionId, r.e.motionId) << r.row;
        EXPECT_EQ(e.modelId, 0) << r.row;
        EXPECT_EQ(e.mode, r.e.mode) << r.row;
        EXPECT_EQ(e.nextEntry, r.e.nextEntry) << r.row;
        EXPECT_EQ(e.blendStep, r.e.blendStep) << r.row;
        EXPECT_EQ(e.frameStep, r.e.frameStep) << r.row;
    }
    EXPECT_EQ(UmbrixMotionTable[0].motionId, 169);
    EXPECT_EQ(YuzMotionTable[6].motionId, 204);
    for (const auto& e : UmbrixMotionTable) EXPECT_EQ(e.modelId, 65);
    for (const auto& e : YuzMotionTable) EXPECT_EQ(e.modelId, 395);
    for (const auto& e : MetalvMotionTable) EXPECT_EQ(e.modelId, 418);
}

// The ground attack waits for its motion's end (91, the slide 96) and the
// recovery and the hop for theirs before the stand comes back (94, 95): on
// the demo set each row ends within a second. A row that loops never ends,
// and the character stays in the attack for good.
TEST_F(VexonLoadTest, TheGroundAttacksRowsEndOnTheDemoSet) {
    WriteDemoSet();
    VexonLoad(0);
    ASSERT_NE(PlayerWorks[0], nullptr);
    PlayerMotionRecord& m = PlayerWorks[0]->motion;
    for (const int row : {91, 94, 95, 96}) {
        SCOPED_TRACE(row);
        m.requestedEntry = static_cast<std::int16_t>(row);
        int frames = 0;
        bool ended = false;
        while (frames < 60 && !ended) {
            PlayerMotionControl(&m);
            ended = (m.flags & 0x1) != 0;
            ++frames;
        }
        EXPECT_TRUE(ended);
        EXPECT_GT(frames, 10);  // played, not skipped
        m.requestedEntry = 0;
        for (int frame = 0; frame < 8; ++frame) PlayerMotionControl(&m);
    }
}

// Set down (action 20, row 53) or thrown from a run (action 26, row 50),
// the carried object leaves on the row's first frames, and once the row has
// played the character stands again, the lead hero and the rival alike on
// the demo set. A row that loops never ends: the character stayed in the
// throw for good, with nothing in its hands.
TEST_F(VexonLoadTest, AThrowOrAPutDownEndsInTheStandOnTheDemoSet) {
    WriteDemoSet();
    ASSERT_TRUE(demodata::WriteSpeedRivalAndHunterArchives(dir_.path() + "/resource/gd_PC/"));
    struct Case {
        const char* what;
        void (*load)(int);
        int action, row;
        bool thrown;
    };
    const Case cases[] = {
        {"the lead hero sets it down", VexonLoad, 20, 53, false},
        {"the lead hero throws it", VexonLoad, 26, 50, true},
        {"the rival sets it down", UmbrixLoad, 20, 53, false},
        {"the rival throws it", UmbrixLoad, 26, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.load(0);
        Task* task = PlayerTasks[0];
        ASSERT_NE(task, nullptr);
        PlayerWork* w = PlayerWorks[0];
        EntityData* e = task->entity;
        auto* move = static_cast<PlayerMoveWork*>(task->work2);
        // Standing on open ground, settled in the stand.
        e->flags = kEntityOnGround;
        w->groundCos = 1.0f;
        w->groundNormal = {0.0f, 1.0f, 0.0f};
        w->footProbe.aboveHeight = 1000000.0f;
        w->footProbe.floorHeight = 0.0f;
        for (int frame = 0; frame < 30; ++frame) PlayerMotionControl(&w->motion);
        Task* object = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "carried");
        ASSERT_NE(object, nullptr);
        object->entity->mode = 10;
        object->entity->flags = 0x8000;
        object->entity->pos = {3.0f, 2.0f, 0.0f};
        w->carriedTask = object;
        e->flags |= kEntityCarrying;
        if (c.action == 20) PlayerEnterAction20(e, move, w);
        else PlayerEnterAction26(e, w);
        ASSERT_EQ(e->action, c.action);
        ASSERT_EQ(w->motion.requestedEntry, c.row);
        int letGo = -1, stood = -1;
        for (int frame = 0; frame < 240 && stood < 0; ++frame) {
            VexonActionControl(e, move, w);
            PlayerMotionControl(&w->motion);
            if (letGo < 0 && !w->carriedTask) letGo = frame;
            if (e->action != c.action) stood = frame;
        }
        // The row blends in over four frames (step 0.25) and then plays the
        // demo set's 31-frame stand once, one frame a frame. The put-down
        // lets go on its first look at row 53 (the machine's second frame,
        // the blend at 0.25); the throw once the row's frame passes 3 (four
        // blend frames and four played: the ninth); the stand comes when the
        // row reaches its last frame 30 (4 + 30 frames).
        ASSERT_GE(letGo, 0) << "the object left the hands";
        EXPECT_EQ(letGo, c.thrown ? 8 : 1);
        EXPECT_EQ(object->entity->flags & 0x8000, 0);
        EXPECT_EQ(e->flags & kEntityCarrying, 0);
        const qzVector v = static_cast<PlayerMoveWork*>(object->work2)->velocity;
        EXPECT_EQ(v.x != 0.0f || v.y != 0.0f || v.z != 0.0f, c.thrown) << "a throw gives it speed";
        ASSERT_GE(stood, 0) << "the throw ended";
        EXPECT_EQ(stood, 34) << "after the row played";
        EXPECT_EQ(e->action, 0);
        TaskDelete(object);
        TaskDelete(task);
    }
}

TEST_F(VexonLoadTest, AlternatesAndUpgradeWordsByPlayAndStage) {
    struct Case {
        int loader;  // 0 VexonLoad, 1 UmbrixLoad
        int player;
        std::uint8_t twoPlayer, alternate, demo;
        std::int16_t stage;
        int kind;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 0, 10, 8, 0u},        {1, 1, 1, 1, 0, 10, 12, 0u},     {0, 0, 1, 0, 0, 10, 0, 1u},
        {1, 0, 1, 0, 0, 10, 1, 0x10000u},  {0, 0, 1, 1, 1, 10, 8, 1u},      {1, 0, 0, 0, 1, 10, 1, 0x10000u},
        {0, 1, 0, 0, 0, 19, 0, 0u},        {0, 0, 0, 0, 0, 19, 0, 0x3Fu},   {1, 1, 0, 0, 0, 42, 1, 0u},
        {0, 1, 0, 1, 0, 10, 0, 0x3Fu},
    };
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        DemoMode = c.demo;
        StageNumber = c.stage;
        std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
        PlayerAlternate[c.player] = c.alternate;
        DebugAllUpgrades = 1;
        ProgressBlock[16] = 1;
        (c.loader == 0 ? VexonLoad : UmbrixLoad)(c.player);
        ASSERT_NE(PlayerTasks[c.player], nullptr);
        EXPECT_EQ(PlayerWorks[c.player]->physicsKind, c.kind) << c.loader << "/" << c.player << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->upgradeBits, c.bits) << c.loader << "/" << c.player << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->costume, 0);
        TaskDelete(PlayerTasks[c.player]);
    }
}

// In two-player games the runners' alternate looks load archives of their
// own: on the demo set each brings its figure at its skeleton slot (395,
// 418), its texture list and the motions its table plays (the first's stand
// 0 and run 204, the second's 0), so that a battle with them shows them.
TEST_F(VexonLoadTest, TheAlternateLooksComeWithTheirModelsAndMotionsOnTheDemoSet) {
    WriteDemoSet();
    TwoPlayerMode = 1;
    const struct {
        int loader; // 0 VexonLoad, 1 UmbrixLoad
        int kind, skeleton;
        std::int16_t motions[2];
    } cases[] = {{0, 8, 395, {0, 204}}, {1, 12, 418, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
        PlayerAlternate[1] = 1;
        (c.loader == 0 ? VexonLoad : UmbrixLoad)(1);
        ASSERT_NE(PlayerTasks[1], nullptr);
        VexonWork* w = Vexon(1);
        EXPECT_EQ(w->head.physicsKind, c.kind);
        EXPECT_NE(w->modelArchive, nullptr);
        EXPECT_NE(w->motionArchive, nullptr);
        EXPECT_NE(w->texList, nullptr);
        EXPECT_NE(PlayerModelTable[c.skeleton].object, nullptr);
        for (const std::int16_t m : c.motions) EXPECT_NE(PlayerMotionTable[m].motion, nullptr) << m;
        TaskDelete(PlayerTasks[1]);
    }
}

TEST_F(VexonLoadTest, WithoutItsArchivesTheCharacterStillLoadsAndNeverReadsAnotherArchivesSlots) {
    // Another archive holds slots 3-5 and 21; the lead hero's own is missing.
    Put("OTHERMDL.PRS", demodata::PrsCompress(demodata::PlayerModelArchive(
                            {{3, demodata::kFigureTorso}, {4, 2}, {5, 3}, {21, demodata::kFigureHips}})));
    void* other = LoadPlayerModelFile("OTHERMDL.PRS");
    ASSERT_NE(other, nullptr);
    VexonLoad(0);
    ASSERT_NE(PlayerTasks[0], nullptr);
    VexonWork* w = Vexon(0);
    EXPECT_EQ(w->modelArchive, nullptr);
    EXPECT_EQ(w->motionArchive, nullptr);
    EXPECT_EQ(w->texList, nullptr);
    EXPECT_EQ(w->deformer, nullptr);
    // Its frames run and its release accepts the empty fields.
    VexonTheSprinter(PlayerTasks[0]);
    TaskDelete(PlayerTasks[0]);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    EXPECT_NE(PlayerModelTable[21].object, nullptr);
    ReleasePlayerModelFile(other);
}


TEST_F(VexonLoadTest, AFailedAllocationLeavesNoHalfCharacter) {
    // The task, entity data, third work, move work, work, land work and
    // target list are the first seven blocks.
    for (int allowed = 0; allowed < 7; ++allowed) {
        FailAllocationsAfter(allowed);
        VexonLoad(0);
        AllocatorInstall();
        EXPECT_EQ(PlayerTasks[0], nullptr) << allowed;
        EXPECT_EQ(PlayerWorks[0], nullptr) << allowed;
        EXPECT_EQ(TaskLevelHeads[1], nullptr) << allowed;
    }
    // With those seven the character exists, whatever fails after them.
    FailAllocationsAfter(7);
    VexonLoad(0);
    AllocatorInstall();
    EXPECT_NE(PlayerTasks[0], nullptr);
}

TEST_F(VexonLoadTest, AFrozenPlayerKeepsItsMotionButEndsItsFrame) {
    WriteDemoSet();
    VexonLoad(0);
    Task* task = PlayerTasks[0];
    PlayerWork* head = PlayerWorks[0];
    head->noControlTimer = 3;
    TimeStopMask = 1;
    VexonTheSprinter(task);
    EXPECT_EQ(head->motion.mode, 1);
    EXPECT_EQ(Vexon(0)->slowPhase, 0u);
    EXPECT_EQ(head->noControlTimer, 2);
    TimeStopMask = 2;  // another player's bit
    VexonTheSprinter(task);
    EXPECT_EQ(head->motion.mode, 2);
    EXPECT_EQ(Vexon(0)->slowPhase, 1024u);
    EXPECT_EQ(Vexon(0)->fastPhase, 8192u);
    EXPECT_EQ(head->noControlTimer, 1);
}

TEST_F(VexonLoadTest, BallAttacksShrinkTheBody) {
    VexonLoad(0);
    Task* task = PlayerTasks[0];
    task->entity->action = 62;
    VexonTheSprinter(task);
    EXPECT_FLOAT_EQ(PlayerWorks[0]->physics.height, 4.0f);
    EXPECT_FLOAT_EQ(PlayerWorks[0]->physics.radius, 1.6f);
    task->entity->action = 0;
    Vexon(0)->spinCounter = 1;
    task->entity->pos = {1, 2, 3};
    VexonTheSprinter(task);
    // Both shapes centre 5.4 above the feet (wherever the frame's move left them).
    ASSERT_NE(task->entity->colli, nullptr);
    EXPECT_FLOAT_EQ(task->entity->colli->shapes[0].centre.y, task->entity->pos.y + 5.4f);
    EXPECT_FLOAT_EQ(task->entity->colli->shapes[1].centre.x, task->entity->pos.x);
    EXPECT_EQ(task->entity->colli->shapes[0].a, 4.0f);
    EXPECT_EQ(PlayerWorks[0]->physics.height, 10.0f);
    EXPECT_EQ(PlayerWorks[0]->physics.centreHeight, 5.4f);
}

// The body's attack and defence levels by the frame's action: the ball
// strikes at 1 and shrugs off blows of 1 (a weak point of defence 0 is hit,
// a boss body of attack 1 no longer hurts), the dashes and attacks strike
// harder, the invincible power-up and the homing upgrade at 3; the spin
// sphere is on only in the two spin attacks.
TEST_F(VexonLoadTest, TheBodyStrikesAndGuardsByItsAction) {
    VexonLoad(0);
    Task* task = PlayerTasks[0];
    EntityData* e = task->entity;
    PlayerWork* head = PlayerWorks[0];
    ASSERT_NE(e->colli, nullptr);
    CollisionShape* shapes = e->colli->shapes;
    const struct {
        int action;
        std::uint16_t flags;
        std::uint16_t powerUp;
        std::uint32_t upgrades;
        int attack, defence;
        bool soft, spin;
    } rows[] = {
        {1, 0, 0, 0, 0, 0, false, false},              // running: nothing
        {6, 0x0100, 0, 0, 0, 0, false, false},         // ball drawn but not striking
        {6, 0x0400, 0, 0, 1, 1, false, false},         // the jump's ball
        {13, 0x0500, 0, 0, 1, 1, false, false},        // homing
        {60, 0x0500, 0, 0, 2, 3, false, false},        // light-speed attack
        {59, 0, 0, 0, 1, 3, false, false},             // light dash
        {69, 0x0400, 0, 0, 2, 1, true, false},         // bounce
        {87, 0, 0, 0, 1, 2, false, false},
        {63, 0, 0, 0, 0, 0, false, true},              // spin attacks
        {68, 0x0400, 0, 0, 1, 1, false, true},
        {1, 0, kPowerInvincible, 0, 3, 3, false, false},
        {69, 0, kPowerInvincible, 0, 3, 3, true, false},
        {1, 0, 0, 1u << 15, 3, 3, false, false},
        {1, 0, 0, 1u << 14, 0, 0, false, false},
    };
    for (const auto& r : rows) {
        e->action = static_cast<std::uint8_t>(r.action);
        e->flags = r.flags;
        head->powerUpFlags = r.powerUp;
        head->upgradeBits = r.upgrades;
        shapes[0].damage = 0xE0 | 0x0F;       // the last frame's levels go
        shapes[0].flags |= kShapeSoft;
        VexonSetBodyLevels(e, head);
        SCOPED_TRACE(r.action);
        EXPECT_EQ(shapes[0].damage & 0x3, r.attack);
        EXPECT_EQ(shapes[0].damage >> 2 & 0x3, r.defence);
        EXPECT_EQ(shapes[0].damage & 0xF0, 0xE0) << "the hurt lists are kept";
        EXPECT_EQ((shapes[0].flags & kShapeSoft) != 0, r.soft);
        EXPECT_EQ((shapes[1].flags & kShapeDisabled) == 0, r.spin);
    }
    // Every frame sets them, a frozen one too.
    head->powerUpFlags = 0;
    head->upgradeBits = 0;
    e->action = 6;
    e->flags = 0x0400;
    shapes[0].damage = 0xE0;
    TimeStopMask = 1;
    VexonTheSprinter(task);
    EXPECT_EQ(shapes[0].damage & 0x0F, 0x05);
}

TEST_F(VexonLoadTest, TheSecondPlayerOfStage40RunsUnderItsOwnGravity) {
    StageNumber = 40;
    VexonLoad(1);
    const qzVector before = GravityDirection;
    StageSecondGravity = {{0.0f, 1.0f, 0.0f}, 0x8000, 0};
    VexonTheSprinter(PlayerTasks[1]);
    EXPECT_EQ(GravityDirection.y, before.y);
    EXPECT_EQ(GravityAngleX, 0);
    StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
}

// The quills bend after a move: the character's own exec advances the
// deformer, and its copy's vertices leave the rest shape. A move of 2 units
// (lead: 0.25 x 2 = 0.5; rival: 0.2 x 2.5 = 0.5) lies between the two
// thresholds: the phase is set to 0x4000 (the top of the swing) and the amplitude
// becomes 0.5, so the bend's angle is atan(0.5 / divisor), far from 0.
TEST_F(VexonLoadTest, TheQuillsBendWhenTheCharacterMoves) {
    WriteDemoSet();
    ASSERT_TRUE(demodata::WriteSpeedRivalAndHunterArchives(dir_.path() + "/resource/gd_PC/"));
    struct Case {
        const char* name;
        void (*load)(int);
        int slot;
        float step;
        int bendStep;
    };
    const Case cases[] = {{"lead hero", VexonLoad, 21, 2.0f, 0x400},
                          {"rival hero", UmbrixLoad, 86, 2.5f, 0x600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.load(0);
        Task* task = PlayerTasks[0];
        ASSERT_NE(task, nullptr);
        VexonWork* w = Vexon(0);
        ModelDeformer* d = w->deformer;
        ASSERT_NE(d, nullptr);
        // The deformed node is the first child of the slot's object; no other
        // node is read as its rest shape.
        ASSERT_EQ(d->source, PlayerModelTable[c.slot].object->child.get());
        EXPECT_EQ(d->target, nullptr);
        const auto* src = static_cast<const qzChunkModel*>(d->source->model.get());
        const auto* cpy = static_cast<const qzChunkModel*>(d->copy->model.get());
        const float* rest = reinterpret_cast<const float*>(src->vlist.get() + 2);
        const float* bent = reinterpret_cast<const float*>(cpy->vlist.get() + 2);
        task->entity->pos = {c.step, 0.0f, 0.0f};
        w->deformerPosition = {0.0f, 0.0f, 0.0f};
        VexonTheSprinter(task);
        // Set to 0x4000, then the bend's own step (0x400 in mode 18, 0x600 in 19).
        EXPECT_EQ(d->phase, 0x4000 + c.bendStep);
        EXPECT_NEAR(d->amplitude, 0.5f, 0.02f);
        float moved = 0.0f;
        for (int i = 0; i < d->vertexCount * 6; i += 6)
            for (int k = 0; k < 3; ++k) moved = std::max(moved, std::fabs(bent[i + k] - rest[i + k]));
        EXPECT_GT(moved, 0.03f);
        TaskDelete(task);
    }
}

// A character held in a pose (motion row 54 or 85; or action 54 unless it is
// frozen) stays out of the collision pass and forgets the last contact: the last-hit
// fields and the per-frame info flags 0-4 are cleared, flags 5 and 6 stay.
// Any other row registers (which resets bits 0-5 with the rest).
TEST_F(VexonLoadTest, AHeldPoseForgetsTheLastContact) {
    WriteDemoSet();
    VexonLoad(0);
    Task* task = PlayerTasks[0];
    VexonWork* w = Vexon(0);
    Task* other = TaskCreateWithWork(kTaskEntity, 2, nullptr, "other");
    ASSERT_NE(other, nullptr);
    CollisionShape s{};
    s.a = 2.0f;
    CollisionInit(other, &s, 1, 1);
    struct Case {
        int row;
        int action;  // 54: held by an event
        bool frozen;
        bool held;
    };
    const Case cases[] = {{54, 54, false, true}, {85, 54, false, true}, {54, 0, true, true},
                          {85, 0, true, true},   {53, 54, false, true}, {53, 0, false, false},
                          {86, 0, true, false},  {86, 54, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " action " << c.action
                                        << (c.frozen ? " frozen" : ""));
        task->entity->action = static_cast<std::uint8_t>(c.action);
        CollisionListsReset();
        CollisionInfo* info = task->entity->colli;
        info->lastOwnShape = 1;
        info->lastOtherShape = 0;
        info->lastOther = other->entity->colli;
        info->flags = static_cast<std::uint16_t>(info->flags | 0x7F);
        w->head.motion.currentEntry = static_cast<std::int16_t>(c.row);
        w->head.motion.requestedEntry = static_cast<std::int16_t>(c.row);
        TimeStopMask = c.frozen ? 1 : 0;
        VexonTheSprinter(task);
        EXPECT_EQ(info->lastOwnShape, -1);
        EXPECT_EQ(info->lastOtherShape, -1);
        EXPECT_EQ(info->lastOther, nullptr);
        EXPECT_EQ(info->flags & 0x1F, 0);
        EXPECT_EQ(info->flags & 0x40, 0x40);
        EXPECT_EQ(info->flags & 0x20, c.held ? 0x20 : 0);
        EXPECT_EQ(CollisionLists.counts[0], c.held ? 0 : 1);
        info->flags = static_cast<std::uint16_t>(info->flags & ~0x7F);
    }
    CollisionListsReset();
    TimeStopMask = 0;
    TaskDelete(other);
}

TEST_F(VexonLoadTest, ReleaseEmptiesTheSlotsAndTheArchiveTables) {
    WriteDemoSet();
    VexonLoad(0);
    ASSERT_NE(PlayerModelTable[0].object, nullptr);
    TaskDelete(PlayerTasks[0]);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    EXPECT_EQ(PlayerModelTable[0].object, nullptr);
    EXPECT_EQ(PlayerMotionTable[demodata::kFigureMotionStand].motion, nullptr);
}

} // namespace
} // namespace playertest
