// Footsteps: which characters step at which foot tilt, the distance a foot
// must travel before it steps again, and the watcher's start, all driven
// through the feet and axes the families' drawing records.
#include "tests/game/effect/ground_fixture.h"

#include "src/effect/ef_asioto.h"
#include "src/figure/vexon/vexon_move.h"

#include <cmath>

using groundtest::GroundTest;

namespace {

// A standing loop and a running loop paced by the character's speed.
constexpr std::int16_t kStandRow = 0, kRunRow = 1;
const PlayerMotionEntry kRows[] = {{0, 0, 3, kStandRow, 0.25f, 1.0f}, {0, 0, 11, kRunRow, 0.25f, 1.0f}};

class Footsteps : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        work.characterId = 0;
        work.physics.radius = 3.0f;
        work.motion.table = kRows;
        work.motion.currentEntry = kRunRow;
        work.nodeAxes[kAxisPointA] = {0.0f, 1.0f, 0.0f};
        Tilt(0, 1.0f);
        Tilt(1, 1.0f);
        entity.flags = kEntityOnGround;
    }
    // Where the drawing records a foot: the hunters at node points 3 and 4
    // with their soles' downward axis, the speed characters at their foot
    // nodes with the soles' up axis.
    bool Hunter() const { return work.characterId == 4 || work.characterId == 5; }
    qzVector& Foot(int foot) { return work.nodePoints[Hunter() ? 3 + foot : kNodeLeftFoot + foot]; }
    // A sole whose dot product with the body's up axis (0, 1, 0) is c.
    void Tilt(int foot, float c) {
        const float k = Hunter() ? -1.0f : 1.0f;
        work.nodeAxes[Hunter() ? 3 + foot : kAxisLeftFoot + foot] = {k * std::sqrt(1.0f - c * c), k * c, 0.0f};
    }
    FootstepWork* W(Task* t) { return static_cast<FootstepWork*>(t->work2); }
    // One frame after foot 0 moved `distance` along x from its last step:
    // whether it stepped (its last step moved to where it is now).
    bool StepsAfter(Task* t, float distance) {
        const qzVector from = W(t)->lastStep[0];
        Foot(0) = {from.x + distance, from.y, from.z};
        t->exec(t);
        return W(t)->lastStep[0].x != from.x && W(t)->lastStep[0].x == Foot(0).x;
    }
};

