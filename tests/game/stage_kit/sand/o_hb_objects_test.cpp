// The base's objects: the crate stack's count and saved state (the four
// lowest crates, the ones above always intact), its blink, the pillar's
// segment kinds and saved state (the eight lowest segments), the target
// layout and the landing's fall-off, the rolling beam's roll and the rising
// platform's law, the post's wind-down, the fence's clamped row and box,
// the fixed platform's height, the derrick's frames, and the breakables that
// only thrown objects break.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_hb_objects_test {

// --- Crate stack ---

TEST(HbDai, CrateCountFromTheThirdParameter) {
    // The count is the truncated magnitude modulo 8, plus one: -3.7 gives 3 + 1 = 4, and 8.5 gives
    // 0 + 1 = 1.
    const struct {
        float p3;
        int count;
    } rows[] = {{0.0f, 1}, {0.9f, 1}, {1.0f, 2}, {2.0f, 3}, {-3.7f, 4}, {7.9f, 8}, {8.0f, 1}, {8.5f, 1}, {9.0f, 2}};
    for (const auto& r : rows) EXPECT_EQ(HbDaiCrateCount(r.p3), r.count) << r.p3;
}

TEST(HbDai, SavedBitsOfTheFourLowestCratesAndNoneAbove) {
    // Crate i owns bits 2i and 2i + 1, so 0xC0 shifted down by 6 gives 3 for crate 3. One byte
    // holds four crates; any other index, -1 included, reads as 0.
    const struct {
        std::uint8_t user;
        int crate;
        int bits;
    } rows[] = {
        {0x03, 0, 3}, {0x0C, 1, 3}, {0x30, 2, 3}, {0xC0, 3, 3}, {0x01, 0, 1}, {0x0C, 0, 0},
        // The fourth crate down must not make the ones above read as down.
        {0xC0, 4, 0}, {0xC0, 5, 0}, {0xC0, 7, 0}, {0xFF, 4, 0}, {0xFF, -1, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(HbDaiSavedBits(r.user, r.crate), r.bits) << int(r.user) << " crate " << r.crate;
}

TEST(HbDai, FlattenedCratesAreSavedAsThreeInTheirTwoBits) {
    for (int i = 0; i < 4; ++i) {
        bool flat[kHbDaiMax] = {};
        flat[i] = true;
        EXPECT_EQ(HbDaiSave(0, flat, kHbDaiMax), 3u << (2 * i)) << i;
    }
    bool high[kHbDaiMax] = {};
    high[4] = high[7] = true;
    // Crate 1 is not flat in this array, yet its saved bits stay: saving adds to the old byte and
    // never takes away.
    EXPECT_EQ(HbDaiSave(0x0C, high, kHbDaiMax), 0x0C) << "crates above the fourth have no room";
    bool all[kHbDaiMax] = {true, true, true, true, true, true, true, true};
    // With a count of 2 only crates 0 and 1 are written, 0x03 + 0x0C = 0x0F, though all eight
    // flags are set.
    EXPECT_EQ(HbDaiSave(0, all, 2), 0x0F) << "only the stack's own crates";
}

TEST(HbDai, BlinkTurnsGreyAfterTheFirstHitThenPulses) {
    HbCrateWork w{};
    w.colour = 0xFFFFFFFFu;
    HbCrateBlinkStep(&w);
    EXPECT_EQ(w.blink, 0);
    // Any hit bit starts the blink; without one the state stays at 0.
    w.bits = 2;
    HbCrateBlinkStep(&w);
    EXPECT_EQ(w.blink, 1);
    // State 1 is passed through once; after it the blink alternates between states 2 and 3 for as
    // long as it is stepped.
    const struct {
        int state, next, frames;
        std::uint32_t colour;
    } legs[] = {{1, 2, 20, 0xFFC0C0C0u}, {2, 3, 30, 0xFF808080u}, {3, 2, 20, 0xFFC0C0C0u}};
    for (const auto& leg : legs) {
        int n = 0;
        // The limit of 100 turns a state that never changes into a failed check instead of an
        // endless loop.
        while (w.blink == leg.state && n < 100) {
            HbCrateBlinkStep(&w);
            ++n;
        }
        EXPECT_EQ(w.blink, leg.next) << leg.state;
        // One extra frame is allowed, so the check does not depend on whether the change comes on
        // the last counted frame or just after it.
        EXPECT_GE(n, leg.frames) << leg.state;
        EXPECT_LE(n, leg.frames + 1) << leg.state;
        EXPECT_EQ(w.colour, leg.colour) << leg.state;
    }
}

class HbObjects : public objecttest::ObjectLandTest {};

TEST_F(HbObjects, StackPlacedAgainWithTheFourthCrateDownKeepsTheUpperCratesWhole) {
    Task* stack = PlaceKept(ObjectHbDai, {0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 7.0f});
    // The saved byte must be in place before the first frame, when the stack builds its crates
    // from it.
    stack->setEntry->user = 0xC0;
    Frame(2);
    // Whole crates are 45 high and a flattened one 15: crate 3 stands at 235, so crate 4 stands at
    // 250 and the rest follow at steps of 45.
    const float want[kHbDaiMax] = {100, 145, 190, 235, 250, 295, 340, 385};
    for (int i = 0; i < kHbDaiMax; ++i) {
        Task* crate = HbDaiCrate(stack, i);
        ASSERT_NE(crate, nullptr) << i;
        EXPECT_EQ(crate->entity->pos.y, want[i]) << i;
        EXPECT_EQ(static_cast<const HbCrateWork*>(crate->work2)->flat, i == 3 ? 1 : 0) << i;
    }
    // Flattening the second crate is kept for the next placement.
    static_cast<HbCrateWork*>(HbDaiCrate(stack, 1)->work2)->flat = 1;
    // Crate 6 is flattened too, but it has no bits in the byte, so the result is only 0xC0 + 0x0C
    // = 0xCC.
    static_cast<HbCrateWork*>(HbDaiCrate(stack, 6)->work2)->flat = 1;
    DaiStackExec(stack);
    EXPECT_EQ(stack->setEntry->user, 0xCC);
}

TEST_F(HbObjects, CratesAboveAFlattenedOneFallAndComeToRestOnIt) {
    Task* stack = PlaceKept(ObjectHbDai, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    Frame(2);
    auto* bottom = static_cast<HbCrateWork*>(HbDaiCrate(stack, 0)->work2);
    bottom->flat = 1;
    // Long enough for the fall to finish, since the heights below are compared exactly.
    Frame(200);
    EXPECT_EQ(HbDaiCrate(stack, 1)->entity->pos.y, 15.0f);
    // The third crate comes down by the same 30 as the second: 15 for the slab plus 45 for the
    // whole crate between them.
    EXPECT_EQ(HbDaiCrate(stack, 2)->entity->pos.y, 60.0f);
    EXPECT_EQ(static_cast<const HbCrateWork*>(HbDaiCrate(stack, 2)->work2)->mode, 0);
    EXPECT_EQ(HbDaiCrate(stack, 0)->entity->pos.y, 0.0f) << "the bottom crate never falls";
}

Task* Thrown(std::uint8_t kind) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Thrown");
    if (t) t->entity->mode = kind;
    return t;
}

// The crate's targets are its children.
std::vector<Task*> ChildrenOf(const Task* parent) {
    // Sibling tasks form a ring, so the walk ends on meeting the first child again rather than on
    // null. A parent without children gives an empty list.
    std::vector<Task*> out;
    if (Task* first = parent->firstChild) {
        Task* t = first;
        do {
            out.push_back(t);
            t = t->next;
        } while (t != first);
    }
    return out;
}

TEST_F(HbObjects, CrateFlattensWhenBothItsTargetsAreShot) {
    Task* stack = PlaceKept(ObjectHbDai, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // The stack, its crate and the crate's targets appear one after another, so several frames
    // pass before the targets are looked up.
    Frame(3);
    Task* crate = HbDaiCrate(stack, 0);
    ASSERT_NE(crate, nullptr);
    const std::vector<Task*> targets = ChildrenOf(crate);
    ASSERT_EQ(targets.size(), 2u);
    auto* w = static_cast<HbCrateWork*>(crate->work2);
    targets[0]->entity->flags |= kEntityHurt;
    Frame();
    // The bit comes from the target's own index, so the check holds whatever order the children
    // are linked in.
    EXPECT_EQ(w->bits, 1 << targets[0]->entity->index);
    EXPECT_EQ(w->flat, 0);
    Frame();
    EXPECT_GT(w->springOffset[1], 0.0f) << "a hit crate jumps";
    targets[1]->entity->flags |= kEntityHurt;
    Frame(2);
    EXPECT_EQ(w->bits, 3);
    EXPECT_EQ(w->flat, 1);
    ASSERT_NE(crate->entity->colli, nullptr);
    // 7.5 is half of the 15 that a flattened crate takes up in the stack.
    EXPECT_EQ(crate->entity->colli->shapes[0].b, 7.5f) << "the slab's shape";
    // The crate flattens first; the stack copies that into the placement byte on a later frame.
    Frame();
    EXPECT_EQ(stack->setEntry->user, 0x03);
}

// --- Segmented pillar ---

TEST(HbHashira, SegmentKindsFromTheFourCounts) {
    // The word holds four counts of four bits, lowest first, alternating between breakable (0) and
    // solid (1). 0x0102 is therefore two breakable, no solid and one breakable segment.
    std::uint8_t kinds[kHbHashiraMax];
    EXPECT_EQ(HbHashiraKinds(0x0000, kinds), 0);
    ASSERT_EQ(HbHashiraKinds(0x0102, kinds), 3);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(kinds[j], 0) << j;
    ASSERT_EQ(HbHashiraKinds(0x1111, kinds), 4);
    const std::uint8_t alternating[] = {0, 1, 0, 1};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(kinds[j], alternating[j]) << j;
    // 15 breakable, no solid and 14 breakable segments make 29.
    ASSERT_EQ(HbHashiraKinds(0x0E0F, kinds), 29);
    EXPECT_EQ(kinds[14], 0) << "the fourteen breakable segments of the third count follow the first fifteen";
    EXPECT_EQ(kinds[28], 0);
    // The largest case, 4 * 15 = 60, is what the kinds array must have room for.
    ASSERT_EQ(HbHashiraKinds(0xFFFF, kinds), 60);
    EXPECT_EQ(kinds[14], 0);
    EXPECT_EQ(kinds[15], 1);
    EXPECT_EQ(kinds[59], 1);
}

TEST(HbHashira, SavedStateOfTheEightLowestSegmentsAndNoneAbove) {
    const struct {
        std::uint8_t user;
        // Each segment has one bit, so a byte covers segments 0 to 7. Segment 8 must read as
        // standing even when the byte is 0xFF.
        int segment;
        bool destroyed;
    } rows[] = {{0x01, 0, true}, {0x01, 1, false}, {0x80, 7, true}, {0x80, 6, false},
                {0x80, 8, false}, {0x80, 9, false}, {0xFF, 8, false}, {0xFF, 59, false}};
    for (const auto& r : rows)
        EXPECT_EQ(HbHashiraSavedDestroyed(r.user, r.segment), r.destroyed) << int(r.user) << " segment " << r.segment;
}

TEST(HbHashira, TargetsTurnWithTheLayout) {
    float o[3];
    HbHashiraTargetOffset(0, 0, o);
    EXPECT_NEAR(o[0], 15.0f, 1e-4f);
    EXPECT_EQ(o[1], 35.0f);
    EXPECT_NEAR(o[2], 25.0f, 1e-4f);
    // A quarter turn: (x, z) to (z, -x).
    HbHashiraTargetOffset(1, 0x4000, o);
    // The second target lies at (-15, 25) before the turn, which becomes (25, 15).
    EXPECT_NEAR(o[0], 25.0f, 1e-3f);
    EXPECT_EQ(o[1], 30.0f);
    EXPECT_NEAR(o[2], 15.0f, 1e-3f);
    HbHashiraTargetOffset(2, 0x8000, o);
    // 0x8000 is half a turn, so both signs flip: (10, 25) becomes (-10, -25).
    EXPECT_NEAR(o[0], -10.0f, 1e-3f);
    EXPECT_NEAR(o[2], -25.0f, 1e-3f);
}

TEST(HbHashira, LandingFallsOffWithDistanceAndNeverDividesByZero) {
    // The vibration is 180 / d cut to a whole number and capped at 18: 11 gives 16, 200 gives 0.
    // The shake is 150 / d, with distances below 1 counted as 1, which keeps d = 0 finite.
    const struct {
        float d;
        int vibration;
        float shake;
    } rows[] = {{0.0f, 18, 150.0f}, {1.0f, 18, 150.0f}, {2.0f, 18, 75.0f}, {10.0f, 18, 15.0f},
                {11.0f, 16, 150.0f / 11.0f}, {90.0f, 2, 150.0f / 90.0f}, {200.0f, 0, 0.75f}};
    for (const auto& r : rows) {
        EXPECT_EQ(HbHashiraVibration(r.d), r.vibration) << r.d;
        EXPECT_FLOAT_EQ(HbHashiraShake(r.d), r.shake) << r.d;
    }
}

TEST_F(HbObjects, PillarPlacedAgainRebuildsAboveItsDestroyedSegments) {
    // Breakable, solid, breakable, solid; the lowest segment saved as destroyed.
    Task* pillar = PlaceKept(ObjectHbHashira, {0.0f, 10.0f, 0.0f}, {}, {0, 0, 0x1111});
    pillar->setEntry->user = 0x01;
    Frame(2);
    ASSERT_EQ(pillar->entity->index, 4);
    // A destroyed segment keeps its task but adds no height, so segments 0 and 1 share 10.0 and
    // the others follow 50 apart.
    const float want[4] = {10.0f, 10.0f, 60.0f, 110.0f};
    for (int j = 0; j < 4; ++j) {
        Task* segment = HbHashiraSegment(pillar, j);
        ASSERT_NE(segment, nullptr) << j;
        EXPECT_EQ(segment->entity->pos.y, want[j]) << j;
    }
    // Nothing falls onto the destroyed segment's place: segment 1 rests on the ground.
    Frame(100);
    EXPECT_EQ(HbHashiraSegment(pillar, 1)->entity->pos.y, 10.0f);
    EXPECT_EQ(pillar->setEntry->user, 0x01);
}

TEST_F(HbObjects, PillarTargetsCountAWalkersShotOrAPlayersDamage) {
    Task* pillar = PlaceKept(ObjectHbHashira, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 0x0001});
    Frame(3);
    Task* segment = HbHashiraSegment(pillar, 0);
    ASSERT_NE(segment, nullptr);
    std::vector<Task*> targets = ChildrenOf(segment);
    ASSERT_EQ(targets.size(), 3u);
    // The hit bits are the fourth word of the segment's work, and the pointer stays useful while
    // the frames below change them.
    const std::int32_t* bits = static_cast<const std::int32_t*>(segment->work2) + 3;
    // Touched by something that is not a walker's shot: nothing.
    Touch(targets[0], Thrown(6));
    Frame();
    EXPECT_EQ(*bits, 0);
    // Damaged while nobody is its catcher: nothing.
    targets[1]->entity->flags |= kEntityHurt;
    Frame();
    EXPECT_EQ(*bits, 0);
    // A walker's shot; then damage by player 2.
    Touch(targets[0], Thrown(7));
    Frame();
    // The number of a pillar target is kept in its rotation x, not in its index as with the
    // crates.
    EXPECT_EQ(*bits, 1 << targets[0]->entity->rot.x);
    // The catcher holds the player's index, so 1 is player 2 and 0 below is player 1. Without one
    // of them the hurt flag is not counted.
    static_cast<EnemyWork*>(targets[1]->work2)->catcher = 1;
    targets[1]->entity->flags |= kEntityHurt;
    Frame();
    EXPECT_EQ(*bits, 1 << targets[0]->entity->rot.x | 1 << targets[1]->entity->rot.x);
    static_cast<EnemyWork*>(targets[2]->work2)->catcher = 0;
    targets[2]->entity->flags |= kEntityHurt;
    Frame(2);
    // 7 is bits 0, 1 and 2 together, which is what blows the segment.
    EXPECT_EQ(*bits, 7);
    Frame();
    EXPECT_EQ(pillar->setEntry->user, 0x01) << "the blown segment is kept";
}

// --- Moving platforms ---

TEST(HbKaiten, RollsOnItsOwnOnlyWithASpeed) {
    // With no speed the roll is returned unchanged, even where a moving beam would be pushed on by
    // the smallest step.
    EXPECT_EQ(HbKaitenRoll(0, 0), 0);
    EXPECT_EQ(HbKaitenRoll(0x4000, 0), 0x4000);
    // Through the flat position the step is the sine's change times 4096.
    const std::int32_t step = HbKaitenRoll(0, 0x100);
    // 0x100 is 1/256 of a turn, whose sine is about 0.0245, so the step is about 100 units.
    EXPECT_NEAR(step, 4096.0f * std::sin(0x100 * 3.14159265f / 32768.0f), 1.0f);
    // Through the upright one it crawls, but at least 4 units a frame.
    EXPECT_GE(HbKaitenRoll(0x4000 - 0x80, 0x100) - (0x4000 - 0x80), 4);
    EXPECT_LT(HbKaitenRoll(0x4000 - 0x80, 0x100) - (0x4000 - 0x80), step);
    // At the upright position the sine hardly changes, so a speed of 1 would stall there without
    // the minimum of 4.
    EXPECT_EQ(HbKaitenRoll(0x4000, 1) - 0x4000, 4);
}

TEST(HbKaiten, LeaningEasesToTheNearestQuarterTurn) {
    // The halfway point belongs to the upper quarter: 0x1FFF goes back to 0 and 0x2000 goes on to
    // 0x4000.
    const struct {
        std::int32_t roll, toward;
    } rows[] = {{0x1000, 0}, {0x1FFF, 0}, {0x2000, 0x4000}, {0x5000, 0x4000}, {0x7000, 0x8000}};
    for (const auto& r : rows) {
        const std::int32_t next = HbKaitenSettle(r.roll);
        // The cast to 16 bits measures the difference as a signed angle, so it stays right across
        // the wrap of a full turn.
        const int before = std::abs(static_cast<std::int16_t>(r.roll - r.toward));
        const int after = std::abs(static_cast<std::int16_t>(next - r.toward));
        EXPECT_LT(after, before) << r.roll;
        // Each call removes about 1/33 of what is left: from 0x1000, which is 4096 units, roughly
        // 124.
        EXPECT_NEAR(before - after, before / 33, 2) << r.roll;
    }
}

TEST(HbUgokidai, RisesAndSinksBelowItsHome) {
    EXPECT_FLOAT_EQ(HbUgokidaiRise(0x100, 0, 0.0f, 77), 0.0f);
    EXPECT_FLOAT_EQ(HbUgokidaiRise(0x100, 0, 20.0f, 0), 0.0f);
    // 0x100 * 0x80 = 0x8000 is half a turn, where (cos - 1) * 20 reaches its lowest value, -40.
    // The platform never rises above its home.
    EXPECT_NEAR(HbUgokidaiRise(0x100, 0, 20.0f, 0x80), -40.0f, 1e-4f);
    // Standing still: home + (cos(phase) - 1) x parameter 2 whatever the frame.
    for (const std::uint32_t t : {0u, 5u, 1000u}) EXPECT_NEAR(HbUgokidaiRise(0, 0x40, 20.0f, t), -20.0f, 1e-4f) << t;
}

class HbRides : public HbObjects {
protected:
    void SetUp() override {
        HbObjects::SetUp();
        savedFrame_ = FrameCounter;
        // The platforms take their position from the frame counter, so a fixed start makes the
        // motion the same on each run.
        FrameCounter = 100;
    }
    void TearDown() override {
        FrameCounter = savedFrame_;
        HbObjects::TearDown();
    }
    // The platform's third work block holds seven words for each player. Words 4 to 6 are the x, y
    // and z moves of this frame, and word 2 stays 0 for a platform that does not turn.
    static const TaskWord* RideOf(const Task* platform, int player) {
        return static_cast<const TaskWork3*>(platform->work3)->w + 7 * player;
    }

private:
    std::uint32_t savedFrame_ = 0;
};

TEST_F(HbRides, BeamCarriesPlayerOneAlongItsSwingAndPlayerTwoNever) {
    Task* player = AddPlayer(0, 0, {0.0f, 30.0f, 0.0f});
    // Swing 16 units of angle a frame over 40 along z, no bob, no roll.
    Task* beam = PlaceKept(ObjectHbKaiten, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f}, {0x0001, 0, 0},
                           kTaskEntity | kTaskWork3 | kTaskWork4);
    Frame();
    ASSERT_NE(beam->work3, nullptr);
    for (int step = 0; step < 3; ++step) {
        const qzVector before = beam->entity->pos;
        // The player is set back on top of the beam before each step, since nothing here moves the
        // player along with it.
        player->entity->pos = {before.x, before.y + 30.0f, before.z};
        // The counter is advanced by hand; the same value twice would leave the beam where it was.
        ++FrameCounter;
        Frame();
        const TaskWord* one = RideOf(beam, 0);
        EXPECT_NEAR(one[4].f, beam->entity->pos.x - before.x, 1e-3f) << step;
        EXPECT_NEAR(one[5].f, beam->entity->pos.y - before.y, 1e-3f) << step;
        EXPECT_NEAR(one[6].f, beam->entity->pos.z - before.z, 1e-3f) << step;
        // Guards the comparisons above, which would also hold for a beam that stood still.
        EXPECT_NE(one[6].f, 0.0f) << step;
        EXPECT_EQ(one[2].i, 0) << step;
        const TaskWord* two = RideOf(beam, 1);
        for (int k = 1; k < 7; ++k) EXPECT_EQ(two[k].i, 0) << "player 2's word " << k;
    }
    EXPECT_EQ(static_cast<std::int16_t>(beam->entity->counter), 0) << "no speed, no roll";
    // Player 1 in action 51 is not carried.
    player->entity->action = 51;
    ++FrameCounter;
    Frame();
    for (int k = 1; k < 7; ++k) EXPECT_EQ(RideOf(beam, 0)[k].i, 0) << k;
}

TEST_F(HbRides, RisingPlatformCarriesBothPlayersByItsRise) {
    // Player 1 is 500 units away and there is no player 2, yet both records receive the rise: this
    // platform does not ask who stands on it.
    AddPlayer(0, 0, {500.0f, 0.0f, 0.0f});
    Task* platform = PlaceKept(ObjectHbUgokiDai, {0.0f, 100.0f, 0.0f}, {0.0f, 20.0f, 0.0f}, {0x100, 0, 0},
                               kTaskEntity | kTaskWork3 | kTaskWork4);
    Frame();
    const float before = platform->entity->pos.y;
    ++FrameCounter;
    Frame();
    const float rise = platform->entity->pos.y - before;
    EXPECT_NE(rise, 0.0f);
    EXPECT_NEAR(platform->entity->pos.y, 100.0f + HbUgokidaiRise(0x100, 0, 20.0f, FrameCounter), 1e-4f);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(RideOf(platform, p)[5].f, rise) << p;
        EXPECT_EQ(RideOf(platform, p)[4].f, 0.0f) << p;
        EXPECT_EQ(RideOf(platform, p)[2].i, 0) << p;
    }
}

