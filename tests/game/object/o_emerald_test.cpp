// The hunt's pieces: registering with the manager, becoming current, being
// taken (with the touch and dig rules), the area and path pieces, the piece
// inside an enemy and the got-it sign.
#include "src/object/o_emerald.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/effect/particlecore.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_kd_door.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using objecttest::ObjectTest;

class EmeraldPieceTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStage_ = StageNumber;
        savedMission_ = MissionNumber;
        savedTwoPlayer_ = TwoPlayerMode;
        savedOver_ = StageOver;
        savedEnded_ = StageEnded;
        StageNumber = 60;
        MissionNumber = 0;
        TwoPlayerMode = 0;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        EmeraldHunt = nullptr;
        PiecePathList = nullptr;
        PiecePathCount = -1;
        GwkDaiPlayedFlags = 0;
        SeStopAll();  // the objects' timed and owned sounds outlive them
        ParticleFreeAll();  // and so does the doors' dust
        StageOver = savedOver_;  // the last piece taken ends the stage
        StageEnded = savedEnded_;
        StageNumber = savedStage_;
        MissionNumber = savedMission_;
        TwoPlayerMode = savedTwoPlayer_;
    }
    std::int16_t savedStage_ = 0;
    std::uint8_t savedMission_ = 0, savedTwoPlayer_ = 0, savedOver_ = 0, savedEnded_ = 0;
    Task* Piece(int kind, int id, qzVector at, qzVector parameters = {}) {
        Task* t = Place(ObjectEmerald, at, parameters, {(kind << 8) | id, 0, 0});
        t->setEntry->flags |= kPlacementNoClip;
        return t;
    }
    // A manager that takes candidates; the first frame of the test's Frame()
    // moves it to waiting for the placement.
    void StartHunt() {
        EmeraldHuntCreate();
        ASSERT_NE(EmeraldHunt, nullptr);
        Frame();
    }
    // The placement's first pass is over: the manager chooses.
    void Choose() {
        EmeraldHunt->state = 2;
        Frame(2);
    }
    // A touch by the player's shape `shape`.
    static void TouchBy(Task* piece, Task* player, std::uint8_t shape) {
        Touch(piece, player);
        piece->entity->colli->hits[0].otherShape = shape;
    }
};

TEST_F(EmeraldPieceTest, KindIsModuloElevenAndAppearanceByKindAndId) {
    struct Case {
        int rotX;
        int kind, id, appearance;
    } cases[] = {
        {0x0005, 0, 5, 0}, {0x0105, 1, 5, 2}, {0x0400, 4, 0, 1}, {0x0C05, 1, 5, 2},  // 12 -> 1
        {0x0A01, 10, 1, -2}, {0x0900, 9, 0, 2}, {0x0901, 9, 1, 0}, {0x0902, 9, 2, 1}, {0x09FF, 9, 255, 1},
    };
    for (const Case& c : cases) {
        Task* t = Place(nullptr, {}, {}, {c.rotX, 0, 0});
        EXPECT_EQ(EmeraldKindOf(t), c.kind) << std::hex << c.rotX;
        EXPECT_EQ(EmeraldIdOf(t), c.id) << std::hex << c.rotX;
        if (c.appearance != -2) {
            EXPECT_EQ(EmeraldAppearance(c.kind, c.id), c.appearance) << std::hex << c.rotX;
        }
    }
    EXPECT_STREQ(EmeraldKindTable[7].name, "A PATHMOVE");
}

TEST_F(EmeraldPieceTest, WithoutAManagerAPieceKeepsAsking) {
    Task* t = Piece(0, 1, {0, 0, 0});
    Frame(4);
    EXPECT_EQ(t->entity->command, kEmeraldWaiting);
    EXPECT_TRUE(Alive(t));
}

