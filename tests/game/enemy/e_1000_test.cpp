// The gun robot: what it takes from the placement (the least gap between
// bursts), its state machine (state, input, next state) for both forms, the
// wait of 60 frames before the first burst, bursts of `param` double shots,
// and a robot without shots that never leaves its aiming state; the frame of
// its creation ending as every other; its death breaking it into the meshed
// parts of its model and the sparks; its drawing
// (muzzles captured from the guns under the turned head, the jet flame drawn
// from a scrolled copy while it hovers).
#include "src/enemy/e1000/e_1000.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/arena/low_arena.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/enemy_uv.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace e_1000_test {

// Placed at the origin, so the distances the tests add to x are the player's true distance from
// the robot.
constexpr qzVector kHome = {0.0f, 0.0f, 0.0f};
// One three-frame motion stands behind every entry of the motion table, which keeps each clip
// short enough to step through by hand.
qzMotion g_gunMotion;
// A zeroed node with no child, sibling or mesh: enough for the exec to find a model, while a death
// throws no pieces from it.
qzObject g_gunModel;

// Counts the bullets among the direct children of a task. The children form a ring, so the walk
// ends when next comes back to the first child; a task without children has a null head and gives
// 0.
int Bullets(const Task* t) {
    int n = 0;
    const Task* head = t->firstChild;
    for (const Task* c = head; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == EnemyBulletExec) ++n;
    return n;
}

