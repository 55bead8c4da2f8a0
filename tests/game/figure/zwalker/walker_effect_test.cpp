// The walkers' effect tasks over frames: shots and their young frames, bursts
// and clipping, trails, the sight line, the explosion, puffs, dust and jet
// flames, and the special shots (swarm, volley, laser, spark pieces); the
// shooter's own look where the target is no walker.
#include "tests/game/figure/zwalker/walker_fixture.h"

#include "graphics/draw/qz_render_state.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "tools/demodata/textures/walker_data_writer.h"

#include <cmath>
#include <vector>

namespace playertest {
namespace {

// Walks one sibling list depth-first, adding a task before it descends to its children. The list
// may end in null or loop back to its head, and the loop stops on either; a plain null test would
// run for ever on a ring. A null head, such as an empty level or a task without children, adds
// nothing. Matches are gathered first and not acted on here, so a caller may delete tasks without
// upsetting the walk.
void Collect(Task* head, TaskFunc exec, std::vector<Task*>* out) {
    if (!head) return;
    Task* t = head;
    do {
        if (t->exec == exec) out->push_back(t);
        Collect(t->firstChild, exec, out);
        t = t->next;
    } while (t && t != head);
}

// Every live task running `exec`, in every level and under every parent.
std::vector<Task*> Tasks(TaskFunc exec) {
    // The result is a snapshot of raw pointers. Deleting a task leaves its entry dangling, so the
    // tests call this again after a deletion. Order follows the level heads, then the depth-first
    // walk, and tests that use front() or back() lean on that.
    std::vector<Task*> out;
    for (Task* head : TaskLevelHeads) Collect(head, exec, &out);
    return out;
}

// One step of a task as the task system runs it: a task whose exec was set
// to the delete routine goes.
void Step(Task* task) { task->exec(task); }

// The cast is unchecked: T must be the type that the creating function stored in work4, so a
// caller picks it by the exec it searched for.
template <typename T> T* WorkOf4(Task* task) { return static_cast<T*>(task->work4); }

// Base for the effect tests. It puts player 1's walker in a running stage at the origin, with its
// textures on disk, and resets the stage globals that the tests below change.
class WalkerEffectTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        // The base SetUp comes first because dir_ belongs to it, and the textures are written
        // before the walker that uses them is loaded.
        ASSERT_TRUE(demodata::WriteWalkerTextures(dir_.path() + "/resource/gd_PC/"));
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        StageOver = 0;
        StageState = 0;
        TimeStopMask = 0;
        // Range clipping is measured from the player, so a known position makes a distance such as
        // 411 in z exact.
        PlayerEntities[0]->pos = {0.0f, 0.0f, 0.0f};
    }
    // These globals outlive a test. StageNumber is put back because the arena test sets it to 29,
    // which changes the exec a volley shot gets.
    void TearDown() override {
        StageOver = 0;
        TimeStopMask = 0;
        StageNumber = 0;
        WalkerTest::TearDown();
    }
    // Fires from height 10 and finds the new shot by searching, as the create call's result is not
    // used. back() is the last shot in walk order, so it is certain to be the new one only while
    // no other shot is live; callers delete theirs before firing again.
    Task* Bullet(const qzVector& v, Task* parent = nullptr) {
        const qzVector at = {0.0f, 10.0f, 0.0f};
        WalkerBulletCreate(parent, &v, &at);
        const std::vector<Task*> shots = Tasks(WalkerBulletExec);
        return shots.empty() ? nullptr : shots.back();
    }
};

// --- Shots ---

TEST_F(WalkerEffectTest, AShotFacesItsVelocityAndAStraightUpShotTakesAQuarterTurn) {
    struct Case {
        qzVector v;
        std::int32_t pitch, yaw;
    };
    // Angles are in units of 65536 to a turn, so 0x4000 is 90 degrees. Yaw is measured from +z
    // towards +x: a velocity of (4, 0, 0) gives 0x4000. When vz counts as none the sign of vx
    // picks the side, and a vx of 0 falls on the positive one, which is why the vertical shots
    // have yaw 0x4000.
    const Case cases[] = {
        {{0.0f, 0.0f, 4.0f}, 0, 0},
        {{4.0f, 0.0f, 0.0f}, 0, 0x4000},
        {{-4.0f, 0.0f, 0.0f}, 0, -0x4000},
        {{0.0f, 4.0f, 0.0f}, -16384, 0x4000},    // straight up: -pi/2 x 10430.38 = -16384.003
        {{0.0f, -4.0f, 0.0f}, 16384, 0x4000},    // straight down
        {{-1.0f, 0.0f, 0.000001f}, 0, -0x4000},  // |vz| below 0.00001 counts as none
        {{0.0f, 0.0f, -4.0f}, 0, 32768},         // pi x 10430.38 = 32768.007
    };
    for (const Case& c : cases) {
        Task* shot = Bullet(c.v);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->entity->rot.x, c.pitch) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(shot->entity->rot.y, c.yaw) << c.v.x << "," << c.v.y << "," << c.v.z;
        // Removes this round's shot so that the next Bullet call cannot return it.
        TaskDelete(shot);
    }
}