TEST_F(EmeraldPieceTest, TheHuntsPicksAreFoundAndTaken) {
    StartHunt();
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // One candidate in each of the three lists: the picks are these three.
    Task* first = Piece(1, 3, {10, 0, 0});
    Task* second = Piece(0, 4, {20, 0, 0});
    Task* third = Piece(4, 5, {30, 0, 0});
    Task* other = Piece(7, 9, {40, 0, 0});  // a path piece with no paths: inert
    Frame();
    Choose();
    for (Task* t : {first, second, third}) EXPECT_EQ(t->entity->command, kEmeraldCurrent) << EmeraldKindOf(t);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 3);
    // Found and taken: the manager marks the slot, the placement retires.
    PlacementEntry* entry = first->setEntry;
    TouchBy(first, p, 0);
    Frame();
    EXPECT_EQ(EmeraldHunt->pieces[0].kind, kEmeraldSlotTaken);
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 2);
    EXPECT_EQ(entry->flags & kPlacementPresent, 0);
    Frame();
    EXPECT_FALSE(Alive(first));
    // The buried piece wants a digging player.
    TouchBy(third, p, 0);
    Frame();
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 2);
    p->entity->action = 62;
    TouchBy(third, p, 0);
    Frame();
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 1);
    TouchBy(second, p, 0);
    Frame();
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 0);
    EXPECT_TRUE(Alive(other));
}

// The whole way on a small placement: the three picks found and taken, then
// the flute played at the stand of the door's group opens the door.
TEST_F(EmeraldPieceTest, HuntFoundThenTheStandOpensTheDoor) {
    StartHunt();
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->action = 62;  // digging: the buried pick counts too
    Task* pieces[] = {Piece(3, 1, {100, 0, 0}), Piece(2, 2, {200, 0, 0}), Piece(4, 3, {300, 0, 0})};
    Task* stand = Place(ObjectGwkDai, {400, 0, 0}, {}, {1, 0, 0});
    Task* door = Place(ObjectKdDoor, {450, 0, 0}, {}, {1, 0, 0});
    stand->setEntry->flags |= kPlacementNoClip;
    door->setEntry->flags |= kPlacementNoClip;
    Frame();
    Choose();
    for (Task* piece : pieces) {
        ASSERT_EQ(piece->entity->command, kEmeraldCurrent);
        p->entity->pos = piece->entity->pos;
        TouchBy(piece, p, 0);
        Frame();
    }
    EXPECT_EQ(EmeraldHunt->piecesRemaining, 0);
    for (int i = 0; i < kEmeraldSlots; ++i) EXPECT_EQ(EmeraldHunt->pieces[i].kind, kEmeraldSlotTaken) << i;
    EXPECT_EQ(door->entity->command, 0);
    p->entity->pos = {400, 0, 20};
    p->entity->action = 45;
    Frame();
    EXPECT_EQ(GwkDaiGroupState(1), 1);
    Frame();
    EXPECT_EQ(door->entity->command, 1);
}