// --- The spinning post ---

TEST(HbStaff, TurnPulsesAndWindsDownToNothing) {
    // The turn is rotation z times 1 + 0.2 * cos(counter), one cycle per 0x100, then scaled by (80
    // - f) / 80 and cut to a whole number. 100 at counter 0 gives 120, at f = 40 it gives 60, and
    // at f = 79 it gives 1.5, cut to 1.
    const struct {
        std::int32_t counter, rotZ;
        int f, turn;
    } rows[] = {
        {0, 100, 0, 120},   {0x40, 100, 0, 100}, {0x80, 100, 0, 80}, {0x20, 100, 0, 114}, {0x100, 100, 0, 120},
        {0, 100, 40, 60},   {0, 100, 79, 1},    {0, 0, 0, 0},        {0x40, 0, 40, 0},
        {0, -100, 0, -120},
    };
    for (const auto& r : rows) EXPECT_EQ(HbStaffTurn(r.counter, r.rotZ, r.f), r.turn) << r.counter << " " << r.f;
}

// --- Decorations ---

TEST(HbDecorations, FixedPlatformHeightByKind) {
    // The height is 10 + 50 * (truncated magnitude modulo 5): -8.2 gives 8, remainder 3, so 160.
    const struct {
        float p3, h;
    } rows[] = {{0.0f, 10.0f}, {1.5f, 60.0f}, {4.0f, 210.0f}, {5.0f, 10.0f}, {7.0f, 110.0f}, {-8.2f, 160.0f}};
    for (const auto& r : rows) EXPECT_EQ(HbKoteidaiHeight(r.p3), r.h) << r.p3;
    // The most negative placement value: 2147483648 mod 5 is 3.
    EXPECT_EQ(HbKoteidaiHeight(-3e9f), 160.0f);
    // The magnitude needs an unsigned type, as 2147483648 is one more than a signed 32-bit value
    // can hold.
    EXPECT_EQ(HbParamMagnitude(-3e9f), 2147483648u);
    // 2147483648 is a multiple of 8, so the remainder is 0 and a single crate is left.
    EXPECT_EQ(HbDaiCrateCount(-3e9f), 1);
}