TEST_F(WalkerEffectTest, AShotIsAPlayerShotThatSparesThePlayersForItsFirstTwoUpdates) {
    // A 3-4-5 velocity has length 5, which makes the radius below 5 + 2 = 7 and gives x and z
    // different steps to check.
    Task* shot = Bullet({3.0f, 0.0f, 4.0f});
    ASSERT_NE(shot, nullptr);
    EXPECT_STREQ(shot->name, "WalkerBulletExecutor");
    EntityData* e = shot->entity;
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->mode, 6);
    EXPECT_EQ(e->colli->type, 1);
    EXPECT_FLOAT_EQ(e->colli->radius, 7.0f);  // |v| + 2
    EXPECT_EQ(e->colli->shapes[0].damage, 0xE1);
    EXPECT_EQ(e->colli->flags & 0x40, 0);
    EXPECT_EQ(shot->displayAfterSorted, WalkerBulletDisplay);
    // Bit 0x40000 in the shape's flags is the one that spares players. It is still set after
    // update 2 and gone after update 3, so a new shot cannot strike its own shooter while leaving
    // the muzzle.
    const bool ignoring[] = {true, true, false, false};  // after updates 1 to 4
    for (int i = 0; i < 4; ++i) {
        Step(shot);
        EXPECT_EQ((e->colli->shapes[0].flags & 0x40000u) != 0, ignoring[i]) << "update " << i + 1;
        EXPECT_FLOAT_EQ(e->pos.x, 3.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(e->pos.z, 4.0f * static_cast<float>(i + 1));
    }
    EXPECT_EQ(e->counter, 4);
}

// Reaching land is the land responses' business (enemy_work_test.cpp).
TEST_F(WalkerEffectTest, ATouchedShotBurstsOnTheNextFrame) {
    Task* shot = Bullet({0.0f, 0.0f, 2.0f}, task_);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->parent, task_);
    // Sets by hand the bit that a collision would leave, so no second collider is needed.
    shot->entity->flags |= kEntityHurt;
    // The first update only notes the hit by setting action to 1; the second does the burst and
    // removes the shot, so shot must not be read after it.
    Step(shot);
    EXPECT_EQ(shot->entity->action, 1);
    Step(shot);  // the burst deletes it
    EXPECT_TRUE(Tasks(WalkerBulletExec).empty());
}

TEST_F(WalkerEffectTest, AShotGoesWithoutABurstAtTheStageEndBeforeTheSecondPlayFrameOrOutOfRange) {
    // Cause 0 is the stage end, 1 is a frame counter still at 1, and 2 is a shot 411 from the
    // player. Each round sets one of them and holds the other two at values that let a shot live.
    for (int cause = 0; cause < 3; ++cause) {
        Task* shot = Bullet({0.0f, 0.0f, 2.0f});
        StageFrameCounter = cause == 1 ? 1 : 100;
        StageOver = cause == 0;
        if (cause == 2) shot->entity->pos = {0.0f, 0.0f, 411.0f};  // beyond 410 from the player
        Step(shot);
        // The search goes by exec, so a shot whose exec has become the delete routine no longer
        // counts, although the task still exists until TaskDeleteAll.
        EXPECT_TRUE(Tasks(WalkerBulletExec).empty()) << cause;
        EXPECT_TRUE(Tasks(WalkerExplosionExec).empty()) << cause;
        StageOver = 0;
        StageFrameCounter = 100;
        TaskDeleteAll();  // a clipped shot only has its exec set to the delete routine
        // TaskDeleteAll took the walker as well, so it is loaded again for the next round.
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    }
}

TEST_F(WalkerEffectTest, AShellTrailsFlameAndBurstsIntoTheExplosion) {
    const qzVector v = {0.0f, 0.0f, 3.0f}, at = {0.0f, 10.0f, 0.0f};
    // The argument order differs from WalkerBulletCreate: position first, then velocity. Both are
    // qzVector pointers, so the compiler would not notice a swap.
    WalkerBazookaCreate(task_, &at, &v);
    std::vector<Task*> shells = Tasks(WalkerBazookaExec);
    ASSERT_EQ(shells.size(), 1u);
    Task* shell = shells[0];
    EXPECT_EQ(shell->display, WalkerShellDisplay);
    shell->entity->flags |= kEntityHurt;
    // The first step moves the shell 3 units and notes the hit, the second replaces it with the
    // explosion. The blast at z = 3 rather than 6 shows that the second step adds no movement.
    Step(shell);
    Step(shell);
    EXPECT_TRUE(Tasks(WalkerBazookaExec).empty());
    const std::vector<Task*> blasts = Tasks(WalkerExplosionExec);
    ASSERT_EQ(blasts.size(), 1u);
    const auto* x = WorkOf4<WalkerEffectWork>(blasts[0]);
    EXPECT_EQ(x->firstPicture, 33);
    EXPECT_FLOAT_EQ(x->size, 0.25f);
    EXPECT_FLOAT_EQ(x->position[2], 3.0f);  // it still moved on the frame it was struck
}

