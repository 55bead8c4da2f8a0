// Breakable containers and debris: breaking by the families that can, the
// stacked boxes' drops, the cage's key and delay, the link table, the cage's
// release under ASan; debris pieces' bounce, rest, fade and time stop.
#include "src/object/o_container.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/effect/ef_crash3D.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using objecttest::ObjectTest;

// Tests that break a box follow one order: a frame in which the objects set themselves up, then
// Touch to record the hit, then the frame in which the box reacts to it. The cage tests use no
// touch and hand over a key position instead.
class ContainerTest : public ObjectTest {
protected:
    // A player of the character doing the action, touching the box.
    Task* Attacker(int character, int action) {
        Task* p = AddPlayer(0, character, {0, 0, 0});
        p->entity->action = static_cast<std::uint8_t>(action);
        return p;
    }
};

// One attack and its expected result. The character and action go to player 0, the upgrades to
// that player's upgradeBits, and wood and iron say which box must give way.
struct BreakRow {
    int character;
    int action;
    std::uint32_t upgrades;
    bool wood, iron;
};
class ContainerBreakTest : public ContainerTest, public ::testing::WithParamInterface<BreakRow> {};

TEST_P(ContainerBreakTest, WoodAndIronByFamily) {
    const BreakRow row = GetParam();
    Task* p = Attacker(row.character, row.action);
    // The upgrades have to be in place before the frame that handles the touch, because that is
    // when the box decides whether it breaks.
    WorkOf(p)->upgradeBits = row.upgrades;
    Task* wood = Place(ObjectContWood, {0, 0, 0});
    Task* iron = Place(ObjectContIron, {50, 0, 0});
    Frame();
    Touch(wood, p);
    Touch(iron, p);
    Frame();
    EXPECT_EQ(wood->entity->command, row.wood ? 1 : 0);
    EXPECT_EQ(iron->entity->command, row.iron ? 1 : 0);
    // A broken box is worth 20 points whatever it is made of, so a row that breaks both must give
    // 40 and a row that breaks neither must leave 0.
    EXPECT_EQ(Score, (row.wood ? 20u : 0u) + (row.iron ? 20u : 0u));
    // A box that held keeps registering its collision.
    if (!row.iron) {
        // With the iron box holding, list 4 has one entry if the wood broke and two if both boxes
        // stand.
        EXPECT_EQ(CollisionLists.counts[4], row.wood ? 1 : 2);
    }
}

// The rows show that the action counts as well as the upgrade: bit 0x8 opens iron for action 69
// but does nothing for action 60, and bit 0x40000 opens iron for action 61 while action 69 with it
// does not even break wood.
INSTANTIATE_TEST_SUITE_P(Families, ContainerBreakTest,
                         ::testing::Values(BreakRow{0, 62, 0, true, false},        // speedster spin
                                           BreakRow{1, 61, 0x40000, true, true},   // with its iron upgrade
                                           BreakRow{0, 69, 0x8, true, true},
                                           BreakRow{0, 60, 0x8, false, false},     // not an attack
                                           BreakRow{1, 69, 0x40000, false, false}));

