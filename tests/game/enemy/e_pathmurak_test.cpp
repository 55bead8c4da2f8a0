// The path-following creature: what it takes from the placement, its state
// machine (state, input, next state), the positions along a path over frames
// with the bob, the fire stretch with its first shot and the 41-frame gap,
// the pair of eye lasers and the knock-back of its body.
#include "src/enemy/pathmurak/e_pathmurak.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/murak/e_murak.h"
#include "src/player/pl_command.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace e_pathmurak_test {

// Seven points 50 apart along +x: the creature flies to 250 (the start of
// the last segment) and the path is 300 long.
const PathPoint1 kPoints[7] = {
    {0, 0, 50.0f, {0.0f, 0.0f, 0.0f}},   {0, 0, 50.0f, {50.0f, 0.0f, 0.0f}},  {0, 0, 50.0f, {100.0f, 0.0f, 0.0f}},
    {0, 0, 50.0f, {150.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {200.0f, 0.0f, 0.0f}}, {0, 0, 50.0f, {250.0f, 0.0f, 0.0f}},
    {0, 0, 0.0f, {300.0f, 0.0f, 0.0f}},
};
// Six segments of 50 make the length of 300; the seventh point closes the path with length 0.
const PathRecord kPath = {kPathAngles, 7, 300.0f, kPoints, nullptr};

// The global tables hold the addresses of these two, so they need static storage; SetUp resets
// them before each test.
qzMotion g_motion;
qzObject g_model;

constexpr qzVector kHome = {0.0f, 40.0f, 0.0f};

// Counts the lasers among the creature's child tasks, told apart by their exec function. The
// children form a ring, so the walk stops when the next one is the head again; with no children
// the result is 0.
int Lasers(const Task* t) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyLaserExec) ++n;
    return n;
}