TEST_F(WalkerEffectTest, TheExplosionIsDrawnSixteenFrames) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    WalkerExplosionCreate(&at, 0);
    Task* x = Tasks(WalkerExplosionExec).at(0);
    // Fifteen updates leave the exec in place. The sixteenth sets the delete routine and also
    // clears the display hook, so nothing is drawn on that frame; a trail segment, by contrast,
    // keeps its hook on its last update.
    for (int frame = 1; frame <= 15; ++frame) {
        Step(x);
        ASSERT_EQ(x->exec, WalkerExplosionExec) << frame;
    }
    Step(x);  // age 16 passes 15
    EXPECT_EQ(x->exec, TaskDelete);
    EXPECT_EQ(x->displayAfterSorted, nullptr);
}

// Each walker's rounds draw with its own texture list, whoever is player 1.
TEST_F(WalkerEffectTest, ShotsDrawWithTheirShootersOwnTextureList) {
    WalkerWork* fox = Load(KitsoWalkerLoad, 1);
    ASSERT_NE(fox, nullptr);
    ASSERT_NE(fox->texList, nullptr);
    ASSERT_NE(w_->texList, nullptr);
    // The two lists must differ, or the checks below would pass whichever walker's list was used.
    ASSERT_NE(fox->texList, w_->texList);
    qzMaterialState material = {};
    qzMaterialState* saved = qzCurrentMaterial;
    // The display functions write the texture list into the current material, so it is pointed at
    // a local one that can be read back. It must be restored before the test returns, or the
    // global would point at a dead stack object.
    qzCurrentMaterial = &material;
    const qzVector v = {0.0f, 0.0f, 2.0f}, at = {0.0f, 0.0f, 0.0f};
    WalkerBulletCreate(PlayerTasks[1], &v, &at);
    WalkerBazookaCreate(PlayerTasks[1], &at, &v);
    Task* bullet = Tasks(WalkerBulletExec).at(0);
    Task* shell = Tasks(WalkerBazookaExec).at(0);
    WalkerBulletDisplay(bullet);
    EXPECT_EQ(material.texList, fox->texList);
    // Cleared so that the shell's check cannot pass on the value the bullet left behind.
    material.texList = nullptr;
    WalkerShellDisplay(shell);
    EXPECT_EQ(material.texList, fox->texList);
    // A shot of player 1's own goes on with player 1's list.
    WalkerBulletCreate(task_, &v, &at);
    // Two bullets are live by now, one for each player, so the right one is picked by its parent.
    // The material still holds the fox's list from the shell, which makes the change to w_'s list
    // visible.
    for (Task* b : Tasks(WalkerBulletExec))
        if (b->parent == task_) WalkerBulletDisplay(b);
    EXPECT_EQ(material.texList, w_->texList);
    qzCurrentMaterial = saved;
}

// --- Trails and the sight line ---

TEST_F(WalkerEffectTest, TheTrailColoursFallBySixteenFromOpaqueToClear) {
    for (int variant = 0; variant < 2; ++variant) {
        const std::uint32_t rgb = variant ? 0xEFFFFFu : 0xCF9F76u;
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(WalkerTrailColours[variant][i], (0xFFu - 0x10u * i) << 24 | rgb) << variant << "," << i;
        // The last entry breaks the step. Entry 14 has alpha 0xFF - 0xE0 = 0x1F, and another 0x10
        // would leave 0x0F, but entry 15 is fully clear so that the tail ends without an edge.
        EXPECT_EQ(WalkerTrailColours[variant][15], rgb);
    }
}

TEST_F(WalkerEffectTest, ATrailSegmentSpansTheOldAndNewPointAndTakesTheLaserUpgrade) {
    struct Case {
        std::uint32_t bits;
        int variant;
    };
    // Either 0x100 or 0x400000 selects variant 1. The other bits tried, 0x200000 and 0x800080,
    // leave it at 0.
    const Case cases[] = {{0, 0}, {0x100, 1}, {0x400000, 1}, {0x200000, 0}, {0x800080, 0}};
    for (const Case& c : cases) {
        w_->head.upgradeBits = c.bits;
        const qzVector a = {1.0f, 2.0f, 3.0f}, b = {1.0f, 2.0f, 7.0f};
        // The new point is passed first and the old one second. The segment starts at the old
        // point, z = 3, and its length is 7 - 3 = 4; running along +z, it has yaw 0.
        WalkerTrailCreate(&b, &a, 0);
        Task* t = Tasks(WalkerTrailExec).at(0);
        const auto* s = WorkOf4<WalkerTrailSegment>(t);
        EXPECT_EQ(s->variant, c.variant) << std::hex << c.bits;
        EXPECT_FLOAT_EQ(s->length, 4.0f);
        EXPECT_FLOAT_EQ(s->start[2], 3.0f);
        EXPECT_EQ(s->yaw, 0);
        TaskDelete(t);
    }
    // A segment of length 0 still lives its frames.
    const qzVector p = {5.0f, 5.0f, 5.0f};
    // With both points equal there is no direction to normalise, so length 0 has to be handled
    // without ending the segment early.
    WalkerTrailCreate(&p, &p, 0);
    Task* t = Tasks(WalkerTrailExec).at(0);
    EXPECT_FLOAT_EQ(WorkOf4<WalkerTrailSegment>(t)->length, 0.0f);
    for (int frame = 1; frame <= 13; ++frame) {
        Step(t);
        ASSERT_EQ(t->exec, WalkerTrailExec) << frame;
    }
    Step(t);  // age 14: still drawn this frame, then gone
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(t->displayAfterSorted, WalkerTrailDisplay);
}

