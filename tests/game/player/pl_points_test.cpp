// What effects read of a character: its feet, their directions and its body's
// up axis from the node points of its own family, and the water at its feet
// from the foot probe.
#include "src/player/pl_points.h"

#include "src/figure/vexon/vexon_move.h"
#include "tests/game/effect/ground_fixture.h"

using groundtest::GroundTest;

namespace {

bool Same(const qzVector& a, const qzVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class PlayerPoints : public GroundTest {
protected:
    void SetUp() override {
        GroundTest::SetUp();
        // Every recorded point and direction is told apart by its slot.
        for (int i = 0; i < kPlayerNodePoints; ++i) {
            work.nodePoints[i] = {static_cast<float>(i), 100.0f, 0.0f};
            work.nodeAxes[i] = {0.0f, 0.0f, static_cast<float>(i)};
        }
        for (int i = 0; i < 11; ++i) walker.effectVectors[i] = {static_cast<float>(i), 200.0f, 0.0f};
        entity.pos = {7.0f, 8.0f, 9.0f};
    }
};

TEST_F(PlayerPoints, EachFamilyGivesTheFeetItsDrawingRecords) {
    const struct {
        int character;
        qzVector left, right;   // feet 0 and 1
        qzVector leftDirection; // foot 0's sole up
        qzVector up;
    } cases[] = {
        // The speed characters and the fox: feet at 2 and 3, the body's axis at 4.
        {0, {2, 100, 0}, {3, 100, 0}, {0, 0, kAxisLeftFoot}, {0, 0, kAxisPointA}},
        {1, {2, 100, 0}, {3, 100, 0}, {0, 0, kAxisLeftFoot}, {0, 0, kAxisPointA}},
        {2, {2, 100, 0}, {3, 100, 0}, {0, 0, kAxisLeftFoot}, {0, 0, kAxisPointA}},
        // The villain records no feet: they are where he stands.
        {3, {7, 8, 9}, {7, 8, 9}, {0, 1, 0}, {0, 1, 0}},
        // The hunters record their feet's downward axis at 3 and 4.
        {4, {3, 100, 0}, {4, 100, 0}, {0, 0, -3}, {0, 1, 0}},
        {5, {3, 100, 0}, {4, 100, 0}, {0, 0, -3}, {0, 1, 0}},
        // The walkers keep their feet beside their weapon points.
        {6, {7, 200, 0}, {8, 200, 0}, {-9, -200, 0}, {0, 1, 0}},
        {7, {7, 200, 0}, {8, 200, 0}, {-9, -200, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        work.characterId = static_cast<std::int8_t>(c.character);
        EXPECT_TRUE(Same(PlayerFootPoint(0, 0), c.left));
        EXPECT_TRUE(Same(PlayerFootPoint(0, 1), c.right));
        EXPECT_TRUE(Same(PlayerFootDirection(0, 0), c.leftDirection));
        EXPECT_TRUE(Same(PlayerBodyUp(0), c.up));
    }
}

TEST_F(PlayerPoints, NoWorkOrNoSuchFootGivesZero) {
    const qzVector zero = {0, 0, 0};
    EXPECT_TRUE(Same(PlayerFootPoint(1, 0), zero));
    EXPECT_TRUE(Same(PlayerFootPoint(0, 2), zero));
    EXPECT_TRUE(Same(PlayerFootPoint(0, -1), zero));
    EXPECT_TRUE(Same(PlayerFootDirection(8, 0), zero));
    EXPECT_TRUE(Same(PlayerBodyUp(-1), zero));
}

// The depth value is how far the feet are under the surface over them: the
// water's, or out of water whatever the probe found above (a ceiling, or
// 1000000 with nothing), so that it moves with the stride on dry ground too.
// The villain records no feet: his stand in for them.
TEST_F(PlayerPoints, TheWaterIsTheFootProbes) {
    const struct {
        const char* what;
        std::uint32_t flags;
        float surface, feet;
        bool in;
        float depth;
    } cases[] = {
        {"under water", kLandWater, 5.0f, 0.0f, true, 5.0f},
        {"bit 0x2 alone", 0x2, 5.0f, 1.0f, true, 4.0f},
        {"bit 0x2000 alone", 0x2000, 5.0f, 1.0f, true, 4.0f},
        {"just above the surface", kLandWater, 5.0f, 5.5f, true, -0.5f},
        {"under a ceiling", 0x1, 5.0f, 0.0f, false, 5.0f},
        {"nothing above", 0, 1000000.0f, 8.0f, false, 999992.0f},
    };
    work.characterId = 3;
    work.physics.headHeight = 7.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work.footProbe.aboveFlags = c.flags;
        work.footProbe.aboveHeight = c.surface;
        entity.pos.y = c.feet;
        EXPECT_EQ(PlayerInWater(&work), c.in);
        EXPECT_EQ(PlayerWaterSurfaceHeight(&work), c.surface);
        EXPECT_EQ(PlayerWaterDepth(&entity, &work), c.depth);
        EXPECT_EQ(PlayerWaterReferenceHeight(&entity, &work), c.feet + 7.0f);
    }
}

// The families that record their feet measure the depth value to the lower
// of the two as their drawing left them, whichever foot that is, and not to
// where the entity stands.
TEST_F(PlayerPoints, TheDepthValueIsTakenAtTheLowerFoot) {
    const struct {
        int character;
        int point[2]; // where the family records foot 0 and 1 (node points; walkers: effect vectors)
        bool walker;
    } families[] = {
        {0, {kNodeLeftFoot, kNodeRightFoot}, false},
        {2, {kNodeLeftFoot, kNodeRightFoot}, false},
        {4, {3, 4}, false},
        {5, {3, 4}, false},
        {6, {7, 8}, true},
        {7, {7, 8}, true},
    };
    const struct {
        float first, second, depth;
    } strides[] = {{1.0f, 3.0f, 9.0f}, {3.0f, 1.0f, 9.0f}, {2.5f, 2.5f, 7.5f}, {-0.5f, 0.5f, 10.5f}};
    work.footProbe.aboveFlags = kLandWater;
    work.footProbe.aboveHeight = 10.0f;
    entity.pos.y = 4.0f;
    for (const auto& f : families) {
        work.characterId = static_cast<std::int8_t>(f.character);
        for (const auto& s : strides) {
            qzVector* slots = f.walker ? walker.effectVectors : work.nodePoints;
            slots[f.point[0]].y = s.first;
            slots[f.point[1]].y = s.second;
            EXPECT_EQ(PlayerWaterDepth(&entity, &work), s.depth) << f.character << " " << s.first << " " << s.second;
        }
    }
}

} // namespace
