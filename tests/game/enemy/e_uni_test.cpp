// The rolling spiked enemy: what it takes from the placement with its four
// balls, its state machine (state, input, next state), the step back to the
// previous position when it strays beyond its range, its balls bursting in
// the frame it dies, a glowing ball that bursts by itself on a touch while
// the others keep orbiting, and the flash drawn over a glowing ball.
#include "graphics/model/qz_object.h"
#include "src/enemy/uni/e_uni.h"

#include "graphics/model/qz_chunk_model.h"
#include "platform/arena/low_arena.h"
#include "graphics/model/qz_object.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_debris.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

namespace e_uni_test {

constexpr qzVector kHome = {-40.0f, 0.0f, 25.0f};

// Children hang in a ring, so the walk ends when the next link is the first child again; with no
// children it never starts. A ball is known by its exec alone, so one that has already burst (exec
// is TaskDelete) is no longer listed. Tests that look at burst balls therefore take the vector
// first.
std::vector<Task*> Balls(const Task* t) {
    std::vector<Task*> balls;
    const Task* head = t->firstChild;
    for (Task* c = t->firstChild; c; c = c->next == head ? nullptr : c->next)
        if (c->exec == UniSpikeExec || c->exec == UniGlowExec) balls.push_back(c);
    return balls;
}

class EUniTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        TimeStopMask = 0;
        Score = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // Runs the creation step by hand, so the task comes back with its work and balls ready. The
    // form goes in the first placement value and the range of 20 in the third. The tilts 0x100 and
    // 0x200 are nonzero on purpose: the creation test can then see rot.x and rot.z being cleared.
    Task* Uni(float form, int heading = 0) {
        Task* t = Place(EnemyUni, kHome, {form, 0.0f, 20.0f}, {0x100, heading, 0x200});
        if (t) EnemyUni(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // One frame of a single task: the collision query is reset before exec runs. A ball needs its
    // own call; running the parent this way is not relied on to run its children.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
};

// Spiked balls come in pairs sharing a tilt, their orbit angles 0x8000 apart (0x2000 and 0xA000),
// while glowing balls lie level at steps of 0x4000. The last row shows that a first value of 2
// gives form 0, the same as 0.
TEST_F(EUniTest, CreationGivesFourBallsOnTheirOrbits) {
    const struct {
        float p1;
        int form;
        TaskFunc exec;
        std::int32_t tilts[4];
        std::int32_t orbits[4];
    } rows[] = {
        {0.0f, 0, UniSpikeExec, {0x1C00, 0x1C00, -0x1C00, -0x1C00}, {0x2000, 0xA000, 0x6000, 0xE000}},
        {1.0f, 1, UniGlowExec, {0, 0, 0, 0}, {0x2000, 0x6000, 0xA000, 0xE000}},
        {2.0f, 0, UniSpikeExec, {0x1C00, 0x1C00, -0x1C00, -0x1C00}, {0x2000, 0xA000, 0x6000, 0xE000}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.p1);
        Task* t = Uni(row.p1, 0x3000);
        const EntityData* e = t->entity;
        ASSERT_NE(W(t), nullptr);
        EXPECT_EQ(e->mode, row.form);
        EXPECT_EQ(e->action, kUniTurn);
        EXPECT_EQ(W(t)->aimAngle, 0x3000) << "the first heading";
        EXPECT_FLOAT_EQ(W(t)->nearRange2, 10000.0f) << "(20 + 80) squared";
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ(W(t)->flags & 0xF, 0xF);
        const std::vector<Task*> balls = Balls(t);
        ASSERT_EQ(balls.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(balls[i]->exec, row.exec);
            // The child list runs against the ball numbers: the first ball listed has command 3,
            // the last 0. The tilt and orbit columns are in list order, not in command order.
            EXPECT_EQ(balls[i]->entity->command, 3 - i);
            EXPECT_EQ(balls[i]->entity->rot.x, row.tilts[i]);
            EXPECT_EQ(balls[i]->entity->rot.y, row.orbits[i]);
            EXPECT_FLOAT_EQ(balls[i]->entity->scale.x, 12.0f);
            EXPECT_FLOAT_EQ(balls[i]->entity->colli->radius, 10.0f);
        }
        TaskDeleteAll();
    }
}

// What is arranged before the single frame of a row. Unless the input moves the player, it stands
// 350 from home, too far to be chased.
enum Input { kNobody, kInSight, kStrayed, kStrayedInSight, kAttacked, kAimed };

TEST_F(EUniTest, TheStateMachine) {
    const struct {
        int state;
        Input input;
        int next;
    } rows[] = {
        {kUniTurn, kNobody, kUniTurn},   {kUniTurn, kAimed, kUniRoll},     {kUniRoll, kNobody, kUniRoll},
        {kUniRoll, kInSight, kUniChase}, {kUniRoll, kStrayed, kUniTurn},   {kUniChase, kNobody, kUniRoll},
        {kUniChase, kInSight, kUniChase}, {kUniRoll, kAttacked, kUniDead},
        {kUniChase, kAttacked, kUniDead}, {kUniTurn, kAttacked, kUniDead},
        // A step back does not stop the same frame's chase test: a chaser
        // that lost sight rolls on, a roller with a player in sight chases.
        {kUniChase, kStrayed, kUniRoll},  {kUniChase, kStrayedInSight, kUniTurn},
        {kUniRoll, kStrayedInSight, kUniChase},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " input " << row.input);
        Task* p = AddPlayer(0, 0, {kHome.x + 350.0f, kHome.y, kHome.z});
        Task* t = Uni(0, 0x8000);
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        // Cleared by hand after creation, so that no row starts with this bit set.
        W(t)->flags &= static_cast<std::uint16_t>(~kEnemyLedgeSuspended);
        switch (row.input) {
        case kInSight: p->entity->pos = {kHome.x + 30.0f, kHome.y, kHome.z}; break;
        // Falls through so that both conditions hold: the player stands 30 from home and the enemy
        // has also left its range.
        case kStrayedInSight: p->entity->pos = {kHome.x + 30.0f, kHome.y, kHome.z}; [[fallthrough]];
        case kStrayed:
            // The limit is 100 from home, kept squared as 10000. The previous position at 99 gives
            // 9801, inside; the current one at 101 gives 10201, outside, so the enemy has to be
            // put back.
            W(t)->prevPos = {kHome.x + 99.0f, kHome.y, kHome.z};
            e->pos = {kHome.x + 101.0f, kHome.y, kHome.z};
            break;
        case kAttacked:
            // A hit takes two things here: the contact with the player's attack and the hit flag
            // on the entity.
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        // The heading to reach is 0x8000, from the placement. Being 0x7FF short of it is near
        // enough to start rolling, whereas the default case's 0 is half a turn away and leaves the
        // enemy turning.
        case kAimed: e->rot.y = 0x8000 - 0x7FF; break;
        default: e->rot.y = 0; break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        if (row.input == kStrayed || row.input == kStrayedInSight) {
            EXPECT_NEAR(e->pos.x, kHome.x + 99.0f, 0.05f) << "back to the previous position (and one slow roll)";
        }
        EXPECT_EQ(Score, row.next == kUniDead ? 100u : 0u);
        // SetUp runs once for the whole table, so the score of a killing row has to be cleared
        // here or the next row would still see 100.
        Score = 0;
        TaskDeleteAll();
    }
}

TEST_F(EUniTest, ItsBallsBurstInTheFrameItDies) {
    Task* p = AddPlayer(0, 0, {kHome.x + 350.0f, kHome.y, kHome.z});
    Task* t = Uni(0);
    t->entity->action = kUniRoll;
    Touch(t, AttackOf(p));
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    ASSERT_EQ(t->entity->action, kUniDead);
    // The list is built once, before the first ball runs, so balls changing their exec inside the
    // loop do not disturb it. The parent must have run first: its dead state is what the balls
    // react to.
    for (Task* b : Balls(t)) {
        Run(b);
        EXPECT_EQ(b->exec, TaskDelete);
    }
    // Death takes two runs of the parent: the first only enters kUniDead, the second retires the
    // placement and sets exec to TaskDelete. The task itself is still there to be read afterwards.
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
}

// The death burst throws the form's own model as its one piece, with the
// form's texture list, and then the sparks.
TEST_F(EUniTest, ItsDeathBurstThrowsItsOwnModel) {
    // Two blank models are enough, since only their addresses are compared to tell which form's
    // model was thrown.
    auto* models = static_cast<qzObject*>(platform::LowCalloc(2, sizeof(qzObject)));
    const qzObject* saved[2] = {UniModels[0], UniModels[1]};
    UniModels[0] = &models[0];
    UniModels[1] = &models[1];
    // Counts the tasks of level 3 with the given exec, walking the ring once, and returns the
    // first one's record, or null if there is none. The record has the debris type only when asked
    // for EnemyDebrisPieceExec; the spark call uses the count alone.
    auto level3 = [](TaskFunc exec) {
        std::size_t n = 0;
        const EnemyDebrisPiece* first = nullptr;
        Task* head = TaskLevelHeads[3];
        for (Task* c = head; c; c = c->next == head ? nullptr : c->next)
            if (c->exec == exec) {
                if (!first) first = static_cast<const EnemyDebrisPiece*>(c->work4);
                ++n;
            }
        return std::make_pair(n, first);
    };
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        Task* p = AddPlayer(0, 0, {kHome.x + 350.0f, kHome.y, kHome.z});
        Task* t = Uni(static_cast<float>(form));
        t->entity->action = kUniRoll;
        Touch(t, AttackOf(p));
        t->entity->flags |= kEnemyEntityHit;
        Run(t);
        ASSERT_EQ(t->entity->action, kUniDead);
        EXPECT_EQ(level3(EnemyDebrisPieceExec).first, 0u) << "nothing until the dead state runs";
        Run(t);
        const auto pieces = level3(EnemyDebrisPieceExec);
        ASSERT_EQ(pieces.first, 1u);
        EXPECT_EQ(pieces.second->model, &models[form]);
        EXPECT_EQ(pieces.second->texList, form ? GhoraTexSlot.list : UniTexSlot.list);
        EXPECT_EQ(level3(EnemySparkExec).first, 64u);
        TaskDeleteAll();
    }
    // The globals get their old models back before the block is freed, and the tasks that point
    // into it were deleted at the end of each pass.
    UniModels[0] = saved[0];
    UniModels[1] = saved[1];
    platform::LowFree(models);
}

TEST_F(EUniTest, ATouchedGlowBallBurstsAloneAndTheOrbitWidensInAChase) {
    Task* p = AddPlayer(0, 0, {kHome.x + 350.0f, kHome.y, kHome.z});
    Task* t = Uni(1);
    // Taken before anything runs, so balls[1] can still be reached after it has burst and dropped
    // out of what Balls would return.
    std::vector<Task*> balls = Balls(t);
    ASSERT_EQ(balls.size(), 4u);
    Touch(balls[1], p);
    for (Task* b : balls) Run(b);
    EXPECT_EQ(balls[1]->exec, TaskDelete);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(balls[i]->exec, UniGlowExec) << "ball " << i;
        EXPECT_FLOAT_EQ(balls[i]->entity->scale.x, 12.0f) << "not chasing: 12";
    }
    // The chase is set on the parent, yet the ball's own scale.x, its orbit radius, is what grows:
    // one frame takes it from 12 to 12.1.
    t->entity->action = kUniChase;
    CollisionQueryReset();
    balls[0]->exec(balls[0]);
    EXPECT_NEAR(balls[0]->entity->scale.x, 12.1f, 1e-5f) << "toward 50 by 0.1 a frame";
}

} // namespace e_uni_test