TEST_F(WalkerEffectTest, TheSightColourDarkensAsTheShotTimerRunsDown) {
    struct Case {
        int t;
        std::uint32_t colour;
    };
    // The pairs sit on both sides of each band edge. A band includes its upper value: 121 still
    // has the brightest colour, 120 already has the next, and the edges at 60, 30 and 15 work the
    // same way.
    const Case cases[] = {{360, 0xFF401010}, {121, 0xFF401010}, {120, 0xFF180818}, {61, 0xFF180818},
                          {60, 0xFF080418},  {31, 0xFF080418},  {30, 0xFF040414}, {16, 0xFF040414},
                          {15, 0xFF020210},  {0, 0xFF020210}};
    for (const Case& c : cases) EXPECT_EQ(WalkerSightColour(c.t), c.colour) << c.t;
}

TEST_F(WalkerEffectTest, TheSightLineFadesByATenthAFrameAndIsDrawnSixFrames) {
    // The starting colour comes from the shooter's lockWindow. At 200 it lies above 120, so the
    // line begins in the brightest band.
    w_->lockWindow = 200;
    const qzVector from = {0.0f, 0.0f, 0.0f}, to = {0.0f, 0.0f, 100.0f};
    WalkerSightLineCreate(task_, &from, &to);
    Task* line = Tasks(WalkerSightLineExec).at(0);
    EXPECT_EQ(line->parent, task_);
    auto* s = WorkOf4<WalkerSightLine>(line);
    EXPECT_EQ(s->colour[0], 0xFF401010u);
    Step(line);
    // 0x40 * 0.9 = 57.6 -> 0x39; 0x10 * 0.9 = 14.4 -> 0x0E.
    EXPECT_EQ(s->colour[0], 0xFF390E0Eu);
    // Both ends of the line fade together. Alpha stays at 0xFF; only the red, green and blue parts
    // shrink, each truncated.
    EXPECT_EQ(s->colour[1], s->colour[0]);
    // Updates 2 to 5 keep the line, and the sixth sets the delete routine.
    for (int frame = 2; frame <= 5; ++frame) {
        Step(line);
        ASSERT_EQ(line->exec, WalkerSightLineExec) << frame;
    }
    Step(line);
    EXPECT_EQ(line->exec, TaskDelete);
}

TEST_F(WalkerEffectTest, TheBlastFadesAsItNearsItsFullSize) {
    struct Case {
        float ratio;
        int alpha;
    };
    // (0.82 - ratio) x 207 / 0.32 + 48, truncated, between the two edges.
    const Case cases[] = {{0.04f, 255}, {0.5f, 255}, {0.51f, 248}, {0.66f, 151}, {0.82f, 48}, {0.83f, 48}, {1.0f, 48}};
    for (const Case& c : cases) EXPECT_EQ(WalkerBlastAlpha(c.ratio), c.alpha) << c.ratio;
}

TEST_F(WalkerEffectTest, AGlowTakesTheLaserUpgradesPictureByWalker) {
    struct Case {
        int character;
        std::uint32_t bits;
        int picture;
    };
    // The picture depends on character and upgrade bit together: character 7 with 0x400000 gives
    // 51, character 6 with 0x100 gives 4, and without such a bit both use picture 3.
    const Case cases[] = {{7, 0, 3}, {7, 0x400000, 51}, {6, 0x100, 4}, {6, 0x200000, 3}};
    for (const Case& c : cases) {
        w_->head.characterId = static_cast<std::int8_t>(c.character);
        w_->head.upgradeBits = c.bits;
        EXPECT_EQ(WalkerSparkPicture(w_), c.picture) << c.character << "," << std::hex << c.bits;
    }
    w_->head.characterId = 7;
    // A null work pointer is allowed and gives the plain picture, which matters where the player
    // concerned is not a walker.
    EXPECT_EQ(WalkerSparkPicture(nullptr), 3);
}

// --- Puffs, dust and jet flames ---

TEST_F(WalkerEffectTest, APuffDriftsSlowingAndLivesThirtyTwoFrames) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, d = {1.0f, 0.0f, 0.0f};
    // The launch speed is random. A fixed seed makes the run repeatable, and the checks still
    // accept the whole range from 0.35 up to 0.5.
    platform::crt::Srand(1);
    WalkerPuffPair(0, &at, &d);
    const std::vector<Task*> puffs = Tasks(WalkerPuffExec);
    ASSERT_EQ(puffs.size(), 2u);
    Task* p = puffs[0];
    auto* w = WorkOf4<WalkerEffectWork>(p);
    EXPECT_EQ(w->firstPicture, 5);
    EXPECT_FLOAT_EQ(w->size, 0.2f);
    const float v0 = w->velocity[0];
    EXPECT_GE(v0, 0.35f);
    EXPECT_LT(v0, 0.5f);
    Step(p);
    // The puff moves by its full velocity first and is slowed afterwards. In the other order the
    // position after one step would be v0 x 0.95.
    EXPECT_FLOAT_EQ(w->position[0], v0);
    EXPECT_FLOAT_EQ(w->velocity[0], v0 * 0.95f);
    for (int frame = 2; frame <= 31; ++frame) {
        Step(p);
        ASSERT_EQ(p->exec, WalkerPuffExec) << frame;
    }
    Step(p);
    EXPECT_EQ(p->exec, TaskDelete);
    // The second puff has not been stepped yet, so its ending here is due to the stage end and not
    // to age.
    StageOver = 1;
    Step(puffs[1]);
    EXPECT_EQ(puffs[1]->exec, TaskDelete);
}

