// Stage 32's moving-land objects and floating bomb: their collision shapes,
// what a kicked big meteor does to the container box and the shutter (and
// that a player's touch does nothing), the bomb's climb and blast, and the
// moving land's activity distances.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/Bomb/e_bomb.h"
#include "src/hud/score.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_md_landobj_test {

// The figures fit a speed that starts at 2.5 in scale z and loses 0.06 after each move: 42 x 2.5 -
// 0.06 x 861 = 53.34. After the 42nd move the speed is 2.5 - 2.52 = -0.02, below zero, and the
// climb reports its end.
TEST(Stage32HazBomb, RisesFortyTwoFramesAboutFiftyThreeUnits) {
    EntityData e{};
    e.pos.y = 10.0f;
    e.scale.z = 2.5f;
    int frames = 0;
    // The limit only keeps the test from hanging if the climb never reports its end; the count is
    // checked below.
    while (frames < 200) {
        ++frames;
        if (HazBombClimb(&e)) break;
    }
    EXPECT_EQ(frames, 42);
    EXPECT_NEAR(e.pos.y - 10.0f, 53.34f, 0.01f);
}

class Stage32LandObjectTest : public objecttest::ObjectLandTest {
protected:
    // Tasks go first, while the fixture's world still stands, since their destructors may still
    // release land and collision.
    void TearDown() override {
        TaskDeleteAll();
        ObjectLandTest::TearDown();
    }
};

// Entity flag 0x100 marks land as active. The box's reach is 80 and compared strictly, so 79.9 is
// active and 80.0 is not. The rows run from near to far, which also shows that LandActivity clears
// the flag it set before.
TEST_F(Stage32LandObjectTest, LandActiveOnlyWhileAPlayerIsStrictlyNearer) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* t = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    // Measured from the player's body centre: move the object off it.
    const qzVector body = player->entity->colli ? qzVector{player->entity->pos.x + player->entity->colli->shapes[0].centre.x,
                                                         player->entity->pos.y + player->entity->colli->shapes[0].centre.y,
                                                         player->entity->pos.z + player->entity->colli->shapes[0].centre.z}
                                                : player->entity->pos;
    struct Case {
        float distance;
        bool active;
    };
    const Case cases[] = {{79.9f, true}, {80.0f, false}, {120.0f, false}};
    for (const Case& c : cases) {
        // Only x differs from the body centre, so the offset is the whole distance.
        t->entity->pos = {body.x + c.distance, body.y, body.z};
        LandActivity(t, kContBoxLandReach);
        EXPECT_EQ((t->entity->flags & 0x100) != 0, c.active) << c.distance;
    }
    // The flag is clear after the last row, so finding it set here shows that the floating
    // container's longer reach covers 119.9, where the box's does not.
    t->entity->pos = {body.x + 119.9f, body.y, body.z};
    LandActivity(t, kAirLandReach);
    EXPECT_NE(t->entity->flags & 0x100, 0);
}