namespace e_uni_draw_test {

class EUniDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        ball_ = Low<qzObject>(); // no model of its own: only the flash reaches the device
        ball_->scl[0] = ball_->scl[1] = ball_->scl[2] = 1.0f;
        // Both kinds share the one object, so a spiked and a glowing ball differ only by the
        // task's exec.
        UniGlowModel = UniSpikeModel = ball_;
    }
    void TearDown() override {
        UniGlowModel = UniSpikeModel = nullptr;
        DrawTest::TearDown();
    }
    qzObject* ball_ = nullptr;
};

// The counter is the entity's index. Rows 15 and 16 pin the edge, and the spiked row shows that a
// low counter alone gives no flash.
TEST_F(EUniDrawTest, AGlowingBallFlashesWhileItsCounterIsBelowSixteen) {
    const struct {
        TaskFunc exec;
        int counter;
        bool flash;
    } rows[] = {
        {UniGlowExec, 0, true},   {UniGlowExec, 15, true},  {UniGlowExec, 16, false},
        {UniGlowExec, 255, false}, {UniSpikeExec, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "counter " << row.counter << (row.exec == UniSpikeExec ? " spike" : ""));
        Task* b = TaskCreateWithWork(kTaskEntity, 2, row.exec, "ball");
        ASSERT_NE(b, nullptr);
        b->entity->pos = {10.0f, 5.0f, -80.0f};
        b->entity->index = static_cast<std::uint8_t>(row.counter);
        // Saved before the draw, because the flash changes blend and fog and whatever is drawn
        // next relies on finding them as they were.
        const std::uint32_t attr = qzCurrentMaterial->attr;
        const std::uint8_t fog = FogOnFlag;
        rec()->ClearCalls();
        UniBallDraw(b);
        EXPECT_EQ(!Draws().empty(), row.flash);
        EXPECT_EQ(qzCurrentMaterial->attr, attr) << "the blend put back";
        EXPECT_EQ(FogOnFlag, fog) << "the fog put back";
        TaskDeleteAll();
    }
}