TEST_F(WalkerEffectTest, TheMuzzleSmokeSplitsUpAndDownAlongGravity) {
    // The split follows the gravity vector, so it is set here; with gravity along -y, up is +y.
    GravityDirection = {0.0f, -1.0f, 0.0f};
    const qzVector v = {0.0f, 0.0f, 10.0f}, m = {0.0f, 0.0f, 0.0f};
    WalkerMuzzleSmokeB(0, &v, &m);
    const std::vector<Task*> puffs = Tasks(WalkerPuffExec);
    ASSERT_EQ(puffs.size(), 3u);
    EXPECT_EQ(WorkOf4<WalkerEffectWork>(puffs[0])->firstPicture, 21);
    // With a muzzle velocity of 10, the first puff keeps a fifth of it, 2.0. The other two keep a
    // twentieth, 0.5, and part by 0.08 against and along gravity.
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(puffs[0])->velocity[2], 2.0f);
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(puffs[1])->velocity[1], 0.08f);  // up
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(puffs[2])->velocity[1], -0.08f);  // down
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(puffs[2])->velocity[2], 0.5f);
    // Clears the three puffs so that the count below covers the second kind of smoke alone. The
    // walker goes too and must be loaded again.
    TaskDeleteAll();
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    WalkerMuzzleSmokeA(0, &v, &m);
    const std::vector<Task*> a = Tasks(WalkerPuffExec);
    ASSERT_EQ(a.size(), 2u);
    // This smoke goes the other way: it starts behind the muzzle and drifts back, with z negative
    // in both position and velocity while the shot travels along +z.
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(a[0])->position[2], -15.0f);
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(a[0])->velocity[2], -0.7f);
    EXPECT_FLOAT_EQ(WorkOf4<WalkerEffectWork>(a[0])->size, 0.3f);
}

TEST_F(WalkerEffectTest, GroundDustByHoverHeight) {
    struct Case {
        float height;
        std::size_t puffs;
        float size;
    };
    // Height 40 raises no dust, below 40 one small puff, and from 30 down two larger ones. The
    // values sit close to both limits to fix which side each belongs to.
    const Case cases[] = {{40.0f, 0, 0.0f}, {39.9f, 1, 0.2f}, {30.1f, 1, 0.2f}, {30.0f, 2, 0.3f}, {0.0f, 2, 0.3f}};
    for (const Case& c : cases) {
        SurfaceProbeRecord ground = {};
        // A floor away from zero shows that height is measured from the floor: height 39.9 puts
        // the walker at y = 34.9, which still has to count as 39.9.
        ground.floorHeight = -5.0f;
        const qzVector at = {3.0f, -5.0f + c.height, 4.0f};
        WalkerGroundDust(0, &ground, &at);
        const std::vector<Task*> puffs = Tasks(WalkerPuffExec);
        ASSERT_EQ(puffs.size(), c.puffs) << c.height;
        for (Task* p : puffs) {
            const auto* w = WorkOf4<WalkerEffectWork>(p);
            EXPECT_FLOAT_EQ(w->size, c.size);
            // Six units out from the point below, on the flat ground, moving outward.
            EXPECT_NEAR(std::hypot(w->position[0] - 3.0f, w->position[2] - 4.0f), 6.0f, 1e-4f);
            EXPECT_NEAR(w->position[1], -5.0f, 1e-4f);
            EXPECT_NEAR(std::hypot(w->velocity[0], w->velocity[2]), 1.0f, 1e-4f);
            // Removes the puffs so that the next height starts its count from none.
            TaskDelete(p);
        }
    }
}