TEST(HbDecorations, FenceRowAndBoxAreHeldToTheirLimit) {
    // The segments number 1 to 32, each 50 wide. The half width is 25 * n and the centre 25 * (n -
    // 1) on the side of the sign: -3 gives 75 and -50. NaN falls back to one segment.
    const struct {
        float p2;
        int segments;
        float centre, half;
    } rows[] = {
        {0.0f, 1, 0.0f, 25.0f},  {1.0f, 1, 0.0f, 25.0f},   {-1.0f, 1, 0.0f, 25.0f},
        {2.0f, 2, 25.0f, 50.0f}, {-3.0f, 3, -50.0f, 75.0f}, {3.9f, 3, 50.0f, 75.0f},
        {32.0f, 32, 775.0f, 800.0f}, {33.0f, 32, 775.0f, 800.0f}, {-1e9f, 32, -775.0f, 800.0f},
        {NAN, 1, 0.0f, 25.0f},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(HbFenceSegments(r.p2), r.segments) << r.p2;
        const HbFenceBox box = HbFenceBoxOf(r.p2);
        EXPECT_EQ(box.centreX, r.centre) << r.p2;
        EXPECT_EQ(box.halfX, r.half) << r.p2;
    }
}

TEST(HbDecorations, DerrickFramesWrap) {
    // The step is p2 + 1 and wraps at 100, but a result between 99 and 100 is held at 99: 98.5 + 1
    // gives 99. One subtraction is made, so 50 + 61 gives 11 while 0 + 201 gives 0.
    const struct {
        float frame, p2, next;
    } rows[] = {{0.0f, 2.0f, 3.0f}, {96.0f, 2.0f, 99.0f}, {97.0f, 2.0f, 0.0f},  {98.5f, 0.0f, 99.0f},
                {99.0f, 0.0f, 0.0f}, {0.0f, 200.0f, 0.0f}, {50.0f, 60.0f, 11.0f}, {10.0f, 188.0f, 99.0f}};
    for (const auto& r : rows) EXPECT_EQ(HbOilStep(r.frame, r.p2), r.next) << r.frame << " " << r.p2;
}