TEST_F(EUniDrawTest, AGlowBallsScrolledCoordinatesAreItsDrawsOwn) {
    // One textured strip of four vertices; the ball's texture counter moves
    // the drawn copy's coordinates, never the shared model's.
    ASSERT_TRUE(qzVertexWorkInit());
    // Two header words, four vertices of four words and one closing word, 19 in all. The upper
    // half of the first word is 17: the second header word plus the 16 vertex words. A change in
    // the number of vertices must be made in each of these places.
    auto* vlist = Low<std::uint32_t>(2 + 4 * 4 + 1);
    vlist[0] = 35u | (1u + 4u * 4u) << 16;
    vlist[1] = 0u | 4u << 16;
    for (int i = 0; i < 4; ++i) {
        // The corners of a unit square: i = 0 to 3 gives (0,0), (1,0), (0,1), (1,1). The floats
        // are copied bit by bit into the integer words.
        const float x = static_cast<float>(i % 2), y = static_cast<float>(i / 2);
        std::memcpy(&vlist[2 + 4 * i], &x, 4);
        std::memcpy(&vlist[3 + 4 * i], &y, 4);
        vlist[5 + 4 * i] = 0xFFFFFFFFu;
    }
    vlist[2 + 4 * 4] = 255u;
    const std::uint16_t strip[] = {8, 0, 65u | 0x01u << 8, 14, 1, 4, 0, 0, 0, 1, 0, 255, 2, 255, 0, 3, 255, 255, 255};
    // The model gets a copy, and the local array stays as the reference for the comparison after
    // the draw.
    auto* plist = Low<std::uint16_t>(sizeof strip / sizeof strip[0]);
    std::memcpy(plist, strip, sizeof strip);
    auto* model = Low<qzChunkModel>();
    model->vlist = vlist;
    model->plist = plist;
    ball_->model = model;
    Task* b = TaskCreateWithWork(kTaskEntity, 2, UniGlowExec, "ball");
    ASSERT_NE(b, nullptr);
    EnemyWork work{};
    // 72, not zero, so the coordinates really are scrolled and a write into the shared model would
    // show.
    work.timer3 = 0x18 * 3;
    void* const ownWork = b->work2;
    b->work2 = &work;
    b->entity->pos = {10.0f, 5.0f, -80.0f};
    // At 16 or more there is no flash, so the draws found below can only come from the ball's
    // model.
    b->entity->index = 40; // between flashes
    rec()->ClearCalls();
    UniBallDraw(b);
    EXPECT_FALSE(Draws().empty()) << "the ball is drawn";
    EXPECT_TRUE(std::equal(strip, strip + sizeof strip / sizeof strip[0], plist)) << "the shared model is only read";
    ball_->model = nullptr;
    // The work lent to the task lives on this stack frame, so its own must be back in place before
    // the task is deleted.
    b->work2 = ownWork;
    TaskDeleteAll();
}

} // namespace e_uni_draw_test