TEST_F(WalkerEffectTest, JetFlamesFadeByKindAndHoldWhileTheirPlayerIsFrozen) {
    struct Case {
        int kind;
        float fade;
    };
    // Kinds 2 and 4 and the out-of-range kind 9 share the fade 0.1, so an unknown kind falls back
    // to a usable value.
    const Case cases[] = {{0, 0.17f}, {1, 0.12f}, {2, 0.1f}, {3, 0.25f}, {4, 0.1f}, {9, 0.1f}};
    for (const Case& c : cases) {
        const qzVector v = {0.0f, 1.0f, 0.0f}, at = {0.0f, 0.0f, 0.0f};
        WalkerJetCreate(0, c.kind, &v, &at, 2.0f);
        Task* jet = Tasks(WalkerJetExec).at(0);
        EXPECT_EQ(jet->parent, task_);
        EntityData* e = jet->entity;
        // scale is used as working state here: x is what remains of the flame, starting at 1, and
        // y is the amount taken off per update.
        EXPECT_FLOAT_EQ(e->scale.x, 1.0f);
        EXPECT_FLOAT_EQ(e->scale.y, c.fade) << c.kind;
        EXPECT_LE(e->index, 3);
        Step(jet);
        EXPECT_FLOAT_EQ(e->scale.x, 1.0f - c.fade) << c.kind;
        EXPECT_FLOAT_EQ(e->pos.y, 1.0f);
        // Bit 0 freezes player 1. A flame owned by that player then neither fades nor moves, and
        // it carries on from the same values once the bit clears.
        TimeStopMask = 1;
        Step(jet);
        EXPECT_FLOAT_EQ(e->scale.x, 1.0f - c.fade) << c.kind;
        EXPECT_FLOAT_EQ(e->pos.y, 1.0f);
        TimeStopMask = 0;
        int frames = 1;
        // The limit of 40 stops a flame that never ends from hanging the test. The slowest fade,
        // 0.1, uses up the flame in about ten updates; kind 1 is down to 1 - 8 x 0.12 = 0.04 after
        // eight.
        while (jet->exec == WalkerJetExec && frames < 40) {
            Step(jet);
            ++frames;
        }
        EXPECT_EQ(jet->exec, TaskDelete) << c.kind;
        EXPECT_LE(e->scale.x, 0.05f);
        TaskDelete(jet);
    }
}

TEST_F(WalkerEffectTest, AKindThreeFlameIsSizedByTheGivenSize) {
    platform::crt::Srand(7);
    const qzVector v = {0.0f, 0.0f, 0.0f}, at = {0.0f, 0.0f, 0.0f};
    // A size of 0 tells the kinds apart: kind 3 takes it as given, while kind 0 ignores it and
    // picks a random size from 0.12 up to 0.15.
    WalkerJetCreate(0, 3, &v, &at, 0.0f);
    Task* jet = Tasks(WalkerJetExec).at(0);
    EXPECT_FLOAT_EQ(jet->entity->scale.z, 0.0f);
    TaskDelete(jet);
    WalkerJetCreate(0, 0, &v, &at, 0.0f);
    jet = Tasks(WalkerJetExec).at(0);
    EXPECT_GE(jet->entity->scale.z, 0.12f);
    EXPECT_LT(jet->entity->scale.z, 0.15f);
}

// --- Special shots ---

// Player 1 is the walker that shoots; player 2 a character on foot, the
// target, with one sphere whose centre is its position.
class WalkerSpecialShotTest : public WalkerEffectTest {
protected:
    void SetUp() override {
        WalkerEffectTest::SetUp();
        target_ = MakeCharacter(1, 0, 0);
        ASSERT_NE(target_, nullptr);
        const CollisionShape shape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0, 0, 0, 0, 0, 0};
        ASSERT_TRUE(CollisionInit(target_, &shape, 1, 0));
        target_->entity->pos = {0.0f, 0.0f, 200.0f};
        for (int i = 0; i < 3; ++i) PlayerPushHistory(1);  // the volley aims at where it was two frames ago
        // Created without an exec of its own, since these tests need it only as the parent of the
        // shots and as the record of who fired.
        special_ = WalkerSpecialTaskCreate(task_, nullptr);
        ASSERT_NE(special_, nullptr);
    }
    Task* target_ = nullptr;
    Task* special_ = nullptr;
};

TEST_F(WalkerSpecialShotTest, TheSwarmLeavesInARingOfSixteenAboutTheAim) {
    EXPECT_EQ(WorkOf4<WalkerSpecialWork>(special_)->shooter, 0);
    const qzVector start = {0.0f, 10.0f, 0.0f}, aim = {0.0f, 0.0f, 1.0f};
    WalkerHomingSwarmCreate(&start, special_, 1, &aim);
    const std::vector<Task*> shots = Tasks(WalkerSwarmExec);
    ASSERT_EQ(shots.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        Task* shot = shots[i];
        EXPECT_EQ(shot->parent, special_);
        EXPECT_EQ(shot->entity->index, i);
        EXPECT_EQ(shot->entity->command, 16);
        const auto* s = WorkOf4<WalkerSpecialWork>(shot);
        EXPECT_EQ(s->target, 1);
        // 6144 to 10240 angle units off the aim: 33.75 to 56.25 degrees.
        const float dot = s->direction[2];
        EXPECT_GE(dot, 0.5555f) << i;
        EXPECT_LE(dot, 0.8316f) << i;
        EXPECT_FLOAT_EQ(s->targetPoint[2], 200.0f);
        EXPECT_GE(s->speed, 3.5f);
        EXPECT_LT(s->speed, 6.5f);
        EXPECT_EQ(shot->entity->colli->shapes[0].attribute, 9);
        EXPECT_FLOAT_EQ(shot->entity->colli->radius, 7.0f);
    }
    // Nothing without a special task.
    TaskDelete(special_);
    WalkerHomingSwarmCreate(&start, nullptr, 1, &aim);
    EXPECT_TRUE(Tasks(WalkerSwarmExec).empty());
}

