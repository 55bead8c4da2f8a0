// Stage 40's own objects: the gravity cylinders' band, height and priority.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg40_objects_test {

TEST(Stage40GravityCylinder, BandAndHeightEdges) {
    struct Band {
        float d, band;
        bool in;
    };
    const Band bands[] = {{25.0f, 25.0f, false}, {24.9f, 25.0f, false}, {25.1f, 25.0f, false},
                          {25.0f, 40.0f, false}, {25.01f, 40.0f, true}, {39.99f, 40.0f, true},
                          {40.0f, 40.0f, false}, {30.0f, -40.0f, true}};
    for (const Band& b : bands)
        EXPECT_EQ(GCylInBand(b.d, 30.0f, b.band), b.in) << "d " << b.d << " band " << b.band;
    struct Height {
        float y;
        int held;
        bool in;
    };
    // With a held count of 0 the height must lie within 78 either way, edges included. A nonzero
    // count widens the upper edge alone, by 13.5: 78 + 13.5 = 91.5 passes and 91.51 fails, while
    // -78.01 stays out even at a count of 5.
    const Height heights[] = {{78.0f, 0, true},   {78.01f, 0, false}, {-78.0f, 0, true},  {-78.01f, 0, false},
                              {91.5f, 1, true},   {91.51f, 1, false}, {-78.01f, 5, false}, {85.0f, 0, false},
                              {85.0f, 100, true}};
    for (const Height& h : heights)
        EXPECT_EQ(GCylInHeight(h.y, 78.0f, h.held), h.in) << "y " << h.y << " held " << h.held;
}

// Gravity is global state that outlives a case, so the fixture saves it in SetUp and puts it back
// in TearDown.
class Stage40CylinderTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedG_ = GravityDirection;
        savedX_ = GravityAngleX;
        savedZ_ = GravityAngleZ;
        savedSecond_ = StageSecondGravity;
    }
    void TearDown() override {
        // The tasks go first, so that nothing they write on the way out can undo the restoring
        // below.
        TaskDeleteAll();
        GravityDirection = savedG_;
        GravityAngleX = savedX_;
        GravityAngleZ = savedZ_;
        StageSecondGravity = savedSecond_;
        GCylCarried[0] = GCylCarried[1] = 0;
        ObjectTest::TearDown();
    }
    // Puts player 1's first shape's centre at the point.
    static void CentreAt(const qzVector& at) {
        // Player 1 must already exist. The shape's centre may be offset from the entity's
        // position, so the entity moves by the gap between the wanted and the present centre: a
        // centre at y 5 wanted at 0 lowers pos.y by 5.
        EntityData* e = PlayerEntities[0];
        qzVector c;
        CollisionShapeWorldCenter(e, &e->colli->shapes[0], &c);
        e->pos = {e->pos.x + at.x - c.x, e->pos.y + at.y - c.y, e->pos.z + at.z - c.z};
    }
    Task* Cylinder(const qzVector& at, int id, float band) {
        return PlaceKept(ObjectFcgCyl0, at, {0.0f, 0.0f, band}, {0, id, 0});
    }
    qzVector savedG_{};
    std::int32_t savedX_{}, savedZ_{};
    GravitySet savedSecond_{};
};

TEST_F(Stage40CylinderTest, TheSmallerIdTakesThePlayerFromTheFrameAfterBothClaim) {
    struct Case {
        int idAtOrigin;
        int idBeside;
        float gx; // player 1's gravity x once held
    };
    // The player stands 40 from both axes: the origin's pulls him to -x, the
    // other's (at x = 80) to +x.
    const Case cases[] = {{3, 5, -1.0f}, {5, 3, 1.0f}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        CentreAt({40.0f, 0.0f, 0.0f});
        GravityDirection = {0.0f, -1.0f, 0.0f};
        // Both distances are 40, between 25 and the band of 50, so both cylinders claim and the id
        // alone decides.
        Cylinder({0.0f, 0.0f, 0.0f}, c.idAtOrigin, 50.0f);
        Cylinder({80.0f, 0.0f, 0.0f}, c.idBeside, 50.0f);
        for (int i = 0; i < 4; ++i) Frame();
        ASSERT_NE(GCylExecutors[0], nullptr);
        EXPECT_NEAR(GravityDirection.x, c.gx, 1e-5f) << "ids " << c.idAtOrigin << ", " << c.idBeside;
        EXPECT_NEAR(GravityDirection.y, 0.0f, 1e-5f);
        // The claim of each frame names the smaller id.
        EXPECT_EQ(GCylExecutors[0]->spare1.u & 0xFFFFu, 3u);
    }
}

TEST_F(Stage40CylinderTest, ABandOfTwentyFiveOrLessNeverHoldsAndGravityComesBack) {
    struct Case {
        float band;
        float d;
        bool held;
    };
    // No distance is both above 25 and below 25, so a band of 25 can never hold; 26 leaves room
    // for 25.5.
    const Case cases[] = {{25.0f, 25.0f, false}, {25.0f, 24.0f, false}, {26.0f, 25.5f, true}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        CentreAt({c.d, 10.0f, 0.0f});
        GravityDirection = {0.0f, -1.0f, 0.0f};
        Cylinder({0.0f, 0.0f, 0.0f}, 0, c.band);
        for (int i = 0; i < 4; ++i) Frame();
        // Player 1 stands on the +x side, so a hold turns gravity toward -x.
        EXPECT_EQ(GravityDirection.x < -0.5f, c.held) << "band " << c.band << " at " << c.d;
        // Out of every band: normal gravity again within two frames.
        CentreAt({200.0f, 10.0f, 0.0f});
        Frame(2);
        EXPECT_EQ(GravityDirection.y, -1.0f) << "band " << c.band;
        EXPECT_EQ(GravityAngleX, 0);
    }
}

} // namespace stg40_objects_test