// Follows a break frame by frame, with B as the frame that handles the touch. The boxes stand 20
// apart, so when the bottom one goes both others must come down by 20, keeping their spacing.
TEST_F(ContainerTest, StackedBoxesDropOneBoxAndBreakInSteps) {
    Task* p = Attacker(0, 69);
    Task* bottom = Place(ObjectContWood, {0, 0, 0});
    Task* middle = Place(ObjectContWood, {0, 20, 0});
    Task* top = Place(ObjectContWood, {0, 40, 0});
    Frame();
    Touch(bottom, p);
    Frame();  // break frame B
    ASSERT_EQ(bottom->entity->command, 1);
    Frame();  // B+1
    // scale.y does not hold a size here but the drop: it is still 0 at B+1 and becomes 20 at B+2
    // for both boxes above, not just for the nearest one.
    EXPECT_FLOAT_EQ(middle->entity->scale.y, 0.0f);
    Frame();  // B+2: the boxes above start dropping
    EXPECT_FLOAT_EQ(middle->entity->scale.y, 20.0f);
    EXPECT_FLOAT_EQ(top->entity->scale.y, 20.0f);
    EXPECT_EQ(middle->setEntry->user, 1);
    Frame();  // B+3
    EXPECT_EQ(EfCrash3DList, nullptr);
    Frame();  // B+4: the pieces fly
    int pieces = 0;
    for (const EfCrash3DPiece* q = EfCrash3DList; q; q = q->next) ++pieces;
    EXPECT_EQ(pieces, 24);
    EXPECT_EQ(bottom->entity->command, 2);
    Frame();  // B+5: retired
    // The bottom box was placed first, so its placement row is row 0.
    EXPECT_FALSE(PlacementTable[0].flags & kPlacementPresent);
    // The drop runs down to 20 lower and the boxes land.
    Frame(60);
    // The middle box goes from 20 to 0 and the top one from 40 to 20. Once landed, the middle box
    // must also have cleared scale.z and have no child task left.
    EXPECT_NEAR(middle->entity->pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(top->entity->pos.y, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(middle->entity->scale.z, 0.0f);
    EXPECT_EQ(middle->firstChild, nullptr);
}

// The stages on either side, 59 and 63, guard the edges of the range 60 to 62. Iron boxes stay out
// of the sorted pass in all four rows.
TEST_F(ContainerTest, WoodBoxesTakeTheSortedPassInTheFirstThreeBossStagesOnly) {
    AddPlayer(0, 0, {0, 0, 0});
    // StageNumber is global and must be put back at the end. The checks in the loop are EXPECTs,
    // which do not leave the test, so a failed row still reaches the restoring line.
    const std::int16_t saved = StageNumber;
    struct Row {
        int stage;
        bool boss;
    } rows[] = {{59, false}, {60, true}, {62, true}, {63, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        StageNumber = static_cast<std::int16_t>(r.stage);
        Task* wood = Place(ObjectContWood, {0, 0, 0});
        Task* iron = Place(ObjectContIron, {30, 0, 0});
        Frame();
        EXPECT_EQ(wood->display, ContWoodDisplay);
        EXPECT_EQ(wood->displaySorted, r.boss ? ContWoodBossDisplay : nullptr);
        EXPECT_EQ(iron->displaySorted, nullptr);
        TaskDelete(wood);
        TaskDelete(iron);
    }
    StageNumber = saved;
}

TEST_F(ContainerTest, AnAnimalOncePerPlacement) {
    Task* p = Attacker(0, 69);
    // 0xA0: class 10, always; kind 0.
    Task* box = Place(ObjectContWood, {0, 0, 0}, {}, {0, 0, 0xA0});
    Frame();
    // The third angle of the placement is not used as a rotation: its value 0xA0 arrives in the
    // entity's index.
    EXPECT_EQ(box->entity->index, 0xA0);
    Touch(box, p);
    // Six frames cover the whole break: the first is the break frame B and the sixth is B+5, when
    // the box is retired. Bit 0x20 of the placement row must be set by then.
    Frame(6);
    EXPECT_TRUE(PlacementTable[0].flags & 0x20);
}

// The rows fit a delay of the key's distance less 18, cut to a whole number and never below 0: 50
// gives 32, 19.5 gives 1.5 and so 1, 18.5 gives 0.5 and so 0, and 10 gives 0.
TEST_F(ContainerTest, CageOpensByKeyAfterItsDelay) {
    AddPlayer(0, 0, {0, 0, 0});
    struct Case {
        float distance;
        int delay;
    } cases[] = {{50.0f, 32}, {10.0f, 0}, {18.5f, 0}, {19.5f, 1}};
    for (const Case& c : cases) {
        Task* cage = Place(ObjectOri, {0, 0, 0}, {}, {0, 0, 0x25});
        Frame();
        // The placement value 0x25 comes out as key 5, so the 0x20 bit is not part of the key.
        EXPECT_EQ(cage->entity->rot.z, 5);
        // The key finds the slot of its key and writes its position.
        const qzVector key{c.distance, 0, 0};
        bool found = false;
        // A slot's link is the address of a pointer that belongs to the cage. Writing through it
        // gives the cage the key's position, which it reads in the next frame.
        for (ObjLinkSlot& s : ObjLinkTable)
            if (s.link && s.key == 5) {
                *s.link = &key;
                found = true;
            }
        ASSERT_TRUE(found);
        Frame();
        EXPECT_EQ(cage->entity->command, 1);
        EXPECT_EQ(cage->spare1.i, c.delay) << c.distance;
        // Having seen its key, the cage must leave the table at once, before the delay has run, so
        // no slot may still be linked.
        for (const ObjLinkSlot& s : ObjLinkTable) EXPECT_EQ(s.link, nullptr);
        // The delay comes first and the opening after it: in the row with 32, command 2 is checked
        // 32 + 4 = 36 frames after the frame that found the key.
        Frame(c.delay);
        EXPECT_EQ(cage->entity->counter, 0);
        Frame(4);
        EXPECT_EQ(cage->entity->command, 2);
        Frame();
        // Placement rows pile up over the cases, so the cage of this case is the last row and not
        // row 0.
        EXPECT_FALSE(PlacementTable[PlacementCount - 1].flags & kPlacementPresent);
        Frame();
        TaskDeleteAll();
        // TaskDeleteAll took the player along with the cage, so the next case needs a new one.
        AddPlayer(0, 0, {0, 0, 0});
    }
}

TEST_F(ContainerTest, CageReleaseFreesItsLinkOnce) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* cage = Place(ObjectOri, {0, 0, 0}, {}, {2, 0, 3});
    Frame();
    ASSERT_NE(cage->work2, nullptr);
    // No key has arrived yet, so the cage is deleted while still registered. Its release has to
    // clear both the link table and its place in the column table.
    TaskDelete(cage);  // under ASan: no second free of the link block
    for (const ObjLinkSlot& s : ObjLinkTable) EXPECT_EQ(s.link, nullptr);
    for (Task* slot : ComObjColumnTable) EXPECT_NE(slot, cage);
}

TEST_F(ContainerTest, CageWithChoiceTwoBurstsIntoDustOnly) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* cage = Place(ObjectOri, {0, 0, 0}, {}, {2, 0, 0});
    Frame();
    // Bypasses the link table and uses the cage's own position as the key, which makes the
    // distance 0 and the delay 0. Six frames then reach the end: one to see the key, four to open
    // and one more.
    static_cast<OriLink*>(cage->work2)->key = &cage->entity->pos;
    Frame(6);
    EXPECT_EQ(cage->entity->command, 2);
    EXPECT_EQ(EfCrash3DList, nullptr);
}

// A pointer's address is what identifies a registration, so the null contents of the words do not
// matter. A seventeenth word gets null until a slot is given up.
TEST_F(ContainerTest, LinkTableHolds16) {
    const qzVector* words[17] = {};
    for (int i = 0; i < 16; ++i) ASSERT_NE(ObjLinkRegister(i, &words[i]), nullptr);
    EXPECT_EQ(ObjLinkRegister(16, &words[16]), nullptr);
    EXPECT_NE(ObjLinkUnregister(&words[3]), nullptr);
    EXPECT_EQ(ObjLinkUnregister(&words[3]), nullptr);
    EXPECT_NE(ObjLinkRegister(16, &words[16]), nullptr);
    // The table is global and must be empty for later tests. words[3] is already out, and
    // unregistering it again just returns null, as checked above.
    for (auto& w : words) ObjLinkUnregister(&w);
}

// --- Debris ---

class DebrisTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // Gravity is global, and one of these tests turns it over, so each test begins from the
        // reset state.
        GravityReset();
    }
};

