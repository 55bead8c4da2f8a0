// The ghost: what each form takes from the placement, its state machine
// (state, input, next state), the large form's three hits at least 60 frames
// apart, the circling radius, a boss's child ghost that the distance clip
// leaves alone, and the wobbling part copies that its destructor releases.
#include "src/enemy/ghost/e_ghost.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/effect/model_deformer.h"
#include "src/enemy/enemy_damage.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace e_ghost_test {

constexpr qzVector kHome = {100.0f, 20.0f, -50.0f};

// A part node with a chunk model of three vertices in the low arena, as the
// data library's models are.
struct PartModel {
    std::uint32_t* list;
    qzChunkModel* model;
    qzObject* node;
    PartModel() {
        constexpr int kVerts = 3;
        // Two leading words, six words for each of the three vertices and one end word make 21.
        const std::size_t words = 2 + kVerts * 6 + 1;
        list = static_cast<std::uint32_t*>(platform::LowCalloc(words, 4));
        // The high half holds the chunk's length without this header word and the end word: 21 - 2
        // = 19. The second word carries the vertex count of 3 in its high half.
        list[0] = 41u | static_cast<std::uint32_t>((words - 2) << 16);
        list[1] = static_cast<std::uint32_t>(kVerts << 16);
        // Vertex i gets 1.0 in its i-th float, which lands in words 2, 9 and 16 of the list. The
        // three vertices thus differ, and their other floats stay zero from the cleared
        // allocation.
        for (int i = 0; i < kVerts; ++i) reinterpret_cast<float*>(list + 2 + i * 6)[i] = 1.0f;
        list[words - 1] = 255;
        model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
        model->vlist = list;
        model->radius = 1.0f;
        node = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject) + 4));
        node->model = model;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    }
    ~PartModel() {
        platform::LowFree(node);
        platform::LowFree(model);
        platform::LowFree(list);
    }
};

class EGhostTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        parts_ = new PartModel[3];
        // Each set of the global table shares the same three nodes, so a ghost finds a model for
        // whichever set its form or size picks.
        for (auto& set : GhostPartModels)
            for (int p = 0; p < 3; ++p) set[p] = parts_[p].node;
        ClearPoses();
        TimeStopMask = 0;
        Score = 0;
    }
    void TearDown() override {
        // The ghosts go first, while the part models they were made from still exist. Then the
        // global pointers are cleared, and only after that are the nodes freed.
        TaskDeleteAll();
        for (auto& set : GhostPartModels)
            for (const qzObject*& m : set) m = nullptr;
        delete[] parts_;
        ClearPoses();
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // The posed bodies are left out: the ghosts draw their wobbling parts.
    static void ClearPoses() {
        for (const qzObject*& m : GhostPoseModels) m = nullptr;
        for (const qzMotion*& m : GhostPoseMotions) m = nullptr;
        GhostScareSecondMotion = nullptr;
        GhostGrabShape = nullptr;
    }
    // Placement passes the form, sight and roaming parameters in the scale vector. The direct call
    // of EnemyGhost is the ghost's first, after which its work, collision and start state are
    // there; tests that must change the placement entry before that call use Place themselves.
    Task* Ghost(int form, float sight = 0.0f, float roam = 0.0f) {
        Task* t = Place(EnemyGhost, kHome, {static_cast<float>(form), sight, roam});
        if (t) EnemyGhost(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static GhostWork* G(Task* t) { return static_cast<GhostWork*>(t->work4); }
    // One frame of the ghost alone. The collision queries are reset first so that they start
    // afresh each frame, while a contact set up by Touch or Hit before the call is still seen by
    // the ghost.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    // A hit needs both halves: the contact with the player's attack object, which tells whose hit
    // it is, and the damage flag on the ghost.
    static void Hit(Task* t, Task* player) {
        Touch(t, AttackOf(player));
        t->entity->flags |= kEnemyEntityHit;
    }
    PartModel* parts_ = nullptr;
};

TEST_F(EGhostTest, EachFormTakesItsStateCollisionAndParts) {
    struct Row {
        float p1;
        int form;
        int start;
        int type; // -1: no collision
        int shapes;
        int deformers;
        // The form is the parameter cut to a whole number, so 2.9 gives form 2. Values outside 0
        // to 6, here 7 and -1, fall back to form 0.
        bool tagged;
    } rows[] = {
        {0.0f, 0, kGhostCircle, 2, 1, 3, false},    {1.0f, 1, kGhostLurk, -1, 0, 3, false},
        {2.9f, 2, kGhostFloatHome, 2, 1, 3, true},  {3.0f, 3, kGhostFloatHome, 2, 1, 3, false},
        {4.0f, 4, kGhostLarge, 2, 3, 1, true},      {5.0f, 5, kGhostFadeOut, 2, 1, 3, false},
        {6.0f, 6, kGhostStill, 3, 1, 3, false},     {7.0f, 0, kGhostCircle, 2, 1, 3, false},
        {-1.0f, 0, kGhostCircle, 2, 1, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "parameter 1 " << row.p1);
        // The turns about x and z are given on purpose: the ghost has to clear them. The scale
        // likewise stops being parameters and becomes 1 once they have been read.
        Task* t = Place(EnemyGhost, kHome, {row.p1, 10.0f, 0.0f}, {0x1234, 0x2000, 0x0567});
        EnemyGhost(t);
        const EntityData* e = t->entity;
        const EnemyWork* w = W(t);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(GhostFormOf(w), row.form);
        EXPECT_EQ(e->action, row.start);
        if (row.type < 0) {
            EXPECT_EQ(e->colli, nullptr);
        } else {
            ASSERT_NE(e->colli, nullptr);
            EXPECT_EQ(e->colli->type, row.type);
            EXPECT_EQ(e->colli->shapeCount, row.shapes);
            // Matters for the large form, whose three shapes stand for its three sizes; with one
            // shape the loop does not run.
            for (int i = 1; i < row.shapes; ++i)
                EXPECT_TRUE(e->colli->shapes[i].flags & kShapeDisabled) << "only the first shape is on";
        }
        int made = 0;
        // Counts the slots that are filled: the large ghost starts with a single part, the other
        // forms with three.
        for (ModelDeformer* d : G(t)->deformers) made += d != nullptr;
        EXPECT_EQ(made, row.deformers);
        EXPECT_FLOAT_EQ(w->sightRange2, 3600.0f) << "(10 + 50) squared";
        EXPECT_FLOAT_EQ(w->nearRange2, 3600.0f);
        EXPECT_EQ(w->sightAngle, 0x71C7);
        EXPECT_EQ(w->turnStep, 0x300);
        EXPECT_FLOAT_EQ(w->velocity.x, 1.0f);
        EXPECT_FLOAT_EQ(w->footOffset, -6.0f);
        EXPECT_FLOAT_EQ(e->scale.x, 1.0f);
        EXPECT_FLOAT_EQ(e->scale.y, 1.0f);
        EXPECT_EQ(e->rot.x, 0);
        EXPECT_EQ(e->rot.z, 0);
        EXPECT_EQ((w->flags & kEnemyCounted) != 0, row.tagged);
        EXPECT_EQ(t->destructor, GhostDestroy);
        EXPECT_EQ(t->displaySorted, GhostDisplay);
        TaskDeleteAll();
    }
}

TEST_F(EGhostTest, ThePartCopiesAreLinkedIntoOneTree) {
    Task* t = Ghost(kGhostFormChaser);
    const GhostWork* g = G(t);
    ASSERT_NE(g->parts[0].copy, nullptr);
    // The root of the tree is the first part's own copy, so drawing from it reaches the other two:
    // down to part 2, then across to part 3. The null links at the ends keep a walk from running
    // on.
    EXPECT_EQ(GhostPartsTree(g), g->parts[0].copy);
    EXPECT_EQ(g->parts[0].copy->child.get(), g->parts[1].copy) << "part 2 is the child of part 1";
    EXPECT_EQ(g->parts[1].copy->sibling.get(), g->parts[2].copy) << "part 3 the next sibling of part 2";
    EXPECT_EQ(g->parts[2].copy->child.get(), nullptr);
    EXPECT_EQ(g->parts[0].copy->sibling.get(), nullptr);
    EXPECT_EQ(g->deformers[0]->mode, 0);
    EXPECT_FLOAT_EQ(g->deformers[0]->amplitude, 0.98f);
    EXPECT_EQ(g->deformers[0]->frequency, 0x3000);
    EXPECT_EQ(g->deformers[0]->phaseStep, 0x1400);
}

// What is changed before the single frame of a row. With kNobody the player stays 300 away and
// nothing touches the ghost.
enum Input { kNobody, kSeen, kAttacked, kTouched, kHeld, kLetGo, kFadedOut };

TEST_F(EGhostTest, TheStateMachine) {
    struct Row {
        int form;
        int state;
        Input input;
        int next;
        std::uint32_t score;
    } rows[] = {
        {0, kGhostCircle, kNobody, kGhostCircle, 0},      {0, kGhostCircle, kSeen, kGhostScared, 0},
        {0, kGhostCircle, kAttacked, kGhostVanish, 0},    {1, kGhostLurk, kNobody, kGhostLurk, 0},
        {1, kGhostLurk, kSeen, kGhostScared, 0},          {2, kGhostFloatHome, kNobody, kGhostFloatHome, 0},
        {2, kGhostFloatHome, kSeen, kGhostChase, 0},      {2, kGhostChase, kAttacked, kGhostVanish, 100},
        {2, kGhostChase, kFadedOut, kGhostFloatHome, 0},  {3, kGhostFloatHome, kSeen, kGhostChaseFast, 0},
        {3, kGhostChaseFast, kTouched, kGhostRide, 0},    {3, kGhostChaseFast, kAttacked, kGhostRide, 0},
        {3, kGhostRide, kHeld, kGhostRide, 0},            {3, kGhostRide, kLetGo, kGhostFadeHome, 0},
        {3, kGhostFadeHome, kFadedOut, kGhostFloatHome, 0}, {5, kGhostFadeOut, kNobody, kGhostFadeOut, 0},
        {5, kGhostFadeOut, kFadedOut, kGhostFloatHome, 0}, {0, kGhostScared, kFadedOut, kGhostFaded, 0},
        {1, kGhostScared, kFadedOut, kGhostVanish, 0},    {6, kGhostScared, kFadedOut, kGhostDelete, 0},
        {6, kGhostStill, kSeen, kGhostStill, 0},          {6, kGhostStill, kAttacked, kGhostScared, 0},
        {4, kGhostLarge, kSeen, kGhostLarge, 0},          {4, kGhostLarge, kAttacked, kGhostMedium, 0},
        {0, kGhostVanish, kNobody, kGhostVanish, 0},      {0, kGhostVanish, kFadedOut, kGhostDelete, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "form " << row.form << " state " << row.state << " input " << row.input);
        // With a sight parameter of 0 the sight range is 0 + 50, so a player 300 from home is out
        // of sight of the ghost wherever it stands on its ring of 100.
        Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
        ASSERT_NE(p, nullptr);
        Task* t = Ghost(row.form);
        EntityData* e = t->entity;
        EnemyWork* w = W(t);
        // The state is forced after the first call, so the other fields keep what the form's own
        // start gave them unless the input sets them.
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kSeen: // the circler stands 100 from home
            // Seen means within 50. At 20 from home the player would still be at least 80 from a
            // circler on its ring of 100, hence the 110 for form 0.
            p->entity->pos = {kHome.x + (row.form == 0 ? 110.0f : 20.0f), kHome.y, kHome.z};
            break;
        case kAttacked: Hit(t, p); break;
        case kTouched: Touch(t, p); break;
        case kHeld:
        case kLetGo:
            // The ghost looks up its held player by this index. The two inputs differ in that
            // player's action alone: with 38 the ride goes on, with 1 the ghost lets go and fades
            // home.
            e->index = 0;
            p->entity->action = row.input == kHeld ? 38 : 1;
            break;
        case kFadedOut:
            // Puts the ghost at the end of its fade, so that the very next frame leaves the state.
            // The vanishing ghost is set to -1 itself, the others just short of it.
            w->auxF1 = row.state == kGhostVanish ? -1.0f : -0.99f;
            e->counter = 601;
            break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        EXPECT_EQ(Score, row.score);
        // A grabber answers an attack like a touch, so both inputs must send the player the hold
        // command and store his number, 0.
        if (row.input == kTouched || (row.form == 3 && row.input == kAttacked)) {
            EXPECT_EQ(TakeCommand(0), 22) << "the player is held";
            EXPECT_EQ(e->index, 0) << "the held player";
        }
        // A ghost that has vanished for good also clears its placement's present and loaded flags.
        if (row.next == kGhostDelete && row.state == kGhostVanish) {
            EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "retired";
        }
        if (row.next == kGhostFloatHome && row.input == kFadedOut) {
            // The ghost is put exactly on its home in x and z; the height is left unchecked.
            EXPECT_FLOAT_EQ(e->pos.x, kHome.x) << "back at home";
            EXPECT_FLOAT_EQ(e->pos.z, kHome.z);
        }
        Score = 0;
        // Takes the player away too, so each row adds him anew at his distant place.
        TaskDeleteAll();
    }
}

TEST_F(EGhostTest, TheLargeGhostTakesThreeHitsAtLeastSixtyFramesApart) {
    Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
    Task* t = Ghost(kGhostFormLarge);
    EntityData* e = t->entity;
    // One pointer serves the whole test: changing size switches the flags of the same three shapes
    // and does not replace the collision record.
    const CollisionInfo* c = e->colli;
    auto on = [c](int i) { return !(c->shapes[i].flags & kShapeDisabled); };
    Hit(t, p);
    Run(t);
    ASSERT_EQ(e->action, kGhostMedium);
    EXPECT_TRUE(!on(0) && on(1) && !on(2)) << "the medium body only";
    EXPECT_EQ(W(t)->timer, 59) << "60, less the frame of the hit";
    EXPECT_EQ(G(t)->deformers[0] != nullptr && G(t)->deformers[2] != nullptr, true) << "three medium parts";
    // Frames 1..58 later the timer still runs: a hit is ignored.
    for (int i = 0; i < 58; ++i) Run(t);
    ASSERT_EQ(W(t)->timer, 1);
    Hit(t, p);
    Run(t);
    EXPECT_EQ(e->action, kGhostMedium) << "a hit while the timer runs";
    // A refused hit must not stay pending, or it would take effect by itself as soon as the timer
    // ran out.
    EXPECT_EQ(e->flags & kEnemyEntityHit, 0) << "and its damage flag is cleared";
    ASSERT_EQ(W(t)->timer, 0);
    Hit(t, p);
    Run(t);
    ASSERT_EQ(e->action, kGhostSmall);
    EXPECT_TRUE(!on(0) && !on(1) && on(2)) << "the small body only";
    // The first two hits change the size without points; the whole 300 comes with the last one.
    EXPECT_EQ(Score, 0u);
    // The timer stands at 59 after the second hit, so 59 frames bring it to 0. The state is set
    // again before each one so that the ghost is sure to be small when the third hit lands.
    for (int i = 0; i < 59; ++i) {
        e->action = kGhostSmall;
        Run(t);
    }
    Hit(t, p);
    Run(t);
    EXPECT_EQ(e->action, kGhostVanish);
    EXPECT_EQ(Score, 300u);
}

TEST_F(EGhostTest, TheCirclerCirclesHomeAtTheRoamingRadius) {
    AddPlayer(0, 0, {kHome.x + 1000.0f, kHome.y, kHome.z});
    // The radius is 100 plus the roaming parameter, here 100 + 50 = 150.
    Task* t = Place(EnemyGhost, kHome, {0.0f, 0.0f, 50.0f});
    // Widened before the ghost's first call, so that it is not unloaded with the only player 1000
    // away. That distance also keeps him out of sight, which would end the circling.
    t->setEntry->unloadRange = 4.0e6f;
    EnemyGhost(t);
    for (int i = 0; i < 40; ++i) {
        Run(t);
        const float dx = t->entity->pos.x - kHome.x, dz = t->entity->pos.z - kHome.z;
        ASSERT_NEAR(std::sqrt(dx * dx + dz * dz), 150.0f, 1e-2f) << "frame " << i;
    }
}

TEST_F(EGhostTest, ABossChildGhostIsNotClippedByDistance) {
    AddPlayer(0, 0, {kHome.x + 5000.0f, kHome.y, kHome.z});
    Task* boss = PlaceKept(nullptr, kHome);
    Task* child = TaskCreateChild(kTaskEntity, EnemyGhost, boss);
    ASSERT_NE(child, nullptr);
    // A child has no placement of its own to read, so its form, 2, is written into the scale
    // before its first run.
    child->entity->scale = {2.0f, 0.0f, 0.0f};
    Task* placed = Ghost(kGhostFormChaser);
    // The first of these runs is the child's setup, which the placed ghost has already had inside
    // Ghost(); the others give the distance clip its chance.
    for (int i = 0; i < 4; ++i) Run(child);
    Run(placed);
    EXPECT_EQ(child->exec, EnemyGhost) << "the child lives on";
    EXPECT_EQ(child->entity->action, kGhostFloatHome);
    // Clipping only swaps the task's exec for TaskDelete, which would act on the next run, so the
    // task can still be read here.
    EXPECT_EQ(placed->exec, TaskDelete) << "a placed ghost that far is clipped";
}

TEST_F(EGhostTest, TheDestructorFreesTheDeformersAndTheirCopies) {
    AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z});
    // Textures and the player are loaded before the blocks are counted, and pending releases are
    // finished, so that the difference comes from the ghost alone.
    GhostTexLoad();
    DeferredReleaseTick(1);
    const auto before = platform::LowArenaGetStats().blocks;
    Task* t = Ghost(kGhostFormChaser);
    ASSERT_NE(G(t)->deformers[2], nullptr);
    TaskDelete(t);
    // The copies are released with a delay, so the count is back to its old value only after this
    // tick.
    DeferredReleaseTick(1);
    EXPECT_EQ(platform::LowArenaGetStats().blocks, before) << "no copy left behind";
}