// Pins the collision data each object registers: one shape each, with no damage and attribute 0,
// in collision list 4. The bomb is the only sphere, with contact 0 and flag 0x8000, where the two
// boxes share contact 0x70.
TEST_F(Stage32LandObjectTest, CollisionShapesOfTheBoxTheShutterAndTheBomb) {
    struct Case {
        const char* name;
        TaskFunc entry;
        std::uint8_t kind;
        std::uint8_t contact;
        std::uint32_t flags;
        qzVector centre;
        float a, b, c;
    };
    const Case cases[] = {
        {"MDCONTBOX", ObjectMdContBox, kShapeBox, 0x70, 0, {0.0f, 20.0f, 0.0f}, 65.0f, 0.0f, 0.0f},
        {"METEOSHUT", ObjectMeteoShut, kShapeBox, 0x70, 0, {0.0f, 40.0f, 0.0f}, 30.0f, 40.0f, 5.0f},
        {"O HAZ BOMB", ObjectHazBomb, kShapeSphere, 0, 0x8000, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {0.0f, 0.0f, 0.0f});
        // Calls the entry function once by hand; that single step must already have attached the
        // collision.
        t->exec(t);
        const CollisionInfo* info = t->entity->colli;
        // This and the count stop the test before shapes[0] is read through a null pointer or from
        // an empty list.
        ASSERT_NE(info, nullptr) << c.name;
        ASSERT_EQ(info->shapeCount, 1) << c.name;
        const CollisionShape& s = info->shapes[0];
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.contact, c.contact) << c.name;
        EXPECT_EQ(s.attribute, 0) << c.name;
        EXPECT_EQ(s.damage, 0) << c.name;
        EXPECT_EQ(s.flags, c.flags) << c.name;
        EXPECT_FLOAT_EQ(s.centre.x, c.centre.x) << c.name;
        EXPECT_FLOAT_EQ(s.centre.y, c.centre.y) << c.name;
        EXPECT_FLOAT_EQ(s.centre.z, c.centre.z) << c.name;
        EXPECT_FLOAT_EQ(s.a, c.a) << c.name;
        EXPECT_FLOAT_EQ(s.b, c.b) << c.name;
        EXPECT_FLOAT_EQ(s.c, c.c) << c.name;
        EXPECT_EQ(CollisionGetListType(t), 4) << c.name;
        TaskDelete(t);
    }
    // The floating container is land only.
    Task* air = PlaceKept(ObjectMdAirCont, {0.0f, 0.0f, 0.0f});
    // Its entry must leave the collision pointer null, so code that handles these objects together
    // has to check it first.
    air->exec(air);
    EXPECT_EQ(air->entity->colli, nullptr);
}

// A kicked big meteor and what else may touch the box and the shutter.
class Stage32MeteorKickTest : public Stage32LandObjectTest {
protected:
    // The score is global, so it is saved and zeroed here and put back in TearDown.
    void SetUp() override {
        Stage32LandObjectTest::SetUp();
        savedScore_ = Score;
        Score = 0;
    }
    void TearDown() override {
        Score = savedScore_;
        Stage32LandObjectTest::TearDown();
    }
    // A toucher whose one shape carries `attribute`.
    Task* Toucher(std::uint8_t attribute) {
        // Placed 200 units off so that it does not overlap the object under test; contact comes
        // only from an explicit Touch.
        Task* t = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 200.0f});
        // The first field is the attribute, the value the box and the shutter look at in what
        // touched them. The rest makes a plain sphere of radius 10.
        const CollisionShape shape = {attribute, kShapeSphere, 0, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        CollisionInit(t, &shape, 1, 3);
        return t;
    }
    std::uint32_t savedScore_ = 0;
};

// Only attribute 19 bursts the box; the neighbours 18 and 20 show that the value is compared
// exactly and not as a range or a bit. A player's touch does nothing either.
TEST_F(Stage32MeteorKickTest, OnlyTheKickedMeteorsShapeBurstsTheBoxForTwentyPoints) {
    struct Case {
        int attribute; // -1: a player
        bool bursts;
    };
    const Case cases[] = {{19, true}, {18, false}, {20, false}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        Score = 0;
        Task* box = PlaceKept(ObjectMdContBox, {0.0f, 0.0f, 0.0f});
        Frame();
        // After its first frame the box must have moved on from its entry function, or the call
        // below would only repeat the set-up.
        ASSERT_NE(box->exec, ObjectMdContBox) << c.attribute;
        Task* other = c.attribute < 0 ? AddPlayer(0, 0, {300.0f, 0.0f, 0.0f}) : Toucher(static_cast<std::uint8_t>(c.attribute));
        Touch(box, other);
        // A single direct step, so the points, the switch to TaskDelete and the cleared placement
        // flag must all come in the same step as the touch.
        box->exec(box);
        EXPECT_EQ(Score, c.bursts ? 20u : 0u) << c.attribute;
        EXPECT_EQ(box->exec == TaskDelete, c.bursts) << c.attribute;
        EXPECT_EQ((box->setEntry->flags & kPlacementPresent) == 0, c.bursts) << "a burst box is not placed again";
        TaskDeleteAll();
    }
}