// Runs the robot's exec by hand, one call per frame, with the globals it reads (model, motion
// table, time stop, play mode, score) set to known values. They are shared by the whole program,
// so TearDown puts them back for the tests that follow.
class E1000Test : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        g_gunMotion = {};
        g_gunMotion.frameCount = 3;
        E1000Model = &g_gunModel;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = &g_gunMotion;
        TimeStopMask = 0;
        TwoPlayerMode = 0;
        Score = 0;
    }
    void TearDown() override {
        // The tasks go first, while the model and motions they were created with are still in
        // place.
        TaskDeleteAll();
        E1000Model = nullptr;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = nullptr;
        TimeStopMask = 0;
        TwoPlayerMode = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // Places a robot and makes the first exec call, which is its creation. The placement reuses
    // scale and rotation as parameters: scale is form, bullet speed and reach, rotation is shots
    // per burst, an unused 0 and the gap in frames. The result is null if the placement failed.
    Task* Robot(float form, int shots, int gap, float reach = 40.0f) {
        Task* t = Place(EnemyE1000, kHome, {form, 3.0f, reach}, {shots, 0, gap});
        if (t) EnemyE1000(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // One frame of the robot alone. The call goes through t->exec, because a state may replace the
    // exec, as retiring does with TaskDelete.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
};

// The gap from rotation z becomes the timer but never drops under 60: 59 gives 60, 61 stays 61.
// The shot count is the low byte of rotation x, so 0x0103 gives 3. Form 1 starts hovering; forms 0
// and 2 start in the ground wait.
TEST_F(E1000Test, CreationKeepsAtLeastSixtyFramesBetweenBursts) {
    const struct {
        float form;
        int rx, rz;
        int state, param, timer;
    } rows[] = {
        {0.0f, 0x0103, 59, kE1000Wait, 3, 60}, {0.0f, 0x0003, 60, kE1000Wait, 3, 60},
        {0.0f, 0x0000, 61, kE1000Wait, 0, 61}, {1.0f, 0x0002, 0, kE1000Hover, 2, 60},
        {2.0f, 0x0002, 200, kE1000Wait, 2, 200},
        // Rotation z sign-extended: below zero is below the least gap.
        {0.0f, 0x0003, -1, kE1000Wait, 3, 60},  {0.0f, 0x0003, -32768, kE1000Wait, 3, 60},
        {0.0f, 0x0003, 32767, kE1000Wait, 3, 32767},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " rz " << row.rz);
        Task* t = Robot(row.form, row.rx, row.rz);
        const EntityData* e = t->entity;
        const EnemyWork* w = W(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(e->action, row.state);
        EXPECT_EQ(w->param, row.param);
        EXPECT_EQ(w->timer, row.timer);
        EXPECT_FLOAT_EQ(w->auxV1.x, 3.0f) << "bullet speed";
        EXPECT_FLOAT_EQ(w->nearRange2, 10000.0f) << "(40 + 60) squared";
        // Scale y carried the bullet speed of 3; once that is stored in auxV1.x the scale must
        // return to 1, or the model would be stretched. The rotations checked below are cleared
        // for the same reason.
        EXPECT_FLOAT_EQ(e->scale.y, 1.0f);
        EXPECT_FLOAT_EQ(w->footOffset, row.state == kE1000Hover ? -6.4f : -1.0f);
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(e->colli->shapes[0].kind, kShapeCylinder);
        EXPECT_FLOAT_EQ(e->colli->radius, 22.0f);
        EXPECT_EQ(t->destructor, E1000Destroy);
        // Each row needs a fresh robot, since the parameters are read only at creation.
        TaskDeleteAll();
    }
}

// What the robot meets in the tested frame: a player out of range, a player in range, or an attack
// from a player who stays out of range.
enum Input { kNobody, kNear, kAttacked };

// Each row forces one state, gives one input and runs one frame, so a row checks a single
// transition and does not depend on how the robot would have come there. With 0 shots the aiming
// states hold even when nobody is near.
TEST_F(E1000Test, TheStateMachine) {
    const struct {
        float form;
        int shots;
        int state;
        Input input;
        int next;
    } rows[] = {
        {0, 2, kE1000Wait, kNobody, kE1000Wait},         {0, 2, kE1000Wait, kNear, kE1000Aim},
        {0, 2, kE1000Aim, kNear, kE1000Aim},             {0, 2, kE1000Aim, kNobody, kE1000Wait},
        {0, 0, kE1000Aim, kNobody, kE1000Aim},           {0, 2, kE1000Aim, kAttacked, kE1000Dying},
        {0, 2, kE1000Wait, kAttacked, kE1000Dying},      {1, 2, kE1000Hover, kNobody, kE1000Hover},
        {1, 2, kE1000Hover, kNear, kE1000HoverAim},      {1, 2, kE1000HoverAim, kNobody, kE1000Hover},
        {1, 0, kE1000HoverAim, kNobody, kE1000HoverAim}, {1, 2, kE1000HoverAim, kAttacked, kE1000Dying},
        {0, 2, kE1000Dying, kNobody, kE1000Retire},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " shots " << row.shots << " state " << row.state
                                        << " input " << row.input);
        // 300 units away is outside the range of 40 + 60 = 100 that the robot derives from its
        // reach.
        Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
        Task* t = Robot(row.form, row.shots, 60);
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        // Just inside the range: 99 squared is 9801, below the stored 10000.
        case kNear: p->entity->pos = {kHome.x + 99.0f, kHome.y, kHome.z}; break;
        case kAttacked:
            // A hit needs both halves, the attack recorded as touching the robot's collision and
            // the hit flag on its entity.
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.next == kE1000Dying) {
            EXPECT_EQ(Score, 200u);
        }
        if (row.state == kE1000Wait && row.next == kE1000Aim) {
            // Aiming starts its counter 60 short of the timer; with the timer at 60 that is 0.
            EXPECT_EQ(e->counter, 0) << "timer - 60";
        }
        // The score is cleared per row so that the next kill is again compared with exactly 200.
        Score = 0;
        TaskDeleteAll();
    }
    Task* t = Robot(0, 2, 60);
    // The retire state deletes nothing itself in this frame: it hands the task over to TaskDelete
    // as its exec.
    t->entity->action = kE1000Retire;
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

// With a timer of 100 the counter enters the aiming state at 40, stands at 100 after 60 more
// frames, and the burst is requested only in the next one, when it passes the timer.
TEST_F(E1000Test, TheFirstBurstWaitsSixtyFramesAndFiresParamDoubleShots) {
    // 50 units is well within range, so the first frame after creation already goes from waiting
    // to aiming.
    AddPlayer(0, 0, {kHome.x + 50.0f, kHome.y, kHome.z});
    Task* t = Robot(0, 3, 100);
    EntityData* e = t->entity;
    Run(t);
    ASSERT_EQ(e->action, kE1000Aim);
    for (int frame = 1; frame <= 60; ++frame) Run(t);
    EXPECT_EQ(e->counter, 100) << "from timer - 60 up to the timer: no burst yet";
    EXPECT_NE(W(t)->motion.request, kE1000Firing);
    Run(t);
    EXPECT_EQ(W(t)->motion.request, kE1000Firing) << "past the timer";
    int frames = 0;
    // Only the robot's exec is run, so its bullets gather as children and can be counted. The
    // limit of 400 frames turns a burst that never completes into a failed check instead of an
    // endless loop.
    while (Bullets(t) < 6 && frames < 400) {
        Run(t);
        ++frames;
    }
    EXPECT_EQ(Bullets(t), 6) << "three double shots";
    EXPECT_EQ(e->index, 0) << "shots and counter start again";
    EXPECT_LE(e->counter, 1);
}

// The exec of the creation frame goes on to the end of the frame: the robot
// is in the enemy list at once and its previous position is where it stands
// (not while time stops, which holds the end step but not the list).
TEST_F(E1000Test, TheCreationFrameEndsLikeEveryOther) {
    // No coordinate is zero, so a previous position that was never written (0, 0, 0) can be told
    // from one copied from here.
    const qzVector at = {30.0f, 5.0f, -20.0f};
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "time stopped" : "time running");
        TimeStopMask = stopped ? 1 : 0;
        // Placed without the Robot helper, which would run the creation frame before the lists are
        // emptied.
        Task* t = Place(EnemyE1000, at, {0.0f, 3.0f, 40.0f}, {2, 0, 60});
        // Emptied after the placement and before the exec, so the one entry found in list 3 must
        // come from the creation frame itself.
        CollisionListsReset();
        Run(t);
        ASSERT_EQ(t->entity->action, kE1000Wait);
        ASSERT_EQ(CollisionLists.counts[3], 1) << "listed in its first frame";
        EXPECT_EQ(CollisionLists.tasks[3][0], t);
        const qzVector& prev = W(t)->prevPos;
        EXPECT_EQ(prev.x, stopped ? 0.0f : at.x);
        EXPECT_EQ(prev.y, stopped ? 0.0f : at.y);
        EXPECT_EQ(prev.z, stopped ? 0.0f : at.z);
        TimeStopMask = 0;
        TaskDeleteAll();
    }
}