// The target is no walker: the trail takes the shooter's laser upgrade, and
// no walker field is read from the character on foot.
TEST_F(WalkerSpecialShotTest, TheSwarmTrailsWithItsShootersLookAndStrikesItsTarget) {
    w_->head.upgradeBits = 0x400000;
    target_->entity->pos = {0.0f, 10.0f, 3.0f};
    const qzVector start = {0.0f, 10.0f, 0.0f}, aim = {0.0f, 0.0f, 1.0f};
    WalkerHomingSwarmCreate(&start, special_, 1, &aim);
    Task* shot = Tasks(WalkerSwarmExec).at(0);
    // The target is 3 units away. At 0.5 a frame the shot is still at most 3.5 from it after one
    // step, inside the strike distance of 4, whichever direction the ring gave it.
    WorkOf4<WalkerSpecialWork>(shot)->speed = 0.5f;
    Step(shot);
    const std::vector<Task*> trails = Tasks(WalkerTrailExec);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(WorkOf4<WalkerTrailSegment>(trails[0])->player, 0);
    EXPECT_EQ(WorkOf4<WalkerTrailSegment>(trails[0])->variant, 1);
    // Within 4 of the target's centre: the hit bit, and the shot ends.
    EXPECT_EQ(shot->exec, TaskDelete);
    EXPECT_TRUE(target_->entity->flags & kEntityHurt);
    // A shot whose special task is going ends with it.
    Task* other = Tasks(WalkerSwarmExec).at(0);
    special_->exec = TaskDelete;
    Step(other);
    EXPECT_EQ(other->exec, TaskDelete);
}

TEST_F(WalkerSpecialShotTest, TheVolleyHasThirtySixShotsForTheDarkWalkerAndEighteenForOthers) {
    WalkerMissileVolleyCreate(special_, 1);
    std::vector<Task*> shots = Tasks(WalkerVolleyLaunch);
    ASSERT_EQ(shots.size(), 18u);
    // The shots are created from the highest slot down, which puts slot 0 last; the tests below
    // rely on this when they take back() for the shot without delay.
    EXPECT_EQ(shots.front()->entity->index, 17);  // counting down
    EXPECT_EQ(shots.back()->entity->index, 0);
    TaskDelete(special_);
    // The count follows the shooter's physicsKind. The first volley went with its special task, so
    // a new one is made before firing again.
    w_->head.physicsKind = 14;
    special_ = WalkerSpecialTaskCreate(task_, nullptr);
    WalkerMissileVolleyCreate(special_, 1);
    shots = Tasks(WalkerVolleyLaunch);
    ASSERT_EQ(shots.size(), 36u);
    EXPECT_EQ(shots.front()->entity->command, 35);
}

TEST_F(WalkerSpecialShotTest, AVolleyShotWaitsItsDelayAndLeavesFromItsLauncherPoint) {
    // Gives each launcher point its own x, so the position of a launched shot tells which point it
    // used.
    for (int i = 0; i < 6; ++i) w_->effectVectors[i] = {static_cast<float>(i), 20.0f, 0.0f};
    w_->effectVectors[kWalkerLaunchDirection] = {0.0f, 1.0f, 0.0f};
    WalkerMissileVolleyCreate(special_, 1);
    Task* shot = nullptr;
    for (Task* t : Tasks(WalkerVolleyLaunch))
        if (t->entity->command == 7) shot = t;
    ASSERT_NE(shot, nullptr);
    // command holds the delay: slot 7 waits through seven updates and launches on the eighth,
    // switching both exec and display.
    for (int frame = 1; frame <= 7; ++frame) {
        Step(shot);
        ASSERT_EQ(shot->exec, WalkerVolleyLaunch) << frame;
    }
    Step(shot);
    EXPECT_EQ(shot->exec, WalkerVolleyExec);
    EXPECT_EQ(shot->display, WalkerVolleyDisplay);
    EXPECT_FLOAT_EQ(shot->entity->pos.x, 1.0f);  // slot 7 mod 6
    const auto* s = WorkOf4<WalkerSpecialWork>(shot);
    EXPECT_EQ(s->wander, 7 * 5 + 4);
    EXPECT_FLOAT_EQ(s->direction[1], 1.0f);
    EXPECT_EQ(shot->entity->rot.x, -16384);  // asin(-1)
}

TEST_F(WalkerSpecialShotTest, AVolleyShotBurstsAfterFourHundredAndTwentyFrames) {
    WalkerMissileVolleyCreate(special_, 1);
    Task* shot = Tasks(WalkerVolleyLaunch).back();  // slot 0: no delay
    Step(shot);
    ASSERT_EQ(shot->exec, WalkerVolleyExec);
    WorkOf4<WalkerSpecialWork>(shot)->speed = 0.0f;  // it stays where it is, 200 from its target
    // Counted from the update after launch, 421 updates leave the shot flying and the next one
    // bursts it.
    for (int frame = 1; frame <= 421; ++frame) {
        Step(shot);
        ASSERT_EQ(shot->exec, WalkerVolleyExec) << frame;
    }
    EXPECT_TRUE(Tasks(WalkerExplosionExec).empty());
    Step(shot);
    EXPECT_EQ(shot->exec, TaskDelete);
    EXPECT_EQ(Tasks(WalkerExplosionExec).size(), 1u);
}