// Gives the creature a blank model, a ten-frame motion and the straight test path in each path
// slot.
class EPathMurakTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_motion = {};
        g_motion.frameCount = 10;
        g_model = {};
        for (const PathRecord*& p : PathMurakPaths) p = &kPath;
        PathMurakModel = &g_model;
        PathMurakMotionTable[0].motion = &g_motion;
        TimeStopMask = 0;
        Score = 0;
    }
    // Tasks are deleted before the tables are emptied, so nothing still running finds a null model
    // or path.
    void TearDown() override {
        TaskDeleteAll();
        for (const PathRecord*& p : PathMurakPaths) p = nullptr;
        PathMurakModel = nullptr;
        PathMurakMotionTable[0].motion = nullptr;
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // The angles are mostly option words, not rotations. The digits of rx are, from the top, path,
    // mirror, hover and laser speed; ry is the path yaw, and rz gives the first and last point of
    // the fire stretch, one per byte. Without params the speed is 0, so the creature does not
    // advance along the path.
    Task* Creature(int rx, int ry = 0, int rz = 0, qzVector params = {}) {
        Task* t = Place(EnemyPathMurak, kHome, params, {rx, ry, rz});
        if (t) EnemyPathMurak(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // Plays one frame through the task's current exec, which the retire state changes to
    // TaskDelete.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
};

TEST_F(EPathMurakTest, ThePlacementGivesTriggerSphereStartSpeedAndOptions) {
    // Each parameter carries two values: the whole number stays in the stored offset, but only the
    // fraction sets radius and speed, so 10.25 counts as 0.25 and 20.5 as 0.5. rx 0xD117 splits
    // into path 13, mirror 1, hover 1 and laser speed 7.
    Task* t = Place(EnemyPathMurak, {0.0f, 0.0f, 0.0f}, {10.25f, 0.05f, 20.5f}, {0xD117, 0x12F4, 0x0102});
    EnemyPathMurak(t);
    const EntityData* e = t->entity;
    const EnemyWork* w = W(t);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->homeOffset.x, 10.25f);
    EXPECT_FLOAT_EQ(w->homeOffset.y, 0.05f);
    EXPECT_FLOAT_EQ(w->homeOffset.z, 20.5f);
    EXPECT_FLOAT_EQ(w->auxV1.y, 110.0f) << "trigger radius 0.25 x 400 + 10";
    // Five segments of 50, which is also the point where the flight ends.
    EXPECT_FLOAT_EQ(w->auxV1.x, 250.0f) << "starts at the length up to point 5";
    EXPECT_FLOAT_EQ(w->auxV1.z, 5.0f) << "path speed 0.5 x 10";
    EXPECT_EQ(w->auxB0, 0) << "path 13 gives path 0";
    EXPECT_EQ(e->index, 0x11) << "hover and mirror options";
    EXPECT_EQ(e->command, 7) << "laser speed";
    EXPECT_EQ(w->auxI1, 0x1200) << "the low byte of the path yaw goes";
    // rz 0x0102 names points 1 and 2, stored as distances along the path: 1 x 50 and 2 x 50.
    EXPECT_FLOAT_EQ(w->accel.x, 50.0f) << "fire stretch from point 1";
    EXPECT_FLOAT_EQ(w->accel.y, 100.0f) << "to point 2";
    EXPECT_EQ(w->param, 32);
    EXPECT_EQ(w->turnStep, 0x400);
    EXPECT_EQ(w->flags & 0x14, 0x14);
    // Both were placed with option bits, 0xD117 and 0x0102; they are cleared so the options do not
    // tilt the body.
    EXPECT_EQ(e->rot.x, 0);
    EXPECT_EQ(e->rot.z, 0);
    EXPECT_EQ(e->action, kPathMurakWait);
    ASSERT_NE(e->colli, nullptr);
    EXPECT_EQ(e->colli->shapeCount, 2);
    EXPECT_EQ(e->colli->type, 3);
}

TEST_F(EPathMurakTest, TheTriggerSphereEdge) {
    // Radius 0.25 x 400 + 10 = 110 about the placement moved by (0.25, 0, 0).
    const struct {
        float dx;
        bool flies;
    } rows[] = {{109.5f, true}, {110.5f, false}, {-109.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dx);
        // dx is measured from the centre of the sphere, so the 0.25 offset is added here. The
        // first two rows lie half a unit inside and outside the radius of 110.
        Task* p = AddPlayer(0, 0, {kHome.x + 0.25f + row.dx, kHome.y, kHome.z});
        Task* t = Creature(0, 0, 0, {0.25f, 0.0f, 0.2f});
        Run(t);
        EXPECT_EQ(t->entity->action == kPathMurakFly, row.flies);
        if (row.flies) {
            // The placement is given up as soon as the flight starts, not when the creature dies.
            EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "never placed again";
        }
        (void)p;
        TaskDeleteAll();
    }
}

// kNobody and kNothing both leave the scene as it was set up; they differ only in how a row reads.
enum Input { kNobody, kPlayerNear, kMidPath, kPathEnd, kAttacked, kNothing };

TEST_F(EPathMurakTest, TheStateMachine) {
    const struct {
        int state;
        Input input;
        bool hover;
        int next;
    } rows[] = {
        {kPathMurakWait, kNobody, false, kPathMurakWait},    {kPathMurakWait, kAttacked, false, kPathMurakWait},
        {kPathMurakWait, kPlayerNear, false, kPathMurakFly}, {kPathMurakFly, kMidPath, false, kPathMurakFly},
        {kPathMurakFly, kPathEnd, false, kPathMurakFlyOn},   {kPathMurakFly, kPathEnd, true, kPathMurakHover},
        {kPathMurakFlyOn, kNothing, false, kPathMurakFlyOn}, {kPathMurakHover, kNothing, true, kPathMurakHover},
        {kPathMurakFly, kAttacked, false, kPathMurakDying},  {kPathMurakFlyOn, kAttacked, false, kPathMurakDying},
        {kPathMurakHover, kAttacked, true, kPathMurakDying}, {kPathMurakDying, kNothing, false, kPathMurakRetire},
    };
    // As a waiting creature ignores hits, the attacked row for that state expects no change. Dying
    // lasts one frame and leads straight to the retire state.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " input " << row.input << " hover " << row.hover);
        // About 224 away, while the x parameter of 0.1 gives a radius of 0.1 x 400 + 10 = 50. The
        // near input puts the player 20 away, well inside.
        Task* p = AddPlayer(0, 0, {kHome.x + 200.0f, kHome.y, kHome.z + 100.0f});
        Task* t = Creature(row.hover ? 0x0010 : 0, 0, 0, {0.1f, 0.0f, 0.2f});
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kPlayerNear: p->entity->pos = {kHome.x + 20.0f, kHome.y, kHome.z}; break;
        // One step of 2 leads to 62, far from the limit of 250.
        case kMidPath: W(t)->auxV1.x = 60.0f; break;
        // 249.9 + 2 = 251.9 passes 250, so the flight ends in this frame; the hover option then
        // decides between hovering and flying on.
        case kPathEnd: W(t)->auxV1.x = 249.9f; break;
        case kAttacked:
            Touch(t, AttackOf(p));
            // The contact alone does not count as a hit; the flag has to be set as well.
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        // Here the target state is enough for the check, since each row that ends in dying gets
        // there by an attack.
        if (row.next == kPathMurakDying) {
            EXPECT_EQ(Score, static_cast<std::uint32_t>(kPathMurakScore));
        }
        Score = 0;
        TaskDeleteAll();
    }
    // Retiring is tested apart from the table because its result shows in exec and not in the
    // action.
    Task* t = Creature(0);
    t->entity->action = kPathMurakRetire;
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(EPathMurakTest, PositionsAlongThePathWithTheBob) {
    // Speed 2 a frame from distance 0; the frame that sees the player is the
    // first move. The bob adds 3 sin(phase), the phase 0x400 a frame.
    const struct {
        int rx, ry;
        int frames;
        qzVector at;
    } rows[] = {
        {0x0000, 0, 1, {2.0f, 40.0f, 0.0f}},
        {0x0000, 0, 2, {4.0f, 40.0f + 3.0f * std::sin(0x400 * 3.14159265f / 32768.0f), 0.0f}},
        {0x0000, 0, 25, {50.0f, 40.0f + 3.0f * std::sin(24 * 0x400 * 3.14159265f / 32768.0f), 0.0f}},
        {0x0100, 0, 25, {-50.0f, 40.0f + 3.0f * std::sin(24 * 0x400 * 3.14159265f / 32768.0f), 0.0f}},
        {0x0000, 0x4000, 25, {0.0f, 40.0f + 3.0f * std::sin(24 * 0x400 * 3.14159265f / 32768.0f), -50.0f}},
    };
    // With 0x8000 as half a turn, the phase step of 0x400 is 5.625 degrees. The first frame uses
    // phase 0, so frame 25 uses 24 steps, or 135 degrees: 40 + 3 x 0.707 = 42.12. The mirror
    // option turns +x into -x, and a yaw of 0x4000, a quarter turn, sends it to -z.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "rx " << row.rx << " ry " << row.ry << " frames " << row.frames);
        AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z + 5.0f});
        Task* t = Creature(row.rx, row.ry, 0, {0.5f, 0.0f, 0.2f});
        // The radius is 0.5 x 400 + 10 = 210 and the player is 5 away, so no frame is lost to
        // waiting and 25 frames cover 50.
        for (int i = 0; i < row.frames; ++i) Run(t);
        const qzVector& at = t->entity->pos;
        EXPECT_NEAR(at.x, row.at.x, 1e-3f);
        EXPECT_NEAR(at.y, row.at.y, 1e-3f);
        EXPECT_NEAR(at.z, row.at.z, 1e-3f);
        TaskDeleteAll();
    }
}