// The grabber grabs whoever touches it, a player's attack object for its
// player as the player himself; a touch by nobody's object grabs nobody.
TEST_F(EGhostTest, TheGrabberGrabsThePlayerWhoseObjectTouchesIt) {
    Task* p = AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z});
    Task* other = PlaceKept(nullptr, {kHome.x + 200.0f, kHome.y, kHome.z});
    const struct {
        const char* what;
        int toucher; // 0 the player, 1 his attack object, 2 an object of nobody's
        int next;
    } rows[] = {{"player", 0, kGhostRide}, {"attack object", 1, kGhostRide}, {"other", 2, kGhostChaseFast}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Task* t = Ghost(kGhostFormGrabber);
        t->entity->action = kGhostChaseFast;
        Touch(t, r.toucher == 0 ? p : r.toucher == 1 ? AttackOf(p) : other);
        // The damage flag is set in all three rows, so what decides is the owner of the touching
        // object and not the flag.
        t->entity->flags |= kEnemyEntityHit;
        Run(t);
        EXPECT_EQ(t->entity->action, r.next);
        // With no hold sent the answer is -1. Reading also removes the command, or the third row
        // would still find the 22 of the second.
        EXPECT_EQ(TakeCommand(0), r.next == kGhostRide ? 22 : -1);
        EXPECT_EQ(Score, 0u) << "the grabber takes no damage from a touch";
        TaskDelete(t);
    }
}