// The level-3 tasks running `exec`, in creation order.
std::vector<Task*> Running(TaskFunc exec) {
    // The level's tasks form a ring like a task's children; the walk stops on returning to the
    // head, and an empty level gives an empty result.
    std::vector<Task*> out;
    Task* head = TaskLevelHeads[3];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
        if (t->exec == exec) out.push_back(t);
    return out;
}

// Killed, the robot throws one piece per node of its model that carries a
// mesh (depth first), then the sparks: 64, or 16 in two-player play; without
// a model it still sparks.
TEST_F(E1000Test, DeathThrowsTheMeshedPartsOfItsModelThenTheSparks) {
    // root (no mesh) -> body -> head -> gun; the head's sibling a bare mount.
    auto* nodes = static_cast<qzObject*>(platform::LowCalloc(5, sizeof(qzObject)));
    // All three meshed nodes share this block. That is enough because a piece refers to its node,
    // not to the mesh, and the nodes differ.
    void* mesh = platform::LowCalloc(1, 64);
    // Body and head are siblings under the root and the gun is the head's child. Taking a child
    // before a sibling visits nodes 1, 2, 3 and then 4, the mount without a mesh, which must be
    // skipped.
    nodes[0].child = &nodes[1];
    nodes[1].model = mesh;
    nodes[1].sibling = &nodes[2];
    nodes[2].model = mesh;
    nodes[2].child = &nodes[3];
    nodes[2].sibling = &nodes[4];
    nodes[3].model = mesh;
    // The expected pieces in creation order, which Running preserves.
    const qzObject* const meshed[] = {&nodes[1], &nodes[2], &nodes[3]};
    const struct {
        bool model;
        bool twoPlayer;
        std::size_t pieces, sparks;
    } rows[] = {{true, false, 3, 64}, {true, true, 3, 16}, {false, false, 0, 64}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << row.model << " two-player " << row.twoPlayer);
        TwoPlayerMode = row.twoPlayer ? 1 : 0;
        Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
        Task* t = Robot(0, 2, 60);
        // The model is changed after creation, so the row decides only what the death finds when
        // it breaks the robot up.
        E1000Model = row.model ? nodes : nullptr;
        Touch(t, AttackOf(p));
        t->entity->flags |= kEnemyEntityHit;
        // A single frame both enters the dying state and creates all the pieces and sparks.
        Run(t);
        ASSERT_EQ(t->entity->action, kE1000Dying);
        const std::vector<Task*> pieces = Running(EnemyDebrisPieceExec);
        // Fatal on a mismatch, because the loop below indexes the three-entry list of meshed nodes
        // by piece.
        ASSERT_EQ(pieces.size(), row.pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto* piece = static_cast<const EnemyDebrisPiece*>(pieces[i]->work4);
            EXPECT_EQ(piece->model, meshed[i]) << i;
            EXPECT_EQ(piece->texList, E1000TexSlot.list);
        }
        EXPECT_EQ(Running(EnemySparkExec).size(), row.sparks);
        TaskDeleteAll();
    }
    // By now every row has deleted its tasks and the last one left E1000Model null, so nothing
    // still points at the nodes.
    platform::LowFree(mesh);
    platform::LowFree(nodes);
}

} // namespace e_1000_test