TEST_F(EmeraldPieceTest, TouchAndDigRules) {
    struct Case {
        std::int16_t stage;
        int kind, id;
        std::uint8_t shape, action;
        int taken;
    } cases[] = {
        {8, 5, 0, 1, 0, 0},  {8, 0, 0, 1, 0, 1},  {8, 5, 0, 0, 0, 1},  {8, 9, 2, 1, 0, 0}, {8, 9, 1, 1, 0, 1},
        {5, 4, 0, 0, 1, 0},  {5, 4, 0, 0, 62, 1}, {5, 4, 0, 0, 66, 1}, {5, 4, 0, 0, 61, 0}, {16, 4, 0, 0, 1, 1},
        {46, 6, 0, 0, 1, 1}, {5, 8, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        StageNumber = c.stage;
        Task* p = AddPlayer(0, 0, {0, 0, 0});
        p->entity->action = c.action;
        Task* t = Place(nullptr, {}, {}, {(c.kind << 8) | c.id, 0, 0});
        CollisionShape s{};
        CollisionInit(t, &s, 1, 6);
        TouchBy(t, p, c.shape);
        const int taken = EmeraldTouchAllowed(t, c.kind, c.id) && EmeraldKindAllowedForPlayer(c.kind, p);
        EXPECT_EQ(taken, c.taken) << c.stage << " kind " << c.kind << " shape " << int(c.shape) << " action "
                                  << int(c.action);
        TaskDeleteAll();
    }
}

TEST_F(EmeraldPieceTest, PathPickGuardsAnEmptyList) {
    struct Case {
        std::uint32_t entry;
        std::int32_t count;
        int pick;
    } cases[] = {{5, 0, -1}, {5, -1, -1}, {5, 3, 2}, {2, 3, 2}, {3, 3, 0}, {0, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(EmeraldPathPick(c.entry, c.count), c.pick) << c.entry << "/" << c.count;
}

// A square of side 10: (0,0,0) (10,0,0) (10,0,10) (0,0,10).
const PathPoint0 kSquare[] = {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 0, 10}}, {{0, 0, 10}}};
const PathRecord kSquarePath = {0, 4, 40.0f, kSquare, nullptr};

TEST_F(EmeraldPieceTest, PathMoveWalksAndWraps) {
    struct Case {
        std::int32_t segment;
        float fraction, distance;
        std::int32_t endSegment;
        float endFraction;
        qzVector point;
        int wrapped;
    } cases[] = {
        {0, 0.0f, 5.0f, 0, 0.5f, {5, 0, 0}, 0},   {0, 0.0f, 15.0f, 1, 0.5f, {10, 0, 5}, 0},
        {0, 0.0f, 40.0f, 3, 1.0f, {0, 0, 0}, 0},  {0, 0.0f, 45.0f, 0, 0.5f, {5, 0, 0}, 1},
        {0, 0.5f, -10.0f, 3, 0.5f, {0, 0, 5}, 1}, {2, 0.5f, -5.0f, 2, 0.0f, {10, 0, 10}, 0},
        {2, 0.5f, 0.0f, 2, 0.5f, {5, 0, 10}, 0},
    };
    for (const Case& c : cases) {
        std::int32_t seg = c.segment;
        float f = c.fraction;
        qzVector out{};
        EXPECT_EQ(EmeraldPathMove(&kSquarePath, &seg, &f, c.distance, &out), c.wrapped) << c.distance;
        EXPECT_EQ(seg, c.endSegment) << c.distance;
        EXPECT_NEAR(f, c.endFraction, 1e-5f) << c.distance;
        EXPECT_NEAR(out.x, c.point.x, 1e-4f) << c.distance;
        EXPECT_NEAR(out.z, c.point.z, 1e-4f) << c.distance;
    }
}

TEST_F(EmeraldPieceTest, PathMoveSkipsZeroLengthSegmentsAndRefusesDegeneratePaths) {
    const PathPoint0 doubled[] = {{{0, 0, 0}}, {{0, 0, 0}}, {{10, 0, 0}}};
    const PathRecord withGap = {0, 3, 20.0f, doubled, nullptr};
    std::int32_t seg = 0;
    float f = 0.0f;
    qzVector out{};
    EmeraldPathMove(&withGap, &seg, &f, 5.0f, &out);
    EXPECT_EQ(seg, 1);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    // Backward onto the zero-length segment: it is passed over too.
    seg = 1, f = 0.2f;
    EXPECT_EQ(EmeraldPathMove(&withGap, &seg, &f, -4.0f, &out), 1);
    EXPECT_EQ(seg, 2);
    EXPECT_TRUE(std::isfinite(f));
    // Standing still on the zero-length segment (no division by its length).
    seg = 0, f = 0.5f;
    EmeraldPathMove(&withGap, &seg, &f, 0.0f, &out);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_TRUE(std::isfinite(out.x));
    EXPECT_NE(seg, 0);

    const PathPoint0 same[] = {{{3, 0, 0}}, {{3, 0, 0}}};
    const PathRecord degenerate[] = {
        {0, 2, 0.0f, same, nullptr},        // no length
        {0, 1, 0.0f, same, nullptr},        // one point
        {0, 0, 0.0f, same, nullptr},        // none
        {1, 4, 40.0f, kSquare, nullptr},    // another kind
    };
    for (const PathRecord& r : degenerate) {
        seg = 0, f = 0.25f;
        out = {7, 7, 7};
        EXPECT_EQ(EmeraldPathMove(&r, &seg, &f, 5.0f, &out), 0);
        EXPECT_EQ(seg, 0);
        EXPECT_FLOAT_EQ(f, 0.25f);
        EXPECT_FLOAT_EQ(out.x, 7.0f);
    }
}

TEST_F(EmeraldPieceTest, PathPieceRunsItsPathAndResumesAfterReload) {
    const PathRecord* list[] = {&kSquarePath};
    PiecePathList = list;
    PiecePathCount = 1;
    // Entry 3 of a list of one, 2 units a frame (parameter -1 + 3), placed at
    // (100, 0, 0): the square's centre (5, 0, 5) sits there.
    Task* t = Piece(7, 1, {100, 0, 0}, {3, 0, -1});
    t->setEntry->user = 2;
    PlacementEntry* entry = t->setEntry;
    Frame();
    auto* w = static_cast<EmeraldPathWork*>(t->work2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->segment, 2);
    EXPECT_NEAR(w->world.x, 95.0f + 8.0f, 1e-4f);  // point (8, 0, 10)
    EXPECT_NEAR(w->world.z, 5.0f, 1e-4f);
    Frame(6);  // 12 units more: segment 3
    EXPECT_EQ(w->segment, 3);
    TaskDelete(t);
    EXPECT_EQ(entry->user, 3);
    // Backwards below -3.
    Task* back = Piece(7, 1, {0, 0, 0}, {0, 0, -5});
    Frame();
    auto* wb = static_cast<EmeraldPathWork*>(back->work2);
    ASSERT_NE(wb, nullptr);
    EXPECT_EQ(wb->segment, 3);
    EXPECT_NEAR(wb->world.z, 2.0f - 5.0f, 1e-4f);  // point (0, 0, 2) less the centre
}

TEST_F(EmeraldPieceTest, PathPieceWithoutPathsStaysInert) {
    PiecePathCount = 0;  // a list with no entries
    const PathRecord* list[] = {&kSquarePath};
    PiecePathList = list;
    Task* t = Piece(7, 1, {0, 0, 0}, {5, 0, 0});
    Frame(3);
    EXPECT_EQ(t->work2, nullptr);
    EXPECT_EQ(t->entity->colli, nullptr);
}

TEST_F(EmeraldPieceTest, AreaPieceKeepsItsSpotInTheUserByte) {
    struct Case {
        std::uint8_t variant;
        float x, z;
    } cases[] = {{0xF0, 110.0f, 0.0f}, {0x10, 54.0f, 0.0f}};
    for (const Case& c : cases) {
        Task* t = Piece(6, 0, {50, 0, 0}, {60, 1, 30});
        t->setEntry->user = c.variant;
        Frame();
        EXPECT_NEAR(t->entity->pos.x, c.x, 1e-3f) << int(c.variant);
        EXPECT_NEAR(t->entity->pos.z, c.z, 1e-3f) << int(c.variant);
        EXPECT_EQ(t->setEntry->user, c.variant);
        ASSERT_NE(t->entity->colli, nullptr);
        EXPECT_EQ(t->entity->colli->type, 4);
        EXPECT_FLOAT_EQ(t->entity->colli->shapes[0].a, 2.0f);
        TaskDeleteAll();
    }
    // Without a byte one is chosen and kept: seed 12345 gives 7584 first,
    // byte 7584 x 256 / 32768 = 59. (A chosen 0 reads as "none" on reload.)
    platform::crt::Srand(12345);
    Task* t = Piece(6, 0, {50, 0, 0}, {60, 1, 30});
    Frame();
    const std::uint8_t chosen = t->setEntry->user;
    EXPECT_EQ(chosen, 59);
    const qzVector at = t->entity->pos;
    TaskDeleteAll();
    Task* again = Piece(6, 0, {50, 0, 0}, {60, 1, 30});
    PlacementTable[PlacementCount - 1].user = chosen;
    Frame();
    EXPECT_FLOAT_EQ(again->entity->pos.x, at.x);
    EXPECT_FLOAT_EQ(again->entity->pos.z, at.z);
}

TEST_F(EmeraldPieceTest, ShineAndHighlightBoundaries) {
    // Hand-worked: x = -0.8 -> t = 0.3, index 0, f = 0.3, o = 1.0; x = 1 ->
    // t = 3, index clamped to 2, f = 1, o = 0.
    EXPECT_EQ(EmeraldShineOf(-1.0f).index, 0);
    EXPECT_FLOAT_EQ(EmeraldShineOf(-1.0f).opacity, 0.0f);
    EXPECT_NEAR(EmeraldShineOf(-0.8f).opacity, 1.0f, 1e-5f);
    EXPECT_NEAR(EmeraldShineOf(-0.6f).opacity, (1.0f - 0.6f) / 0.7f, 1e-5f);  // t = 0.6
    EXPECT_EQ(EmeraldShineOf(0.0f).index, 1);                                   // t = 1.5
    EXPECT_NEAR(EmeraldShineOf(0.0f).opacity, (1.0f - 0.5f) / 0.7f, 1e-5f);
    EXPECT_EQ(EmeraldShineOf(1.0f).index, 2);
    EXPECT_FLOAT_EQ(EmeraldShineOf(1.0f).opacity, 0.0f);
    struct Pulse {
        std::uint32_t frame;
        float value;
    } pulses[] = {{0, 0.0f}, {4, 1.0f}, {5, 25.0f / 24.0f}, {29, 1.0f / 24.0f}, {30, 0.0f}};
    for (const Pulse& p : pulses) EXPECT_FLOAT_EQ(EmeraldHighlight(p.frame), p.value) << p.frame;
}

TEST_F(EmeraldPieceTest, InEnemyPieceByHuntRecord) {
    StartHunt();
    EmeraldHunt->pieces[0] = {10, 1, {}};
    EmeraldHunt->pieces[1] = {10, 2, {}};
    EmeraldHunt->pieces[2] = {10, 3, {}};
    Task* a = Piece(10, 1, {0, 0, 0});
    Task* b = Piece(10, 2, {0, 0, 0});
    Task* c = Piece(10, 3, {0, 0, 0});
    Frame(3);
    EXPECT_TRUE(Alive(a));
    EXPECT_EQ(a->entity->command, 2);
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(b->entity->command, 0);
    EXPECT_FALSE(Alive(c));
}

TEST_F(EmeraldPieceTest, SignFollowsPlayerTwoAndEnds) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* p1 = AddPlayer(1, 0, {100, 10, 0});
    Task* sign = EmeraldGetSignCreate(1, 2);
    ASSERT_NE(sign, nullptr);
    Frame();
    // First frame: size 0 when placed -> shape centre y + radius 5 + 2.
    EXPECT_FLOAT_EQ(sign->entity->pos.x, 100.0f);
    EXPECT_FLOAT_EQ(sign->entity->pos.y, 17.0f);
    EXPECT_EQ(sign->spare2.i, 2);
    Frame(119);
    EXPECT_FLOAT_EQ(sign->entity->scale.x, 1.2f);
    EXPECT_EQ(sign->entity->rot.y, 120 * 91);
    p1->entity->pos.x = 50.0f;
    Frame(20);
    EXPECT_TRUE(Alive(sign));
    EXPECT_FLOAT_EQ(sign->entity->pos.x, 50.0f);
    Frame(12);
    EXPECT_FALSE(Alive(sign));
}

