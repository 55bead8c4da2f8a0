// Object land pieces: the piece copied from the caller's record, its size
// class, its moving-land entry (kept, dropped and taken back as players come
// and go near a proximity piece), land children and their clean deletion.
#include "src/object/comobj_land.h"

#include "graphics/model/qz_basic_model.h"
#include "src/collision/c_colli.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/land_fixture.h"

#include <gtest/gtest.h>

namespace {

using landtest::Floor;

class LandPieceTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        DynamicLandCount = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        PlayerEntities[1] = nullptr;
        LandFixture::TearDown();
    }
    Task* Owner(qzVector at = {}, qzAngle3 rot = {}) {
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, nullptr, "owner");
        t->entity->pos = at;
        t->entity->rot = rot;
        return t;
    }
    // A small floor whose model has the given radius and centre.
    qzObject* Model(float radius, qzVector centre = {}) {
        qzObject* o = Object({Floor(0, -5, 5, -5, 5)});
        auto* m = static_cast<qzBasicModel*>(o->model.get());
        m->radius = radius;
        m->centre[0] = centre.x, m->centre[1] = centre.y, m->centre[2] = centre.z;
        return o;
    }
    // Player 2 with a body sphere at the point (what PlayerWithinRadius reads).
    void PlayerAt(qzVector at) {
        if (!player_) {
            player_ = TaskCreateWithWork(kTaskEntity, 1, nullptr, "player");
            CollisionShape s{};
            s.kind = kShapeSphere;
            s.a = 5.0f;
            CollisionInit(player_, &s, 1, 0);
            PlayerEntities[1] = player_->entity;
        }
        player_->entity->pos = at;
    }
    static ComObjLandPiece* Piece(Task* t) { return static_cast<ComObjLandPiece*>(t->work4); }
    Task* player_ = nullptr;
};

TEST_F(LandPieceTest, TheSizeClassComesFromTheRadiusPlusFifteen) {
    const struct {
        float radius;
        std::uint32_t flags;
    } cases[] = {{15, 0x60000001}, {16, 0x40000001}, {85, 0x40000001}, {86, 0x20000001},
                 {185, 0x20000001}, {186, 0x1}};
    for (const auto& c : cases) {
        DynamicLandCount = 0;
        Task* t = Owner();
        ASSERT_EQ(ComObjLandPieceInit(t, Model(c.radius), 0), 1);
        EXPECT_EQ(Piece(t)->landFlags, c.flags) << c.radius;
        ASSERT_EQ(DynamicLandCount, 1);
        EXPECT_EQ(DynamicLandTable[0].flags, c.flags);
        EXPECT_EQ(DynamicLandTable[0].object, &Piece(t)->object);
        EXPECT_EQ(DynamicLandTable[0].owner, t);
        TaskDelete(t);
        EXPECT_EQ(DynamicLandCount, 0);
    }
    // The extended set-up adds the caller's surface flags.
    Task* t = Owner();
    ASSERT_EQ(ComObjLandPieceInitEx(t, Model(16), 0, 0x2002), 1);
    EXPECT_EQ(Piece(t)->landFlags, 0x40002003u);
}

TEST_F(LandPieceTest, ThePieceIsACopyAtTheEntityWithYawOnlyUnlessFullRotation) {
    qzObject* o = Model(10);
    o->evalFlags = 0x43;
    o->pos[0] = 77;
    o->child = o;
    o->sibling = o;
    const qzAngle3 rot{0x100, 0x2000, 0x300};
    for (std::uint8_t flags : {std::uint8_t{0}, kLandPieceFullRotation}) {
        Task* t = Owner({1, 2, 3}, rot);
        ASSERT_EQ(ComObjLandPieceInit(t, o, flags), 1);
        const qzObject& p = Piece(t)->object;
        EXPECT_EQ(p.evalFlags, 0x50u);
        EXPECT_EQ(p.model.get(), o->model.get());
        EXPECT_EQ(p.pos[0], 1.0f);
        EXPECT_EQ(p.pos[2], 3.0f);
        EXPECT_EQ(p.ang[1], 0x2000);
        EXPECT_EQ(p.ang[0], flags ? 0x100 : 0);
        EXPECT_EQ(p.ang[2], flags ? 0x300 : 0);
        EXPECT_EQ(p.child.get(), nullptr);
        EXPECT_EQ(p.sibling.get(), nullptr);
        EXPECT_EQ(t->entity->action, flags);
        EXPECT_EQ(t->exec, ComObjLandExec);
        EXPECT_EQ(t->destructor, ComObjLandRelease);
    }
    // The caller's record is left as it was.
    EXPECT_EQ(o->pos[0], 77.0f);
}

TEST_F(LandPieceTest, TheWorldCentreTurnsWithThePiece) {
    Task* t = Owner({100, 0, 0}, {0, 0x4000, 0});
    ASSERT_EQ(ComObjLandPieceInit(t, Model(10, {10, 0, 0}), 0), 1);
    // A quarter turn about y takes +x to -z.
    EXPECT_NEAR(Piece(t)->centre.x, 100.0f, 1e-4f);
    EXPECT_NEAR(Piece(t)->centre.z, -10.0f, 1e-4f);
}