// A chase's push forward (0.1 a frame) is on from the chase's first frame.
TEST_F(EGhostTest, AChaseSpeedsUpFromItsFirstFrame) {
    AddPlayer(0, 0, {kHome.x + 300.0f, kHome.y, kHome.z}); // straight ahead: no turn
    Task* t = Ghost(kGhostFormChaser);
    EnemyWork* w = W(t);
    t->entity->action = kGhostChase;
    t->entity->rot.y = 0;
    // With the acceleration cleared, a gain in the first frame can come only from a push that is
    // set before the speed is updated: 0.5 + 0.1 = 0.6, then 0.7.
    w->accel = {0.0f, 0.0f, 0.0f};
    w->velocity.x = 0.5f;
    Run(t);
    EXPECT_FLOAT_EQ(w->velocity.x, 0.6f);
    Run(t);
    EXPECT_FLOAT_EQ(w->velocity.x, 0.7f);
}

// The drawing state of a ghost: what the library sees while the ghost is
// drawn, and all of it put back afterwards.
TEST_F(EGhostTest, TheTranslucentDrawStateReachesTheLibraryAndIsPutBack) {
    const struct {
        bool faded;
        float visibility;
        std::uint32_t orDrawn;
        std::uint32_t flagsDrawn;
        float colourDrawn;
    } rows[] = {
        {false, 0.0f, 0x8000u, 0x35Au | kQzFlagMaterialMasks, 0.25f},
        {true, -0.4f, 0x8800u, (0x35Au & ~kQzFlagColorReplace) | kQzFlagColorAdd | kQzFlagMaterialMasks, -0.4f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.faded);
        qzControlFlags = 0x35Eu; // with bit 4 and the replacing override
        qzMaterialAndMask = 0xFFFF7FFFu;
        qzMaterialOrMask = 0xF700u;
        for (int i = 0; i < 4; ++i) ConstantColor[i] = 0.25f;
        // (Selecting a light slot may switch the lighting bit 0x1 on.)
        {
            // The constructor sets the drawing state and the destructor puts it back, so the inner
            // block marks the time of drawing and the checks after it see the restored values.
            const GhostDrawState state(r.faded, r.visibility);
            EXPECT_EQ(qzControlFlags & ~0x1u, r.flagsDrawn);
            EXPECT_EQ(qzMaterialOrMask, r.orDrawn) << "0x7700 off, 0x800 on only while faded";
            EXPECT_EQ(qzMaterialAndMask, 0xFFFF7FFFu);
            EXPECT_EQ(ConstantColor[0], r.colourDrawn);
            EXPECT_EQ(ConstantColor[1], r.faded ? 0.0f : 0.25f);
        }
        EXPECT_EQ(qzControlFlags & ~0x1u, 0x35Eu);
        EXPECT_EQ(qzMaterialOrMask, 0xF700u);
        EXPECT_EQ(qzMaterialAndMask, 0xFFFF7FFFu);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ConstantColor[i], 0.25f);
    }
    // Back to neutral masks, all ones for AND and zero for OR, since these are globals that later
    // tests would inherit.
    qzControlFlags = 0;
    qzMaterialAndMask = 0xFFFFFFFFu;
    qzMaterialOrMask = 0;
    for (float& c : ConstantColor) c = 0.0f;
}