// --- Drawing: the node callback and the jet flame ---

namespace e_1000_draw_test {

// A chunk model of one textured strip of `n` vertices: vertex i at (i, 0, 0)
// with the coordinates (10 i, 100 + i).
struct StripModel {
    // The lists are kept as plain pointers beside the model so that tests can compare a copy's
    // lists with them.
    std::uint32_t* vlist;
    std::uint16_t* plist;
    qzChunkModel* model;
};

// Builds a seven-node robot and a jet strip in low memory, then draws the robot on the recording
// device. The node order matters, since the draw finds heads, guns and jet by their place in the
// tree, and the tests read the results from the robot's own work and the recorded draws.
class E1000DrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        nodes_ = Low<qzObject>(kE1000ModelNodes);
        // Unit scale is needed on every node: a zero scale would collapse its matrix and all that
        // hangs below it.
        for (int i = 0; i < kE1000ModelNodes; ++i) nodes_[i].scl[0] = nodes_[i].scl[1] = nodes_[i].scl[2] = 1.0f;
        const float pos[kE1000ModelNodes][3] = {{0, 0, 0},     {0, 10, 0},     {0, 18, 0}, {0, 18, 0},
                                                {0, -5.5f, 4}, {0, -5.5f, -4}, {0, 2, 0}};
        for (int i = 0; i < kE1000ModelNodes; ++i)
            for (int k = 0; k < 3; ++k) nodes_[i].pos[k] = pos[i][k];
        // Nodes 1, 2, 3 and 6 are siblings under the root: body, two heads and jet. Nodes 4 and 5,
        // the guns, hang under node 3, so they follow that head's pitch.
        nodes_[0].child = &nodes_[1];
        nodes_[1].sibling = &nodes_[2];
        nodes_[2].sibling = &nodes_[3];
        nodes_[3].child = &nodes_[4];
        nodes_[3].sibling = &nodes_[6];
        nodes_[4].sibling = &nodes_[5];
        motion_ = Low<qzMotion>();
        motion_->frameCount = 10;
        E1000Model = nodes_;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = motion_;
        jet_ = Strip(11);
        E1000JetModel = jet_.model;
    }
    void TearDown() override {
        // The node callback is global; it is removed so that a later model draw cannot call into
        // this robot's drawing.
        qzNodeCallbackSet(nullptr);
        TaskDeleteAll();
        E1000Model = nullptr;
        E1000JetModel = nullptr;
        for (EnemyMotionEntry& m : E1000MotionTable) m.motion = nullptr;
        DrawTest::TearDown();
    }
    // Lays out the vertex and polygon lists word by word. For 11 vertices the vertex list takes 2
    // + 44 + 1 = 47 words and the polygon list 2 + 4 + 33 + 1 = 40 shorts.
    StripModel Strip(int n) {
        StripModel s{};
        s.vlist = Low<std::uint32_t>(2 + 4 * n + 1);
        // The upper half is the chunk's length after this word: the count word plus four words per
        // vertex, 45 for 11 vertices.
        s.vlist[0] = 35u | (1u + 4u * n) << 16;
        s.vlist[1] = 0u | static_cast<std::uint32_t>(n) << 16;
        for (int i = 0; i < n; ++i) {
            // y alternates between 0 and 1, which gives the strip's triangles an area; on one line
            // they would all be degenerate.
            const float x = static_cast<float>(i), y = static_cast<float>(i % 2);
            std::memcpy(&s.vlist[2 + 4 * i], &x, 4);
            std::memcpy(&s.vlist[3 + 4 * i], &y, 4);
            s.vlist[5 + 4 * i] = 0xFFFFFFFFu;
        }
        s.vlist[2 + 4 * n] = 255u;
        s.plist = Low<std::uint16_t>(2 + 4 + 3 * n + 1);
        std::uint16_t* p = s.plist;
        *p++ = 8;  // texture 0
        *p++ = 0;
        *p++ = 65u | 0x01u << 8;
        *p++ = static_cast<std::uint16_t>(2 + 3 * n);
        *p++ = 1;
        *p++ = static_cast<std::uint16_t>(n);
        // Three shorts per vertex: index, u, v. The first triple starts at short 6, after two
        // texture shorts and four of strip header, which is the offset the scrolling test relies
        // on.
        for (int i = 0; i < n; ++i) {
            *p++ = static_cast<std::uint16_t>(i);
            *p++ = static_cast<std::uint16_t>(10 * i);
            *p++ = static_cast<std::uint16_t>(100 + i);
        }
        *p = 255;
        s.model = Low<qzChunkModel>();
        s.model->vlist = s.vlist;
        s.model->plist = s.plist;
        s.model->radius = 0.0f;
        return s;
    }
    // Creates the task directly and fills in what a placement would supply: form 0, speed 3, reach
    // 40, two shots, a gap of 90. These must be set before the exec call, which reads them at
    // creation.
    Task* Robot(qzVector at) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EnemyE1000, "E 1000");
        t->entity->pos = at;
        t->entity->scale = {0.0f, 3.0f, 40.0f};
        t->entity->rot = {2, 0, 90};
        EnemyE1000(t);
        return t;
    }
    static E1000Work* Own(Task* t) { return static_cast<E1000Work*>(t->work4); }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }

    qzObject* nodes_ = nullptr;
    qzMotion* motion_ = nullptr;
    StripModel jet_{};
};