TEST_F(HbObjects, FenceOfMinusThreeHasItsBoxOnTheRow) {
    Task* fence = PlaceKept(ObjectHbFence, {0.0f, 0.0f, 0.0f}, {0.0f, -3.0f, 0.0f});
    Frame();
    const CollisionInfo* c = fence->entity->colli;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->shapes[0].centre.x, -50.0f);
    EXPECT_EQ(c->shapes[0].a, 75.0f);
}

// --- Breakables ---

TEST_F(HbObjects, BlockNeedsThePauseBeforeEachLaterHit) {
    Task* block = PlaceKept(ObjectHbBlock, {0.0f, 0.0f, 0.0f});
    Frame();
    Task* rock = Thrown(6);
    Task* player = Thrown(1);
    Touch(block, player);
    // Two frames give the touch time to be read and still show no step.
    Frame(2);
    EXPECT_EQ(block->entity->action, 0) << "a player does not break it";
    // A rock resting against it: one step, then 30 frames before the next.
    int steps[4] = {};
    // 70 frames leave room for both pauses, 31 + 31 = 62, and the last step.
    for (int frame = 0; frame < 70; ++frame) {
        // The contact is made anew for each frame, as a resting rock would do.
        Touch(block, rock);
        Frame();
        // Counts how many frames end in each state; the mask keeps the index inside the four
        // counters.
        ++steps[block->entity->action & 3];
    }
    EXPECT_EQ(block->entity->action, 3);
    EXPECT_EQ(block->setEntry->user, 3);
    // Each later step: 30 frames of pause, then the frame of the hit.
    EXPECT_EQ(steps[1], 31);
    EXPECT_EQ(steps[2], 31);
}

