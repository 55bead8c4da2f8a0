// The jungle's placed pieces of stages 03 and 04: every member row's clip
// range, land registration, player-near margin and kind byte; the kind and
// table-entry rules with their bounds; the size classes; the platforms'
// start from the stage frame counter, their riding and their fixed-land case;
// the fence's scaled collision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/core/game_state.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/stage_kit/jungle/jungle_piece_fixture.h"

namespace land_piece_test {

using junglepiecetest::Asked;
using junglepiecetest::JunglePieceTest;
using junglepiecetest::Symbols;

bool WasAsked(const std::string& name) {
    for (const std::string& n : Asked())
        if (n == name) return true;
    return false;
}

// Each row placed at the origin with parameters (0, 0, 0) and a land model of
// radius 19 (19 is class 0x20000000; JO takes 19 + 2 = 21, class 0).
TEST_F(JunglePieceTest, EveryMemberRowClipsRegistersAndMarksPlayersAsItsRowSays) {
    struct Row {
        const char* what;
        TaskFunc entry;
        const char* stem; // its land's stem; null: no land
        float clipSq;     // the range it keeps players within
        std::uint32_t landFlags;
        float margin;
        std::uint8_t byte1;
        std::uint8_t workFlags;
    };
    constexpr float kPlaced = 160100.0f; // the fixture's placement range
    constexpr std::uint8_t E = kTaskEntity, E3 = kTaskEntity | kTaskWork3, E1 = kTaskEntity | kTaskWork2;
    const Row rows[] = {
        {"03 JO", ObjectJo, "stg03_jo0", kPlaced, 0x1, 5.0f, 0, E3},
        {"03 JO_FAR", ObjectJoFar, "stg03_jo0", 2102500.0f, 0x1, 5.0f, 0, E3},
        {"03 TOBOKU", ObjectToboku, "stg03_toboku", kPlaced, 0x20000001, 10.0f, 0, E3},
        {"03 TOBOKU_FAR", ObjectTobokuFar, "stg03_toboku", 656100.0f, 0x20000001, 10.0f, 1, E3},
        {"03 SHOUKOU", ObjectShoukou, "stg03_shoukou0", kPlaced, 0x20000001, 32.0f, 0, E3},
        {"03 SHOUKOUK", ObjectShoukouK, "stg03_shoukou1", kPlaced, 0x20000001, 32.0f, 1, E3},
        {"03 BOXSHOUKOU", ObjectBoxShoukou, "stg03_shoukou2", kPlaced, 0x20000001, 32.0f, 2, E3},
        {"03 JP", ObjectJp, nullptr, kPlaced, 0, 0, 0, E},
        {"03 JP_FAR", ObjectJpFar, nullptr, 2102500.0f, 0, 0, 0, E},
        {"03 TESTWOOD", ObjectTestWood, nullptr, 4202500.0f, 0, 0, 0, E},
        {"03 SAKU", ObjectSaku, nullptr, kPlaced, 0, 0, 0, E},
        {"03 PIC", ObjectPic, nullptr, kPlaced, 0, 0, 0, E1},
        {"04 JO", ObjectFgJo, "stg04_jo0", kPlaced, 0x1, 15.0f, 0, E3},
        {"04 JO_FAR", ObjectFgJoFar, "stg04_jo0", 2102500.0f, 0x1, 5.0f, 0, E3},
        {"04 JO2", ObjectFgJo2, "stg04_jo0", kPlaced, 0x1, 15.0f, 0, E3},
        {"04 JO2_FAR", ObjectFgJo2Far, "stg04_jo0", 2102500.0f, 0x1, 5.0f, 0, E3},
        {"04 TOBOKU", ObjectFgToboku, "stg04_toboku", kPlaced, 0x20000001, 10.0f, 0, E3},
        {"04 TOBOKU_FAR", ObjectFgTobokuFar, "stg04_toboku", 656100.0f, 0x20000001, 10.0f, 1, E3},
        {"04 SHOUKOU", ObjectFgShoukou, "stg04_shoukou0", kPlaced, 0x20000001, 32.0f, 0, E3},
        {"04 SHOUKOUK", ObjectFgShoukouK, "stg04_shoukou1", kPlaced, 0x20000001, 32.0f, 1, E3},
        {"04 BOXSHOUKOU", ObjectFgBoxShoukou, "stg04_shoukou2", kPlaced, 0x20000001, 32.0f, 2, E3},
        {"04 JP", ObjectFgJp, nullptr, kPlaced, 0, 0, 0, E},
        {"04 JP_FAR", ObjectFgJpFar, nullptr, 2102500.0f, 0, 0, 0, E},
        {"04 PIC", ObjectFgPic, nullptr, kPlaced, 0, 0, 0, E1},
    };
    for (const char* stem : {"stg03_jo0", "stg03_toboku", "stg03_shoukou0", "stg03_shoukou1", "stg03_shoukou2",
                             "stg04_jo0", "stg04_toboku", "stg04_shoukou0", "stg04_shoukou1", "stg04_shoukou2"})
        Serve(stem, LandNode(19.0f));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const float reach = std::sqrt(r.clipSq);
        // Just beyond the range the first exec deletes it.
        PlayerAt(0, {reach + 1.0f, 0.0f, 0.0f});
        Task* far = Place(r.entry, {}, {}, {}, r.workFlags);
        Frame(2); // marked for deletion, then deleted
        EXPECT_FALSE(Alive(far));
        // Just within, it stays and builds its land.
        PlayerAt(0, {reach - 1.0f, 0.0f, 0.0f});
        Task* t = Place(r.entry, {}, {}, {}, r.workFlags);
        Frame();
        ASSERT_TRUE(Alive(t));
        if (!r.stem) {
            EXPECT_EQ(DynamicLandCount, 0);
            TaskDelete(t);
            continue;
        }
        EXPECT_TRUE(WasAsked(std::string("object_") + r.stem + "_land"));
        ASSERT_EQ(DynamicLandCount, 1);
        EXPECT_EQ(DynamicLandTable[0].flags, r.landFlags);
        EXPECT_EQ(DynamicLandTable[0].owner, t);
        EXPECT_EQ(t->entity->command, r.byte1);
        // The player-near flag at the margin.
        PlayerAt(0, {19.0f + r.margin - 0.5f, 0.0f, 0.0f});
        Frame();
        EXPECT_TRUE(t->entity->flags & 0x100);
        PlayerAt(0, {19.0f + r.margin + 0.5f, 0.0f, 0.0f});
        Frame();
        EXPECT_FALSE(t->entity->flags & 0x100);
        // Deleted, it leaves the land and gives its record back.
        TaskDelete(t);
        EXPECT_EQ(DynamicLandCount, 0);
        Asked().clear();
    }
    for (int i = 0; i < kLandObjectPoolSize; ++i) EXPECT_EQ(LandObjectPoolUsed[i], 0) << i;
}