void ExpectNear(const qzVector& got, const qzVector& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// With no pitch, a gun sits at head height 18 - 5.5 = 12.5, and its muzzle (6.1, 12.5, 4.05) turns
// by a quarter to (4.05, 12.5, -6.1). A pitch of 0x4000 is a quarter turn: about the head, the
// offset (6.1, -5.5) becomes (-5.5, -6.1), so the height is 18 - 6.1 = 11.9 and z ends at 5.5.
TEST_F(E1000DrawTest, TheDrawCapturesTheMuzzlesOfTheGunsUnderTheTurnedHead) {
    const qzVector at = {10.0f, 5.0f, -80.0f};
    Task* t = Robot(at);
    E1000Work* own = Own(t);
    // Before any draw the exec's muzzles: on the body at the robot's pose.
    ExpectNear(own->muzzle1, {at.x + 6.1f, at.y + 12.5f, at.z + 4.0f});
    ExpectNear(own->muzzle0, {at.x + 6.1f, at.y + 12.5f, at.z - 4.0f});
    // The guns hang under the second head node; the robot is drawn turned a
    // quarter turn more than its yaw (0), and the heads by minus the pitch.
    const struct {
        std::int32_t pitch;
        qzVector gun1, gun0;
    } rows[] = {
        {0, {4.05f, 12.5f, -6.1f}, {-3.95f, 12.5f, -6.1f}},
        {0x4000, {4.05f, 11.9f, 5.5f}, {-3.95f, 11.9f, 5.5f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pitch 0x" << std::hex << row.pitch);
        own->headPitch = row.pitch;
        // Cleared so that the values checked can only come from this draw, not from the exec or
        // the row before.
        own->muzzle1 = own->muzzle0 = {};
        E1000Draw(t);
        ExpectNear(own->muzzle1, {at.x + row.gun1.x, at.y + row.gun1.y, at.z + row.gun1.z});
        ExpectNear(own->muzzle0, {at.x + row.gun0.x, at.y + row.gun0.y, at.z + row.gun0.z});
    }
    // A model without guns (a single node) leaves the muzzles as they were.
    E1000Model = &nodes_[6];
    own->muzzle1 = {1.0f, 2.0f, 3.0f};
    E1000Draw(t);
    ExpectNear(own->muzzle1, {1.0f, 2.0f, 3.0f});
}

TEST_F(E1000DrawTest, TheJetFlameIsDrawnWhileHoveringFromTheRobotsOwnCopy) {
    Task* t = Robot({10.0f, 5.0f, -80.0f});
    EnemyWork* w = W(t);
    w->timer2 = 3;
    w->timer3 = -34;
    const struct {
        // An entry of the motion table, not a state: the flame depends on the motion being played,
        // and the hovering robot shows none while it fires.
        int entry;
        bool flame;
    } rows[] = {
        {kE1000GiveUp, false}, {kE1000HoverIdle, true}, {kE1000HoverAiming, true}, {kE1000HoverFiring, false},
        {kE1000Idle, false},
    };
    // A snapshot of all 40 shorts of the jet's polygon list, compared after every draw.
    std::vector<std::uint16_t> before(jet_.plist, jet_.plist + 2 + 4 + 3 * 11 + 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << row.entry);
        // Current and requested motion are made equal so that no change of motion is pending.
        w->motion.current = w->motion.request = static_cast<std::int8_t>(row.entry);
        w->motion.mode = kEnemyPlayLoop;
        rec()->ClearCalls();
        E1000Draw(t);
        // The robot's nodes carry no meshes here, so any recorded draw must be the flame.
        EXPECT_EQ(!Draws().empty(), row.flame);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), jet_.plist)) << "the shared model is only read";
    }
    // Without its jet node the robot draws no flame.
    nodes_[3].sibling = nullptr;
    // This motion drew a flame in the table above, so an empty result now can only be due to the
    // jet node cut from the tree.
    w->motion.current = kE1000HoverIdle;
    rec()->ClearCalls();
    E1000Draw(t);
    EXPECT_TRUE(Draws().empty());
}