TEST_F(Footsteps, OnlyTheLeadHeroAndTheTreasureHunterStepFlatEnough) {
    const struct {
        int character;
        float c;
        bool flat;
    } cases[] = {
        {0, 0.971f, true}, {0, 0.97f, false}, {0, 0.7f, false},
        {4, 0.651f, true}, {4, 0.65f, false}, {4, 0.7f, true},  {4, 0.5f, false},
        {1, 1.0f, false},  {2, 1.0f, false},  {5, 1.0f, false}, {6, 1.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(FootstepFlat(c.character, c.c), c.flat) << c.character << " " << c.c;
}

TEST_F(Footsteps, AFootStepsWhenFlatAndFartherThanTheRadiusFromItsLastStep) {
    const struct {
        const char* what;
        int character;
        float c;
        float distance;
        std::uint16_t flags;
        std::int16_t row;
        bool steps;
    } cases[] = {
        {"lead hero, flat, moved past the radius", 0, 1.0f, 3.01f, 1, kRunRow, true},
        {"lead hero, moved just the radius", 0, 1.0f, 3.0f, 1, kRunRow, false},
        {"lead hero, standing still", 0, 1.0f, 0.0f, 1, kRunRow, false},
        {"lead hero, foot tilted to 0.7", 0, 0.7f, 5.0f, 1, kRunRow, false},
        {"treasure hunter, foot tilted to 0.7", 4, 0.7f, 5.0f, 1, kRunRow, true},
        {"treasure hunter, foot tilted to 0.6", 4, 0.6f, 5.0f, 1, kRunRow, false},
        {"fox", 2, 1.0f, 5.0f, 1, kRunRow, false},
        {"on an object", 0, 1.0f, 5.0f, 2, kRunRow, true},
        {"in the air", 0, 1.0f, 5.0f, 0, kRunRow, false},
        {"not a walking motion", 0, 1.0f, 5.0f, 1, kStandRow, false},
    };
    for (const auto& c : cases) {
        ClearTasks();
        work.characterId = static_cast<std::int8_t>(c.character);
        work.motion.currentEntry = c.row;
        Foot(0) = {0.0f, 0.0f, 0.0f};
        Task* t = ObjectAsiotoStart(nullptr, 0, 4, 3);
        ASSERT_NE(t, nullptr);
        Tilt(0, c.c);
        entity.flags = c.flags;
        EXPECT_EQ(StepsAfter(t, c.distance), c.steps) << c.what;
    }
}

// The sole is measured against the body's own up axis: on a slope a sole
// tilted with the body is flat, one level with the world is not.
TEST_F(Footsteps, OnASlopeTheSoleIsFlatAgainstTheBody) {
    const qzVector slope = {0.6f, 0.8f, 0.0f};
    const struct {
        const char* what;
        qzVector sole;
        bool steps;
    } cases[] = {
        {"sole along the tilted body", slope, true},
        {"sole level with the world", {0.0f, 1.0f, 0.0f}, false},
    };
    work.nodeAxes[kAxisPointA] = slope;
    for (const auto& c : cases) {
        ClearTasks();
        Foot(0) = {0.0f, 0.0f, 0.0f};
        work.nodeAxes[kAxisLeftFoot] = c.sole;
        Task* t = ObjectAsiotoStart(nullptr, 0, 4, 3);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(StepsAfter(t, 5.0f), c.steps) << c.what;
    }
}

// A foot that stepped steps again only once it has gone past the radius from
// that step; the other foot keeps its own last step.
TEST_F(Footsteps, EachFootKeepsItsOwnLastStep) {
    Foot(0) = {0.0f, 0.0f, 0.0f};
    Foot(1) = {0.0f, 0.0f, 1.0f};
    Task* t = ObjectAsiotoStart(nullptr, 0, 4, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(StepsAfter(t, 4.0f));
    EXPECT_FALSE(StepsAfter(t, 2.0f));
    EXPECT_FALSE(StepsAfter(t, 2.9f));
    EXPECT_TRUE(StepsAfter(t, 3.5f));
    EXPECT_FLOAT_EQ(W(t)->lastStep[1].z, 1.0f);
    Foot(1) = {0.0f, 0.0f, 5.0f};
    t->exec(t);
    EXPECT_FLOAT_EQ(W(t)->lastStep[1].z, 5.0f);
}

TEST_F(Footsteps, TheWatcherStartsOnTheFeetItFinds) {
    Foot(0) = {1.0f, 2.0f, 3.0f};
    Foot(1) = {4.0f, 5.0f, 6.0f};
    Task* alone = ObjectAsiotoStart(nullptr, 0, 9, 8);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(Named(3, "ObjectAsiotoExec"), 1);
    EXPECT_EQ(W(alone)->sounds[0], 9);
    EXPECT_EQ(W(alone)->sounds[1], 8);
    EXPECT_FLOAT_EQ(W(alone)->lastStep[0].z, 3.0f);
    EXPECT_FLOAT_EQ(W(alone)->lastStep[1].z, 6.0f);

    Task* owner = TaskCreate(1, nullptr, "BgExec");
    Task* child = ObjectAsiotoStart(owner, 0, 1, 1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(owner->firstChild, child);
    EXPECT_EQ(Named(3, "ObjectAsiotoExec"), 1);

    EXPECT_EQ(ObjectAsiotoStart(nullptr, 1, 1, 1), nullptr); // no work in slot 1
    EXPECT_EQ(ObjectAsiotoStart(nullptr, 9, 1, 1), nullptr);
    TaskDelete(owner);
}

} // namespace