// Action 0 is closed and 1 is open. Unlike the box, the kicked shutter gives no points and its
// task lives on, so it keeps its place in the stage.
TEST_F(Stage32MeteorKickTest, TheShutterOpensForGoodOnlyForTheKickedMeteor) {
    struct Case {
        int attribute; // -1: a player
        int state;
    };
    const Case cases[] = {{19, 1}, {18, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Task* shut = PlaceKept(ObjectMeteoShut, {0.0f, 0.0f, 0.0f});
        Frame();
        EXPECT_EQ(shut->entity->action, 0) << "placed closed";
        Task* other = c.attribute < 0 ? AddPlayer(0, 0, {300.0f, 0.0f, 0.0f}) : Toucher(static_cast<std::uint8_t>(c.attribute));
        Touch(shut, other);
        shut->exec(shut);
        EXPECT_EQ(shut->entity->action, c.state) << c.attribute;
        // Nothing closes it again, and it stays placed.
        Frame(5);
        // Checked again after five frames without a new touch: the open state must not depend on
        // the contact lasting, and a closed shutter must not open by itself.
        EXPECT_EQ(shut->entity->action, c.state) << c.attribute;
        EXPECT_TRUE(Alive(shut)) << c.attribute;
        EXPECT_EQ(Score, 0u);
        TaskDeleteAll();
    }
}

// Follows the bomb through its states: waiting with action 0, climbing with action 1, then an
// enemy bomb started at the top while its own task retires.
TEST_F(Stage32LandObjectTest, TheBombWaitsForAPlayersTouchThenClimbsAndBlowsUp) {
    Task* bomb = PlaceKept(ObjectHazBomb, {0.0f, 10.0f, 0.0f});
    Frame();
    ASSERT_EQ(bomb->exec, HazBombExec);
    // A touch by something that is not a player does nothing.
    Task* thing = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 200.0f});
    const CollisionShape shape = {0, kShapeSphere, 0, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};
    CollisionInit(thing, &shape, 1, 3);
    // This toucher has a valid shape but is no player, which shows that contact alone is not
    // enough.
    Touch(bomb, thing);
    bomb->exec(bomb);
    EXPECT_EQ(bomb->entity->action, 0);
    EXPECT_FLOAT_EQ(bomb->entity->pos.y, 10.0f);
    Task* player = AddPlayer(0, 0, {300.0f, 0.0f, 0.0f});
    Touch(bomb, player);
    bomb->exec(bomb);
    EXPECT_EQ(bomb->entity->action, 1);
    // The touch loads the starting climb speed into scale z, the same 2.5 the climb test above
    // starts from.
    EXPECT_FLOAT_EQ(bomb->entity->scale.z, 2.5f);
    EXPECT_FLOAT_EQ(bomb->entity->pos.y, 10.0f) << "the climb starts the next frame";
    int frames = 0;
    // Reaching the top swaps the exec function, which ends the loop. The step that swaps it is
    // counted, so the 42 frames match HazBombClimb alone.
    while (frames < 100 && bomb->exec == HazBombExec) {
        bomb->exec(bomb);
        ++frames;
    }
    // The entity can still be read here: TaskDelete has been set as the next step but has not run
    // yet.
    const float top = bomb->entity->pos.y;
    EXPECT_EQ(frames, 42);
    EXPECT_NEAR(top - 10.0f, 53.34f, 0.01f);
    EXPECT_EQ(bomb->exec, TaskDelete) << "retired at the blast";
    // The blast: an enemy bomb set off where the climb stopped.
    bool blast = false;
    // The blast belongs to no pointer the test holds, so the task levels are searched. Each level
    // may be a ring, so the walk ends on coming back to its head as well as on null.
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            // The height within 3 units of the top ties the enemy bomb to this climb rather than
            // to some other one.
            if (t->exec == EnemyBombExec && t->entity && std::fabs(t->entity->pos.y - top) < 3.0f) blast = true;
            t = t->next;
        } while (t && t != head);
    }
    EXPECT_TRUE(blast);
}