TEST_F(HbObjects, BrokenWallPlacedAgainHasNoCollision) {
    Task* wall = PlaceKept(ObjectHbWall, {0.0f, 0.0f, 0.0f});
    wall->setEntry->user = 3;
    Frame(2);
    EXPECT_EQ(wall->entity->action, 3);
    EXPECT_EQ(wall->entity->colli, nullptr);
    // A fully broken wall holds no moving land either, so nothing solid is left in its place.
    EXPECT_EQ(wall->work4, nullptr);
    Task* half = PlaceKept(ObjectHbWall, {100.0f, 0.0f, 0.0f});
    // State 2 is broken in part and must still block.
    half->setEntry->user = 2;
    Frame(2);
    EXPECT_EQ(half->entity->action, 2);
    EXPECT_NE(half->entity->colli, nullptr);
}

TEST_F(HbObjects, PotBreaksAtTheFirstThrownHitAndIsNotPlacedAgain) {
    Task* pot = PlaceKept(ObjectHbTsubo, {0.0f, 0.0f, 0.0f});
    Frame();
    Touch(pot, Thrown(1));
    Frame();
    EXPECT_TRUE(pot->setEntry->flags & kPlacementPresent);
    // The entry is kept in its own pointer because the pot's task is gone by the time the flags
    // are read.
    PlacementEntry* entry = pot->setEntry;
    Touch(pot, Thrown(6));
    Frame(2);
    // With the present flag cleared, the placement is not loaded again.
    EXPECT_FALSE(entry->flags & kPlacementPresent);
    EXPECT_FALSE(entry->flags & kPlacementLoaded);
    EXPECT_FALSE(Alive(pot));
}

TEST_F(HbObjects, BrokenPostPlacedAgainCollapsesWithoutTurningWhenItHasNoSpeed) {
    // Rotation z is the post's speed and is 0 here, while rotation y is the heading that must
    // survive.
    Task* post = PlaceKept(ObjectHbStaff, {0.0f, 0.0f, 0.0f}, {}, {0, 0x1234, 0});
    post->setEntry->user = 1;
    // More than the 80 frames the collapse takes, so the counter is seen to stop at its last
    // value, 79.
    Frame(100);
    EXPECT_EQ(post->entity->action, 1);
    EXPECT_EQ(post->entity->counter, 79);
    EXPECT_EQ(post->entity->rot.y, 0x1234);
    EXPECT_EQ(post->entity->colli, nullptr);
}

} // namespace o_hb_objects_test