// Where a carried piece and a path piece draw: a carried piece in the late
// pass without the sorted queue and from the display slot with it; a path
// piece from the depth-sorted pass without the queue and from the display
// slot with it; the standard pieces always from the depth-sorted pass.
TEST_F(EmeraldPieceTest, DisplayPassesFollowTheSortedQueue) {
    const PathRecord* list[] = {&kSquarePath};
    PiecePathList = list;
    PiecePathCount = 1;
    for (bool queue : {false, true}) {
        SCOPED_TRACE(queue);
        if (queue) SortedQueueCreate(16);
        Task* carrier = Place(nullptr, {5, 0, 0});
        Task* carried = EmeraldPieceCreateAt(carrier, &carrier->entity->pos, 3);
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->displaySorted, nullptr);
        EXPECT_EQ(carried->display != nullptr, queue);
        EXPECT_EQ(carried->displayAfterSorted != nullptr, !queue);

        Task* path = Piece(7, 1, {0, 0, 0}, {0, 0, 0});
        Task* standard = Piece(0, 1, {0, 0, 0});
        Frame();
        EXPECT_EQ(path->display != nullptr, queue);
        EXPECT_EQ(path->displaySorted != nullptr, !queue);
        EXPECT_EQ(standard->display, nullptr);
        EXPECT_NE(standard->displaySorted, nullptr);
        TaskDeleteAll();
        SortedQueueFree();
    }
}

TEST_F(EmeraldPieceTest, EveryKindDeletesCleanly) {
    StartHunt();
    const PathRecord* list[] = {&kSquarePath};
    PiecePathList = list;
    PiecePathCount = 1;
    AddPlayer(0, 0, {0, 0, 0});
    for (int kind = 0; kind < kEmeraldKinds; ++kind) Piece(kind, 0, {0, 0, 0}, {0, 1, 0});
    Task* created = ObjectEmeraldCreate(&PlayerEntities[0]->pos, 1, 7);
    ASSERT_NE(created, nullptr);
    Task* carrier = Place(nullptr, {5, 0, 0});
    ASSERT_NE(EmeraldPieceCreateAt(carrier, &carrier->entity->pos, 3), nullptr);
    EmeraldGetSignCreate(0, 1);
    Frame(5);
    TaskDeleteAll();
}

} // namespace