// A count beyond the strip's 11 pairs stops at the last one, and 0 moves none. The sums wrap at 16
// bits: a du of -1 takes the first u from 0 to 65535, and a dv of 0x10000 leaves v as it was.
TEST_F(E1000DrawTest, ScrolledCoordinatesMoveTheFirstPairsOfACopy) {
    // Eleven pairs (10 i, 100 + i); the first ten move, the eleventh stays.
    const struct {
        int pairs, du, dv;
        int moved;
    } rows[] = {
        {10, 3, -34, 10},
        {11, 3, -34, 11},
        {12, 3, -34, 11},
        {0, 3, -34, 0},
        {10, -1, 0x10000, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pairs " << row.pairs << " du " << row.du << " dv " << row.dv);
        const qzChunkModel* copy = EnemyUvScrolled(jet_.model, row.pairs, row.du, row.dv);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, jet_.model);
        // Only the polygon list is duplicated; the copy shares the model's vertices.
        EXPECT_EQ(copy->vlist.get(), jet_.vlist);
        const std::uint16_t* p = copy->plist.get() + 6;
        for (int i = 0; i < 11; ++i) {
            const bool moved = i < row.moved;
            EXPECT_EQ(p[3 * i], i);
            EXPECT_EQ(p[3 * i + 1], static_cast<std::uint16_t>(10 * i + (moved ? row.du : 0))) << i;
            EXPECT_EQ(p[3 * i + 2], static_cast<std::uint16_t>(100 + i + (moved ? row.dv : 0))) << i;
            // Each row starts from the untouched model, so offsets do not add up from one call to
            // the next.
            EXPECT_EQ(jet_.plist[6 + 3 * i + 1], 10 * i) << "the model keeps its own";
        }
    }
    EXPECT_EQ(EnemyUvScrolled(nullptr, 10, 1, 1), nullptr);
    // With nothing to scroll, the very same model comes back rather than a copy, so a caller
    // cannot count on a new object.
    qzChunkModel bare{};
    EXPECT_EQ(EnemyUvScrolled(&bare, 10, 1, 1), &bare) << "no polygon list: nothing to scroll";
}

} // namespace e_1000_draw_test