TEST_F(EPathMurakTest, ItFiresPairsInsideTheStretchEveryFortyOneFrames) {
    // Stretch from point 1 (50) to point 2 (100); speed 1 a frame.
    AddPlayer(0, 0, {kHome.x + 30.0f, kHome.y, kHome.z + 60.0f});
    // rz 0x0102 sets the stretch from 50 to 100, and 0.1 x 10 gives a speed of 1, so the frame
    // number equals the distance flown.
    Task* t = Creature(0x0005, 0, 0x0102, {0.5f, 0.0f, 0.1f});
    std::vector<int> shots; // frames with a new pair
    int before = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        Run(t);
        const int now = Lasers(t);
        // Only growth in the number of lasers counts as a shot. The count is stored anew each
        // frame, so lasers that have gone do not hide a later pair.
        if (now > before) {
            EXPECT_EQ(now - before, 2) << "a pair at frame " << frame;
            shots.push_back(frame);
        }
        before = now;
    }
    // Stops the test before the two elements are read if there were fewer shots.
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(shots[0], 50) << "the first frame inside the stretch (distance 50)";
    // 50 + 41 = 91. The next pair would be due at 132, beyond the end of the stretch.
    EXPECT_EQ(shots[1], 91) << "41 frames later";
    EXPECT_EQ(shots.size(), 2u) << "none after the stretch ends at 100";
}