TEST_F(WalkerSpecialShotTest, InTheArenaAVolleyShotBurstsBeyondTheCircleWhereverTheLandIs) {
    // The stage number is read when the shot launches, where it selects the arena exec in place of
    // the ordinary one, so it must be set before that step.
    StageNumber = 29;
    struct Case {
        float x;
        bool bursts;
    };
    // The edge belongs to the circle: exactly 190 from the centre stays, and only beyond it does
    // the shot burst.
    const Case cases[] = {{189.9f, false}, {190.0f, false}, {190.1f, true}};
    for (const Case& c : cases) {
        WalkerMissileVolleyCreate(special_, 1);
        Task* shot = Tasks(WalkerVolleyLaunch).back();
        Step(shot);
        ASSERT_EQ(shot->exec, WalkerVolleyArenaExec);
        WorkOf4<WalkerSpecialWork>(shot)->speed = 0.0f;
        shot->entity->pos = {c.x, 0.0f, 0.0f};
        PlayerEntities[0]->pos = shot->entity->pos;  // in clipping range
        Step(shot);
        EXPECT_EQ(shot->exec == TaskDelete, c.bursts) << c.x;
        EXPECT_EQ(Tasks(WalkerExplosionExec).size(), c.bursts ? 1u : 0u) << c.x;
        // The shots are children of the special task but the explosion is not, so each has to be
        // cleared separately before the next case counts.
        TaskDeleteChildren(special_);
        for (Task* x : Tasks(WalkerExplosionExec)) TaskDelete(x);
    }
}

TEST_F(WalkerSpecialShotTest, TheLaserGrowsWhileTheShooterHoldsTheLaserActionAndClosesHarmlessly) {
    Task* beam = WalkerSpecialTaskCreate(task_, WalkerLaserExec);
    ASSERT_NE(beam, nullptr);
    WalkerLaserInit(beam, 0);
    ASSERT_NE(beam->entity->colli, nullptr);
    EXPECT_EQ(beam->entity->colli->type, 3);
    EXPECT_EQ(beam->entity->colli->shapes[0].damage, 0xEF);
    EXPECT_FLOAT_EQ(beam->entity->colli->radius, 520.0f);
    w_->nodePoints[kWalkerPointMuzzle] = {1.0f, 2.0f, 3.0f};
    w_->nodeDirections[kWalkerDirShot] = {0.0f, 0.0f, 1.0f};
    // Action 65 is what keeps the beam open; the beam reads it from the shooter on each update.
    e_->action = 65;
    for (int frame = 1; frame <= 3; ++frame) {
        // Emptying the lists before each step makes the count the beam's entry for that frame
        // alone. Index 3 matches the collider's type.
        CollisionListsInit();
        Step(beam);
        EXPECT_FLOAT_EQ(beam->entity->scale.x, 0.5f * static_cast<float>(frame));
        EXPECT_EQ(CollisionLists.counts[3], 1) << frame;
    }
    EXPECT_EQ(beam->displayAfterSorted, WalkerLaserDisplay);
    // The far end of the beam along the aim.
    EXPECT_NEAR(beam->entity->pos.x, 1.0f, 1e-3f);
    EXPECT_NEAR(beam->entity->pos.y, 2.0f, 1e-3f);
    EXPECT_NEAR(beam->entity->pos.z, 3.0f + 501.5f, 1e-2f);
    e_->action = 0;
    CollisionListsInit();
    Step(beam);
    // One update without the action takes the width from 1.5 to 0.5. The beam no longer enters the
    // collision list, so what is still seen closing can hit nothing.
    EXPECT_FLOAT_EQ(beam->entity->scale.x, 0.5f);
    EXPECT_EQ(CollisionLists.counts[3], 0);
    // Taking up the action again does not reopen a beam that has begun to close; the next update
    // deletes it.
    e_->action = 65;  // closing for good
    Step(beam);
    EXPECT_EQ(beam->exec, TaskDelete);
}

TEST_F(WalkerSpecialShotTest, ASparkPieceFliesAtThreeUnitsAFrameUntilItsPlayerGoes) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, dir = {0.0f, 0.0f, 1.0f};
    WalkerSparkPieceCreate(0, &at, &dir);
    Task* spark = Tasks(WalkerSparkExec).at(0);
    Step(spark);
    // Only the distance is checked, not the heading: one update covers 3 units and lays one trail
    // segment.
    EXPECT_NEAR(std::sqrt(qzVecLengthSq(&spark->entity->pos)), 3.0f, 1e-4f);
    EXPECT_EQ(Tasks(WalkerTrailExec).size(), 1u);
    EXPECT_EQ(spark->entity->counter, 1);
    PlayerTasks[0] = nullptr;
    Step(spark);
    EXPECT_EQ(spark->exec, TaskDelete);
    // Put back so that the fixture's teardown finds the player in its slot.
    PlayerTasks[0] = task_;
}

} // namespace
} // namespace playertest