TEST_F(DebrisTest, ADroppedPieceBouncesRestsAndFades) {
    const qzVector at{0, 20, 0}, still{0, 0, 0};
    const qzAngle3 rot{0, 0, 0};
    const float noSpin[3] = {0, 0, 0};
    EfCrash3DBreakModelEx(&at, &rot, 0.0f, &still, noSpin, nullptr, nullptr, 0);
    ASSERT_NE(EfCrash3DList, nullptr);
    EfCrash3DPiece* p = EfCrash3DList;
    // Puts the end of the piece's lifetime far beyond the 1000 frame limit of the loop, so that
    // the fade seen below can come from resting alone.
    p->framesLeft = 10000;
    float lastBounce = 0.0f;
    int bounces = 0, frames = 0;
    while (p->alpha == 1.0f && frames < 1000) {
        const float before = p->velocity.y;
        Frame();
        ++frames;
        // A bounce is a frame that turns a falling speed into a rising one, at 0.6 of the size: -2
        // would become 1.2.
        if (before < 0.0f && p->velocity.y > 0.0f) {
            EXPECT_NEAR(p->velocity.y, -0.6f * before, 1e-5f);
            lastBounce = p->velocity.y;
            ++bounces;
        }
    }
    EXPECT_GT(bounces, 2);
    // Dividing by 0.6 gives back the impact speed of the last bounce. It must be at least 0.445,
    // since a slower impact puts the piece to rest.
    EXPECT_GE(lastBounce / 0.6f, 0.445f);
    EXPECT_FLOAT_EQ(p->position.y, 0.0f);
    EXPECT_FLOAT_EQ(p->alpha, 0.95f);
    EXPECT_EQ(EfCrash3DCount(), 1);
    // 0.05 a frame at rest: gone after about 20 frames of rest in all.
    Frame(18);
    EXPECT_NE(EfCrash3DList, nullptr);
    // The loop stopped after the first fading frame at 0.95, and 18 more steps of 0.05 leave 0.05.
    EXPECT_NEAR(p->alpha, 0.05f, 1e-5f);
    Frame(2);
    EXPECT_EQ(EfCrash3DList, nullptr);
    // The list is empty before the task goes, so the task gets one more frame to end itself.
    Frame();
    EXPECT_EQ(EfCrash3DTask, nullptr);
}