TEST_F(EPathMurakTest, APlayerTouchingTheBodyIsThrownOff) {
    Task* p = AddPlayer(0, 0, {kHome.x + 200.0f, kHome.y, kHome.z});
    Task* t = Creature(0);
    // Hovering is forced so that the creature is past its waiting state although the player is 200
    // away.
    t->entity->action = kPathMurakHover;
    CollisionInfo* c = t->entity->colli;
    // The contact is written by hand instead of coming from a collision pass. All records are
    // blanked first, so that the one filled in below is the only one naming a task.
    for (CollisionHitRecord& h : c->hits) h = {0xFF, 0xFF, 0, nullptr};
    c->hits[0] = {1, 0, 0, p};
    c->hitCount = 1;
    // Only the collision's touched flag is set. The entity's hit flag stays clear, which is why
    // the creature throws the player off but keeps hovering.
    c->flags |= kColliTouched;
    Run(t);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchLocal);
    EXPECT_EQ(t->entity->action, kPathMurakHover) << "a touch is no hit";
}

// Killed, the creature flies apart as one piece of the floating model with
// the creature's texture list, and the sparks follow.
TEST_F(EPathMurakTest, ItsDeathThrowsItsModelAndTheSparks) {
    Task* p = AddPlayer(0, 0, {kHome.x + 200.0f, kHome.y, kHome.z});
    Task* t = Creature(0);
    // A waiting creature would ignore the attack, so it is put into a state that takes hits.
    t->entity->action = kPathMurakHover;
    Touch(t, AttackOf(p));
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    ASSERT_EQ(t->entity->action, kPathMurakDying);
    int pieces = 0, sparks = 0;
    const EnemyDebrisPiece* piece = nullptr;
    // The pieces and sparks are looked up in a task level list, not among the creature's children.
    // This list is a ring as well, so the walk ends on coming back to the head.
    for (Task* c = TaskLevelHeads[3]; c; c = c->next == TaskLevelHeads[3] ? nullptr : c->next) {
        if (c->exec == EnemyDebrisPieceExec) {
            ++pieces;
            piece = static_cast<const EnemyDebrisPiece*>(c->work4);
        }
        if (c->exec == EnemySparkExec) ++sparks;
    }
    // Has to be an ASSERT: with no piece found, the pointer read below would still be null.
    ASSERT_EQ(pieces, 1);
    EXPECT_EQ(piece->model, &g_model);
    EXPECT_EQ(piece->texList, MurakTexSlot.list);
    EXPECT_EQ(sparks, 64);
}

// The body is morphed by the floating creature's shape motion at the motion
// frame while it flies; without a shape motion it is only posed.
TEST_F(EPathMurakTest, TheBodyIsMorphedByTheFloatingCreaturesShapeMotion) {
    static qzMotion shape{};
    shape.frameCount = 10;
    // This test changes globals that the fixture does not restore, so each is saved here and put
    // back at the end. The checks in between are all EXPECTs, which do not leave the test early,
    // so the restoring lines are reached.
    const qzMotion* savedShape = MurakModels.shapes[kPathMurakShapeEntry];
    const qzShapeContext savedMain = qzShapeMain;
    // A matrix stack of its own, as in a running game.
    static qzMatrix stack[kQzMatrixStackSlots]{};
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrix savedView = qzViewMatrix;
    // The block is switched before the init call, so that the stack is set up on the local array.
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    Task* t = Creature(0);
    // The state and motion are set by hand and the display function is called directly, so no
    // frame runs that could advance the motion.
    t->entity->action = kPathMurakFly;
    EnemyWork* w = W(t);
    w->motion.mode = kEnemyPlayLoop;
    w->motion.frame = 2.5f;
    // The casts give both entries one type, which the braced list needs; &shape and a bare nullptr
    // would not agree.
    for (const qzMotion* s : {static_cast<const qzMotion*>(&shape), static_cast<const qzMotion*>(nullptr)}) {
        SCOPED_TRACE(s ? "shape" : "no shape");
        MurakModels.shapes[kPathMurakShapeEntry] = s;
        // -1 is a marker that the motion frame of 2.5 cannot equal. If it is still there after the
        // display call, no morph took place.
        qzShapeMain.frame = -1.0f;
        PathMurakDisplay(t);
        EXPECT_EQ(qzShapeMain.frame, s ? 2.5f : -1.0f);
    }
    // Not drawn while it waits.
    MurakModels.shapes[kPathMurakShapeEntry] = &shape;
    // The shape is back in the table by now, so only the waiting state can explain a marker left
    // untouched.
    t->entity->action = kPathMurakWait;
    qzShapeMain.frame = -1.0f;
    PathMurakDisplay(t);
    EXPECT_EQ(qzShapeMain.frame, -1.0f);
    MurakModels.shapes[kPathMurakShapeEntry] = savedShape;
    qzShapeMain = savedMain;
    // The stack state and its block go back together, since the state was set up for the local
    // array.
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
    qzViewMatrix = savedView;
}

} // namespace e_pathmurak_test