TEST_F(LandPieceTest, ASetUpRunAgainOnAProximityPieceIsNotLandUntilAPlayerComes) {
    Task* fresh = Owner();
    ASSERT_EQ(ComObjLandPieceInit(fresh, Model(10), kLandPieceProximity), 1);
    EXPECT_EQ(DynamicLandCount, 1);  // a new task: land whatever the flags
    Task* again = Owner({500, 0, 0});
    again->entity->action = kLandPieceProximity;
    ASSERT_EQ(ComObjLandPieceInit(again, Model(10), kLandPieceProximity), 1);
    EXPECT_EQ(DynamicLandCount, 1);
    EXPECT_FALSE(again->entity->flags & 0x100);
}

TEST_F(LandPieceTest, AProximityPieceLeavesTheLandAndComesBackWithThePlayers) {
    Task* t = Owner({0, 0, 0});
    ASSERT_EQ(ComObjLandPieceInit(t, Model(10), kLandPieceProximity), 1);
    // Radius 10 + 15: near within 25 of the centre (the player's sphere centre).
    const struct {
        float x;
        int entries;
        bool active;
    } steps[] = {{24.9f, 1, true}, {25.0f, 0, false}, {300.0f, 0, false}, {24.0f, 1, true}, {10.0f, 1, true}, {26.0f, 0, false}};
    for (const auto& s : steps) {
        PlayerAt({s.x, 0, 0});
        t->exec(t);
        EXPECT_EQ(DynamicLandCount, s.entries) << s.x;
        EXPECT_EQ((t->entity->flags & 0x100) != 0, s.active) << s.x;
    }
    // A piece registered at set-up and left alone by the players stays land.
    Task* plain = Owner({0, 0, 1000});
    ASSERT_EQ(ComObjLandPieceInit(plain, Model(10), 0), 1);
    plain->exec(plain);
    EXPECT_EQ(DynamicLandCount, 1);
    EXPECT_FALSE(plain->entity->flags & 0x100);
}

TEST_F(LandPieceTest, LandChildrenStandAtTheirOwnerAndGoWithIt) {
    Task* parent = Owner({100, 20, 0}, {0, 0x4000, 0});
    parent->entity->scale = {2, 3, 4};
    // A floor lying along +x from the model's origin.
    qzObject* floor = Object({Floor(0, 10, 30, -5, 5)});
    Task* child = ComObjCreateChildLand(kLandPieceClip | kLandPieceFullRotation, parent, floor);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->entity->action, kLandPieceFullRotation);
    EXPECT_EQ(child->entity->scale.z, 4.0f);
    EXPECT_EQ(child->entity->rot.y, 0x4000);
    EXPECT_NE(child->work3, nullptr);
    ASSERT_EQ(DynamicLandCount, 1);
    // Turned with its owner, the floor now lies along -z at the owner's height.
    Refresh({100, 20, -20});
    std::int32_t angles[3];
    EXPECT_EQ(GroundHeightAt(100, 30, -20, angles), 20.0f);
    EXPECT_EQ(GroundHeightAt(120, 30, 0, angles), -1000000.0f);
    TaskDelete(parent);
    EXPECT_EQ(DynamicLandCount, 0);
}

TEST_F(LandPieceTest, ChildAtItsOwnPlaceAndTurnOnAllAxes) {
    Task* parent = Owner({100, 20, 0}, {0, 0x4000, 0});
    // A floor lying along +x from the model's origin.
    qzObject* floor = Object({Floor(0, 10, 30, -5, 5)});
    const qzVector at{-50, 40, 0};
    const qzAngle3 rot{0x10, 0x8000, 0x30};
    Task* child = ComObjCreateChildLandAt(&at, &rot, parent, floor);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, parent);
    EXPECT_EQ(child->entity->pos.x, -50.0f);
    EXPECT_EQ(child->entity->rot.y, 0x8000);
    EXPECT_EQ(Piece(child)->object.ang[0], 0x10);
    EXPECT_EQ(Piece(child)->object.ang[2], 0x30);
    ASSERT_EQ(DynamicLandCount, 1);
    TaskDelete(parent);
    EXPECT_EQ(DynamicLandCount, 0);
}

TEST_F(LandPieceTest, FixedChildAndModelSetUps) {
    Task* parent = Owner({5, 6, 7});
    const qzVector at{1, 2, 3};
    const qzAngle3 rot{0x10, 0x20, 0x30};
    Task* child = ComObjCreateChildLandFixed(parent, &at, &rot);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->entity->pos.y, 2.0f);
    EXPECT_EQ(Piece(child)->object.ang[2], 0x30);  // flags 1: full rotation
    EXPECT_EQ(Piece(child)->object.evalFlags, 0x14u);
    CollisionShape s{};
    s.kind = kShapeBox;
    Task* t = Owner();
    ASSERT_EQ(ComObjSetupLandModel(t, nullptr, nullptr, &s, 1, Model(10), 0), 1);
    EXPECT_EQ(t->destructor, ComObjLandModelRelease);
    ASSERT_NE(t->entity->colli, nullptr);
    EXPECT_EQ(t->entity->colli->type, 4);
    EXPECT_EQ(t->display, nullptr);
    // The fixed record has no model of its own, yet its entry goes too: none
    // is left pointing into a freed piece.
    ASSERT_EQ(DynamicLandCount, 2);
    TaskDelete(child);
    EXPECT_EQ(DynamicLandCount, 1);
    EXPECT_EQ(DynamicLandTable[0].owner, t);
    TaskDeleteAll();
    EXPECT_EQ(DynamicLandCount, 0);
}

} // namespace