// A JO kind is the nearest whole number of parameter 1 held to 0..2 (stage 04's
// JO rows always kind 0); a plant's entry is the nearest whole number taken
// modulo its table's size, never negative.
TEST_F(JunglePieceTest, KindsAndPlantEntriesStayInsideTheirTables) {
    struct Row {
        TaskFunc entry;
        float parameter;
        const char* asked;
    };
    const Row rows[] = {
        {ObjectJo, 7.0f, "object_stg03_jo2_land"},       {ObjectJo, -3.0f, "object_stg03_jo0_land"},
        {ObjectJo, 1.49f, "object_stg03_jo1_land"},      {ObjectJo, 1.5f, "object_stg03_jo2_land"},
        {ObjectJo, -0.6f, "object_stg03_jo0_land"},      {ObjectJoFar, 9.0f, "object_stg03_jo2_land"},
        {ObjectFgJo, 2.0f, "object_stg04_jo0_land"},     {ObjectFgJoFar, 1.0f, "object_stg04_jo0_land"},
        {ObjectFgJo2, 2.0f, "object_stg04_jo2_land"},    {ObjectFgJo2, -3.0f, "object_stg04_jo0_land"},
        {ObjectFgJo2Far, 7.0f, "object_stg04_jo2_land"}, {ObjectJp, -5.0f, "object_stg03_jp13"},
        {ObjectJp, 17.0f, "object_stg03_jp17"},          {ObjectJp, 18.0f, "object_stg03_jp0"},
        {ObjectJpFar, -18.0f, "object_stg03_jp0"},       {ObjectJpFar, -19.0f, "object_stg03_jp17"},
        {ObjectFgJp, -5.0f, "object_stg04_jp11"},        {ObjectFgJp, 16.0f, "object_stg04_jp0"},
        {ObjectFgJpFar, 15.4f, "object_stg04_jp15"},
    };
    PlayerAt(0, {});
    for (const Row& r : rows) {
        Asked().clear();
        Task* t = Place(r.entry, {}, {r.parameter, 0.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
        Frame();
        EXPECT_TRUE(WasAsked(r.asked)) << r.asked << " for " << r.parameter;
        TaskDelete(t);
    }
    struct Direct {
        float parameter;
        int jo, jp18, jp16;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Direct direct[] = {{7.0f, 2, 7, 7},  {-3.0f, 0, 15, 13}, {-5.0f, 0, 13, 11},
                             {nan, 0, 0, 0},   {1e30f, 2, 2147483647 % 18, 15},
                             {-1e30f, 0, 18 + (-2147483647 - 1) % 18, 0}};
    for (const Direct& d : direct) {
        EXPECT_EQ(JungleJoKind(d.parameter), d.jo) << d.parameter;
        EXPECT_EQ(JungleJpEntry(d.parameter, 18), d.jp18) << d.parameter;
        EXPECT_EQ(JungleJpEntry(d.parameter, 16), d.jp16) << d.parameter;
    }
}

TEST(JungleLandSizeClassTest, ThresholdsAtThreeTenAndTwenty) {
    const struct {
        float r;
        std::uint32_t bits;
    } rows[] = {{0.0f, 0x60000000}, {3.0f, 0x60000000},  {3.01f, 0x40000000}, {10.0f, 0x40000000},
                {10.01f, 0x20000000}, {20.0f, 0x20000000}, {20.01f, 0x0},       {500.0f, 0x0}};
    for (const auto& r : rows) EXPECT_EQ(JungleLandSizeClass(r.r), r.bits) << r.r;
}

// z rotation 0x400: half period h = 32 (phases 0 to 32, the turn on the 33rd
// frame); pause 10: a half round of 43 frames, 86 a round.
TEST(ShoukouStartTest, ThePhaseComesFromTheFrameCounterOnEachSideOfTheHalfPeriodAndTheHalfRound) {
    const struct {
        int stage;
        std::int32_t z;
        float pause;
        std::uint32_t frame;
        int h, phase, state, wait;
    } rows[] = {
        {3, 0x400, 10.0f, 0, 32, 0, 0, 0},      {3, 0x400, 10.0f, 32, 32, 32, 0, 0},
        {3, 0x400, 10.0f, 33, 32, 0, 1, 10},    {3, 0x400, 10.0f, 42, 32, 0, 1, 1},
        {3, 0x400, 10.0f, 43, 32, 0, 1, 0},     {3, 0x400, 10.0f, 75, 32, 32, 1, 0},
        {3, 0x400, 10.0f, 76, 32, 0, 0, 10},    {3, 0x400, 10.0f, 85, 32, 0, 0, 1},
        {3, 0x400, 10.0f, 86, 32, 0, 0, 0},     {3, 0x400, 10.0f, 86 + 33, 32, 0, 1, 10},
        {3, 0x400, 266.0f, 33, 32, 0, 1, 10},   // the pause is parameter 1's low byte
        {3, 0x10400, 10.0f, 33, 32, 0, 1, 10},  // only the z rotation's low 16 bits count
        {3, 0, 0.0f, 100, 0x8000, 100, 0, 0},   // stage 03: no speed is a half turn
        {4, 0, 10.0f, 15, 0, 0, 0, 7},          // stage 04: no half period
        {4, 0x10000, 0.0f, 7, 0, 0, 1, 0},      // no division by the zero low bits
    };
    for (const auto& r : rows) {
        const ShoukouStart s = ShoukouStartFromFrame(r.stage, r.z, r.pause, r.frame);
        EXPECT_EQ(s.halfPeriod, r.h) << r.frame;
        EXPECT_EQ(s.phase, r.phase) << r.frame;
        EXPECT_EQ(s.state, r.state) << r.frame;
        EXPECT_EQ(s.pause, r.wait) << r.frame;
    }
}

// Two platforms of the same timing, the second created 50 frames (more than
// a half round) after the first, are at the same height every frame after;
// the first one's land carries its riders through a whole round.
TEST_F(JunglePieceTest, PlatformsOfTheSameTimingMoveTogetherAndCarryTheirRiders) {
    Serve("stg03_shoukou0", LandNode(19.0f));
    PlayerAt(0, {});
    const qzVector params{10.0f, 0.0f, 40.0f};
    const qzAngle3 rot{0x1000, 0, 0x400};
    StageFrameCounter = 5;
    Task* a = Place(ObjectShoukou, {0, 100, 0}, params, rot, kTaskEntity | kTaskWork3);
    const auto step = [this] {
        Frame();
        ++StageFrameCounter;
    };
    for (int i = 0; i < 50; ++i) step();
    Task* b = Place(ObjectShoukou, {50, 100, 0}, params, rot, kTaskEntity | kTaskWork3);
    step();
    for (int i = 0; i < 400; ++i) {
        step();
        ASSERT_EQ(JunglePieceWorkOf(a)->lift, JunglePieceWorkOf(b)->lift) << "frame " << StageFrameCounter;
    }
    // Other timings: no pause, and a speed that does not divide a half turn.
    for (const qzVector other : {qzVector{0.0f, 0.0f, 40.0f}, qzVector{3.0f, 0.0f, 40.0f}}) {
        const qzAngle3 turn{0, 0, 0x300};
        Task* c = Place(ObjectShoukou, {0, 300, 0}, other, turn, kTaskEntity | kTaskWork3);
        for (int i = 0; i < 70; ++i) step();
        Task* d = Place(ObjectShoukou, {50, 300, 0}, other, turn, kTaskEntity | kTaskWork3);
        step();
        for (int i = 0; i < 300; ++i) {
            step();
            ASSERT_EQ(JunglePieceWorkOf(c)->lift, JunglePieceWorkOf(d)->lift) << other.x << " " << StageFrameCounter;
        }
        TaskDelete(c);
        TaskDelete(d);
    }
    float before = DynamicLandTable[0].object->pos[1];
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 200; ++i) {
        step();
        const float la = JunglePieceWorkOf(a)->lift;
        lowest = std::fmin(lowest, la), highest = std::fmax(highest, la);
        // The land follows and its change goes to both y-speed fields.
        const float y = DynamicLandTable[0].object->pos[1];
        EXPECT_FLOAT_EQ(y, 100.0f + la);
        const auto* w3 = static_cast<TaskWork3*>(a->work3);
        EXPECT_FLOAT_EQ(w3->w[5].f, y - before);
        EXPECT_FLOAT_EQ(w3->w[12].f, y - before);
        before = y;
    }
    EXPECT_NEAR(lowest, 0.0f, 0.05f);
    EXPECT_NEAR(highest, 40.0f, 0.05f);
    // Frozen time holds the platform.
    TimeStopMask = 1;
    const float held = JunglePieceWorkOf(a)->lift;
    step();
    EXPECT_EQ(JunglePieceWorkOf(a)->lift, held);
    EXPECT_EQ(static_cast<TaskWork3*>(a->work3)->w[5].f, 0.0f);
}

TEST_F(JunglePieceTest, APlatformMovingLessThanAThousandthIsFixedLand) {
    Serve("stg03_shoukou0", LandNode(19.0f));
    PlayerAt(0, {});
    const struct {
        float lift;
        std::uint32_t flags;
    } rows[] = {{0.0009f, 0x20000001}, {0.001f, 0x28000001}, {-0.001f, 0x28000001}, {-0.0009f, 0x20000001}};
    for (const auto& r : rows) {
        Task* t = Place(ObjectShoukou, {}, {0, 0, r.lift}, {}, kTaskEntity | kTaskWork3);
        Frame();
        ASSERT_EQ(DynamicLandCount, 1);
        EXPECT_EQ(DynamicLandTable[0].flags, r.flags) << r.lift;
        TaskDelete(t);
    }
    // A taller platform is near from its scaled reach: max(r, r x 3) + 32.
    Task* t = Place(ObjectShoukou, {}, {0, 2.0f, 0}, {}, kTaskEntity | kTaskWork3);
    Frame();
    PlayerAt(0, {19.0f * 3 + 32.0f - 0.5f, 0, 0});
    Frame();
    EXPECT_TRUE(t->entity->flags & 0x100);
    EXPECT_FLOAT_EQ(DynamicLandTable[0].object->scl[1], 3.0f);
}

// The JO centre is the model's centre carried through the placement's turn.
TEST_F(JunglePieceTest, AJoPieceMeasuresFromItsTurnedModelCentre) {
    Serve("stg03_jo0", LandNode(1.0f, {10.0f, 0.0f, 0.0f}));
    PlayerAt(0, {100.0f, 0.0f, 0.0f});
    Task* t = Place(ObjectJo, {100.0f, 0.0f, 0.0f}, {}, {0, 0x4000, 0}, kTaskEntity | kTaskWork3);
    Frame();
    PlayerAt(0, {110.0f, 0.0f, 0.0f}); // where the unturned centre would be
    Frame();
    EXPECT_FALSE(t->entity->flags & 0x100);
    PlayerAt(0, {100.0f, 0.0f, -10.0f});
    Frame();
    EXPECT_TRUE(t->entity->flags & 0x100);
}

TEST_F(JunglePieceTest, TheFenceScalesItsShapeByTheParametersPlusOne) {
    CollisionShape shape{};
    shape.kind = kShapeBox;
    shape.centre = {0.0f, 5.0f, 0.0f};
    shape.a = 2.0f, shape.b = 3.0f, shape.c = 4.0f;
    Symbols()["colli_stg03_saku"] = &shape;
    PlayerAt(0, {});
    const struct {
        qzVector params;
        float cy, a, b, c;
    } rows[] = {{{0, 0, 0}, 5, 2, 3, 4}, {{1, 2, 3}, 15, 4, 9, 16}, {{0.5f, -0.5f, 0}, 2.5f, 3, 1.5f, 4}};
    for (const auto& r : rows) {
        Task* t = Place(ObjectSaku, {}, r.params, {0x300, 0x1000, 0x200});
        Frame();
        const CollisionInfo* c = t->entity->colli;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, 4);
        const CollisionShape& s = c->shapes[0];
        EXPECT_FLOAT_EQ(s.centre.y, r.cy);
        EXPECT_FLOAT_EQ(s.a, r.a);
        EXPECT_FLOAT_EQ(s.b, r.b);
        EXPECT_FLOAT_EQ(s.c, r.c);
        EXPECT_EQ(s.angY, 0x1000);
        EXPECT_EQ(s.angZ, 0x200);
        EXPECT_FLOAT_EQ(c->radius, 1.01f * (r.cy + std::sqrt(r.a * r.a + r.b * r.b + r.c * r.c)));
        TaskDelete(t);
    }
    EXPECT_EQ(shape.a, 2.0f); // the stage's shape itself is untouched
}

TEST_F(JunglePieceTest, StageFourPlantsCollideOnlyWhereTheirEntryHasAShape) {
    CollisionShape shape{};
    shape.kind = kShapeCylinder;
    shape.a = 6.0f, shape.b = 20.0f;
    Symbols()["colli_stg04_jp3"] = &shape;
    Symbols()["colli_stg03_jp3"] = &shape;
    PlayerAt(0, {});
    const struct {
        TaskFunc entry;
        float parameter;
        bool collides;
    } rows[] = {{ObjectFgJp, 3.0f, true}, {ObjectFgJp, 4.0f, false}, {ObjectFgJpFar, 19.0f, true},
                {ObjectJp, 3.0f, false}};
    for (const auto& r : rows) {
        Task* t = Place(r.entry, {}, {r.parameter, 0, 0});
        Frame();
        EXPECT_EQ(t->entity->colli != nullptr, r.collides) << r.parameter;
        if (t->entity->colli) {
            EXPECT_EQ(t->entity->colli->type, 4);
        }
        TaskDelete(t);
    }
}

} // namespace land_piece_test