// The grab model is morphed by its shape motion while the ghost grabs (4)
// and lets go (6); the other posed bodies are posed only.
TEST_F(EGhostTest, TheGrabModelIsMorphedByItsShapeMotion) {
    static qzObject body{};
    static qzMotion motion{};
    static qzMotion shape{};
    // Ten frames, so that the frame of 1.5 used below lies inside both motions.
    motion.frameCount = shape.frameCount = 10;
    static qzMatrix stack[kQzMatrixStackSlots]{};
    // The display works on the library's global matrix stack, view and shape context. They are
    // saved before a private stack is installed and put back at the end.
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrix savedView = qzViewMatrix;
    const qzShapeContext savedMain = qzShapeMain;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    for (const qzObject*& m : GhostPoseModels) m = &body;
    for (const qzMotion*& m : GhostPoseMotions) m = &motion;
    GhostScareSecondMotion = &motion;
    Task* t = Ghost(kGhostFormGrabber);
    EnemyWork* w = W(t);
    const struct {
        std::int8_t request;
        bool withShape, morphed;
    } rows[] = {
        {kGhostMotionGrab, true, true},     {kGhostMotionRelease, true, true}, {kGhostMotionGrab, false, false},
        {kGhostMotionScare, true, false},   {kGhostMotionRide, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "motion " << int(r.request) << " shape " << r.withShape);
        t->entity->action = kGhostRide;
        w->motion.request = r.request;
        w->motion.frame = 1.5f;
        GhostGrabShape = r.withShape ? &shape : nullptr;
        // A mark that no row expects from a morph. It is set anew each time, because the 1.5 of an
        // earlier row would otherwise pass for a morph in this one.
        qzShapeMain.frame = -1.0f;
        GhostDisplay(t);
        // A morph hands the motion's own frame, 1.5, to the shape context. Without a shape motion
        // even the grab leaves the mark alone, so a missing shape means plain posing.
        EXPECT_EQ(qzShapeMain.frame, r.morphed ? 1.5f : -1.0f);
    }
    qzShapeMain = savedMain;
    qzMatrixStack = savedStack;
    qzMatrixStackBlock = savedBlock;
    qzViewMatrix = savedView;
}

} // namespace e_ghost_test