TEST_F(DebrisTest, WithoutAFloorAPieceFadesInItsLast10Frames) {
    const qzVector at{0, 0, 0}, still{0, 0, 0};
    const qzAngle3 rot{};
    EfCrash3DBreakModelEx(&at, &rot, kCrashNoFloor, &still, nullptr, nullptr, nullptr, 0);
    EfCrash3DPiece* p = EfCrash3DList;
    EXPECT_GE(p->framesLeft, 160);
    EXPECT_LE(p->framesLeft, 214);
    // Cuts the long life short so that the fade is near. Below 10 frames alpha is framesLeft / 10:
    // 9 left gives 0.9, and 8 frames later 1 left gives 0.1.
    p->framesLeft = 12;
    Frame(3);
    EXPECT_EQ(p->framesLeft, 9);
    EXPECT_NEAR(p->alpha, 0.9f, 1e-6f);
    Frame(8);
    EXPECT_NEAR(p->alpha, 0.1f, 1e-5f);
    Frame(2);
    EXPECT_EQ(EfCrash3DList, nullptr);
}

TEST_F(DebrisTest, TimeStopHoldsOlderPiecesOnly) {
    const qzVector at{0, 100, 0}, still{0, 0, 0};
    const qzAngle3 rot{};
    EfCrash3DBreakModelEx(&at, &rot, kCrashNoFloor, &still, nullptr, nullptr, nullptr, 0);
    EfCrash3DPiece* old = EfCrash3DList;
    TimeStopMask = 1;
    EfCrash3DBreakModelEx(&at, &rot, kCrashNoFloor, &still, nullptr, nullptr, nullptr, 0);
    // New pieces go in at the head of the list, so the head is now the second piece.
    EfCrash3DPiece* fresh = EfCrash3DList;
    EXPECT_TRUE(fresh->flags & kCrashMadeInTimeStop);
    const int oldFrames = old->framesLeft;
    Frame(3);
    EXPECT_FLOAT_EQ(old->position.y, 100.0f);
    EXPECT_EQ(old->framesLeft, oldFrames);
    EXPECT_LT(fresh->position.y, 100.0f);
    TimeStopMask = 0;
    Frame(2);  // still at first: it starts from rest
    // The mark lasts only as long as the stop. Once time runs again, the fresh piece must lose it,
    // or it would be exempt from the next stop as well.
    EXPECT_FALSE(fresh->flags & kCrashMadeInTimeStop);
    EXPECT_LT(old->position.y, 100.0f);
}