// The land copies the objects register, from the demo library's templates.
class Stage32LandCopyTest : public Stage32LandObjectTest {
protected:
    // The library is looked for under the base directory, so a temporary one is set and the file
    // written into it before DataLibraryLoad runs.
    void SetUp() override {
        Stage32LandObjectTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    // Tasks are deleted before the library is unloaded, because the registered land copies share
    // the models of its templates.
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        Stage32LandObjectTest::TearDown();
    }
    static const qzObject* Template(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
    // Drops the const so that a test can change a model's radius. The model is shared, so whoever
    // changes it must put the old value back.
    static qzBasicModel* ModelOf(const qzObject* node) {
        return const_cast<qzBasicModel*>(static_cast<const qzBasicModel*>(node->model.get()));
    }
    // The moving-land entry the task registered, or null.
    static const DynamicLandEntry* Registered(const Task* task) {
        // Looks the entry up by its owner. The result points into the live table and holds only
        // while that task keeps its land registered.
        for (int i = 0; i < DynamicLandCount; ++i)
            if (DynamicLandTable[i].owner == task) return &DynamicLandTable[i];
        return nullptr;
    }
    Task* SetUpAt(TaskFunc entry) {
        // The three coordinates and three angles all differ, so a copy that mixed up axes or
        // dropped one would show. The work flag gives the task the memory its set-up uses.
        Task* t = PlaceKept(entry, {10.0f, 20.0f, 30.0f}, {}, {0x1000, 0x2000, 0x3000}, kTaskEntity | kTaskWork2);
        t->exec(t);
        return t;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

// The copy shares the template's model but has its own position and angles, with the low two
// evaluation flags cleared. Its child and sibling links are null, so nothing else hanging from the
// template comes along. The box and the shutter take only the y turn, the floating container all
// three.
TEST_F(Stage32LandCopyTest, CopiesTakeTheEntitysPlaceAndTurnAndDropTheTemplatesLinks) {
    struct Case {
        const char* name;
        TaskFunc entry;
        const char* land;
        bool allAngles;
    };
    const Case cases[] = {
        {"MDCONTBOX", ObjectMdContBox, "stg32_mdcontbox_land", false},
        {"METEOSHUT", ObjectMeteoShut, "stg32_meteoshut_land", false},
        {"AIRCONT", ObjectMdAirCont, "stg32_aircont_land", true},
    };
    for (const Case& c : cases) {
        const qzObject* templ = Template(c.land);
        ASSERT_NE(templ, nullptr) << c.land;
        Task* t = SetUpAt(c.entry);
        const DynamicLandEntry* entry = Registered(t);
        ASSERT_NE(entry, nullptr) << c.name;
        const qzObject* copy = entry->object;
        ASSERT_NE(copy, templ) << c.name;
        EXPECT_EQ(copy->model.get(), templ->model.get()) << c.name;
        EXPECT_EQ(copy->evalFlags, templ->evalFlags & ~0x3u) << c.name;
        EXPECT_EQ(copy->child.get(), nullptr) << c.name;
        EXPECT_EQ(copy->sibling.get(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(copy->pos[0], 10.0f) << c.name;
        EXPECT_FLOAT_EQ(copy->pos[1], 20.0f) << c.name;
        EXPECT_FLOAT_EQ(copy->pos[2], 30.0f) << c.name;
        EXPECT_EQ(copy->ang[0], c.allAngles ? 0x1000 : 0) << c.name;
        EXPECT_EQ(copy->ang[1], 0x2000) << c.name;
        EXPECT_EQ(copy->ang[2], c.allAngles ? 0x3000 : 0) << c.name;
        // The template itself is only read.
        EXPECT_FLOAT_EQ(templ->pos[0], 5.0f) << c.name;
        EXPECT_EQ(templ->ang[1], 0x200) << c.name;
        // Taken with the land registered, so the count after the delete must be one lower: the
        // task releases its own entry and no other.
        const int before = DynamicLandCount;
        TaskDelete(t);
        EXPECT_EQ(Registered(t), nullptr) << c.name << ": the destructor lets the land go";
        EXPECT_EQ(DynamicLandCount, before - 1) << c.name;
    }
}

// The size class comes from the radius plus 15, with limits at 200, 100 and 30 compared strictly.
// A radius of 185.01 gives 200.01 and no size bits, 185 gives exactly 200 and falls to 0x20000000,
// 85 gives 100 and 0x40000000, 15 gives 30 and 0x60000000. The base bits differ for the shutter
// and do not depend on the radius.
TEST_F(Stage32LandCopyTest, LandClassFromTheModelRadiusPlusFifteenOnEachSideOfEachEdge) {
    struct Object {
        const char* name;
        TaskFunc entry;
        const char* land;
        std::uint32_t base;
    };
    const Object objects[] = {
        {"MDCONTBOX", ObjectMdContBox, "stg32_mdcontbox_land", 0x00000001u},
        {"METEOSHUT", ObjectMeteoShut, "stg32_meteoshut_land", 0x08000001u},
        {"AIRCONT", ObjectMdAirCont, "stg32_aircont_land", 0x00000001u},
    };
    struct Row {
        float radius;
        std::uint32_t size;
    };
    const Row rows[] = {
        {185.01f, 0x00000000u}, {185.0f, 0x20000000u}, {85.01f, 0x20000000u},
        {85.0f, 0x40000000u},   {15.01f, 0x40000000u}, {15.0f, 0x60000000u},
    };
    for (const Object& o : objects) {
        qzBasicModel* model = ModelOf(Template(o.land));
        // The radius lives in the template's shared model, so it is kept and put back after the
        // rows.
        const float kept = model->radius;
        for (const Row& r : rows) {
            // Set before the object is placed, because the class is worked out when the land is
            // registered.
            model->radius = r.radius;
            Task* t = SetUpAt(o.entry);
            const DynamicLandEntry* entry = Registered(t);
            ASSERT_NE(entry, nullptr) << o.name;
            // The moving-land layer adds its own-transform bit for a turned
            // model whose centre lies off its origin: not the object's class.
            EXPECT_EQ(entry->flags & ~kLandOwnTransform, o.base | r.size) << o.name << " radius " << r.radius;
            // Deleting the task frees its land, so each row registers afresh with the new radius.
            TaskDelete(t);
        }
        model->radius = kept;
    }
}

// The kick changes the shutter's state, and the land follows by taking the open template's model
// into the copy already registered. The entry pointer fetched at the start therefore still serves
// after the change.
TEST_F(Stage32LandCopyTest, TheKickedShutterStandsOnItsOpenLand) {
    Task* shut = SetUpAt(ObjectMeteoShut);
    const DynamicLandEntry* entry = Registered(shut);
    ASSERT_NE(entry, nullptr);
    const qzObject* closed = Template("stg32_meteoshut_land");
    const qzObject* open = Template("stg32_meteoshut_open_land");
    ASSERT_NE(open, nullptr);
    Frame();
    // Without a kick the copy must still carry the closed model, so the later change can be put
    // down to the touch.
    EXPECT_EQ(entry->object->model.get(), closed->model.get());
    Task* meteor = PlaceKept(NullTaskFunc, {0.0f, 0.0f, 200.0f});
    const CollisionShape kick = {19, kShapeSphere, 0, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};
    CollisionInit(meteor, &kick, 1, 3);
    Touch(shut, meteor);
    shut->exec(shut);
    EXPECT_EQ(shut->entity->action, 1);
    // A second step is run before the land is checked: the first handles the touch and sets the
    // action, and the model is only required to have changed after this one.
    shut->exec(shut);
    EXPECT_EQ(entry->object->model.get(), open->model.get()) << "the open shutter's land";
    EXPECT_EQ(entry->object->pos[0], 10.0f) << "only the model changes";
}

} // namespace o_md_landobj_test