TEST_F(DebrisTest, UpsideDownGravityFallsTowardPlusY) {
    GravitySetByAngles(0, 0x8000);
    GravityDirection = {0.0f, 1.0f, 0.0f};
    const qzVector at{0, 0, 0}, still{0, 0, 0};
    const qzAngle3 rot{};
    EfCrash3DBreakModelEx(&at, &rot, 10.0f, &still, nullptr, nullptr, nullptr, kCrashGravityAxis);
    EfCrash3DPiece* p = EfCrash3DList;
    EXPECT_EQ(p->flags & 7, 3u);
    EXPECT_FLOAT_EQ(p->floor, -10.0f);  // kept along the up axis, which points down the world's y
    Frame(5);
    EXPECT_GT(p->position.y, 0.0f);
    Frame(60);
    // The stored floor of -10 along the reversed up axis is +10 in the world, and the piece comes
    // to rest there.
    EXPECT_FLOAT_EQ(p->position.y, 10.0f);
    GravityReset();
}

} // namespace

namespace {

// The matrix is built by turning about z, then y, then x, and the angles must be taken back for
// that same order. A full turn is 0x10000, so the tolerance of 3 is under 0.02 degrees. The y
// angles stay well below a quarter turn, where x and z could no longer be told apart.
TEST(DebrisAngles, TakenBackFromTheMatrix) {
    const qzAngle3 cases[] = {{0, 0, 0}, {0x1000, 0, 0}, {0, 0x1000, 0}, {0, 0, 0x1000},
                              {0x0800, 0x1800, -0x0C00}, {-0x2000, 0x0400, 0x3000}};
    for (const qzAngle3& a : cases) {
        qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotZ(&m, a.z);
        qzMtxRotY(&m, a.y);
        qzMtxRotX(&m, a.x);
        const qzAngle3 back = EfCrash3DAnglesOf(&m);
        EXPECT_NEAR(back.x, a.x, 3) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.y, a.y, 3) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.z, a.z, 3) << a.x << " " << a.y << " " << a.z;
    }
}

// The values are read straight after the break, with no frame run, so they are the starting ones.
// A part leaves along its turned offset at speed 2 with the base velocity added: the second,
// offset along y, gets 2 + 1 = 3 upward.
TEST_F(DebrisTest, BrokenPartsFlyFromTheBreakPointWithTheBaseVelocity) {
    const EfCrash3DPart parts[2] = {{nullptr, nullptr, {10, 0, 0}, {0, 0, 0}}, {nullptr, nullptr, {0, 10, 0}, {0x1000, 0, 0}}};
    const qzVector bp{0, 50, 0}, base{0, 1, 0};
    EfCrash3DBreakModel(0x4000, &bp, parts, 2, 2.0f, 0.0f, kCrashNoFloor, &base, 0);
    // The last part made is at the head, so the pieces come in the reverse order of the array.
    const EfCrash3DPiece* second = EfCrash3DList;
    const EfCrash3DPiece* first = second->next;
    ASSERT_NE(first, nullptr);
    // The first part, 10 along x turned a quarter about y, lies along -z or +z.
    EXPECT_NEAR(std::fabs(first->position.z), 10.0f, 1e-3f);
    EXPECT_NEAR(first->position.y, 50.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(first->velocity.z), 2.0f, 1e-3f);
    EXPECT_NEAR(first->velocity.y, 1.0f, 1e-3f);
    EXPECT_NEAR(second->velocity.y, 3.0f, 1e-3f);
    EXPECT_NEAR(second->rotation[0], 0x1000, 3);
    // The quarter turn of the whole model is added to the part's own angles: x keeps the part's
    // 0x1000 and y gets the model's 0x4000.
    EXPECT_NEAR(second->rotation[1], 0x4000, 3);
}

} // namespace
