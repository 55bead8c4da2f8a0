// Stage 40's module: its object list and the copies it places of stage 30's
// objects with the stage's own differences.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/fr_stage_kind.h"
#include "src/stage_kit/space/o_fc_fireball.h"
#include "src/stage_module/stage_services.h"
#include "src/stg40_VezozIrezo/stg40.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg40_module_test {

// Names, entry functions and levels are checked for the whole list, then the remaining columns for
// selected rows from 65 on. Row 81 is not among them.
TEST(Stage40ObjectList, RowsAreThoseOfTheStage) {
    // Ends the test on a wrong count, because the loops below index the list up to row 83.
    ASSERT_EQ(Stage40ObjectList.count, 84u);
    // Rows 79 and 80 are both called PIC but run different functions, ObjectFcPic and
    // ObjectFcSignShip. A name therefore does not identify a row, and the table below goes by
    // index.
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E MURAK", "E PATH", "E NAMIE", "LINKLINK",
        "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "ARROW", "GLINDRB", "FRSTAGE", "METEO_MOVE", "METEO_SET",
        "FCG_CYL1", "RINGKAZ", "LIGHTBAR", "SIGNEND", "SIGNENDE", "FIREBALL", "FCG_CYL0", "FCG_CYL_PARTS",
        "FCG_CYL_SPARK", "PIC", "PIC", "E AI", "METEO_MOVE_F", "SE_TUNNEL"};
    // The array takes its size from its contents, so a name left out or added stops the build
    // before the loop can read past the end.
    static_assert(sizeof names / sizeof names[0] == 84);
    for (int i = 0; i < 84; ++i) {
        EXPECT_STREQ(Stage40ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage40ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage40ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // Ranges are squared distances: 360000 is 600 units, 2250000 is 1500 and 2560000 is 1600. Rows
    // 68 and 82 share ObjectFcMeteoMove, but only row 82 has a flag and a range.
    const Row rows[] = {
        {65, 0x2, 0x1, 360000.0f, ObjectFcArrow},       {66, 0x2, 0x1, 2560000.0f, ObjectFcGlindRb},
        {67, 0x6, 0x1, 2560000.0f, ObjectFcStage},      {68, 0x2, 0x0, 0.0f, ObjectFcMeteoMove},
        {69, 0x2, 0x0, 0.0f, ObjectFcMeteoSet},         {70, 0x2, 0x1, 2560000.0f, ObjectFcgCyl1},
        {71, 0x2, 0x1, 2250000.0f, ObjectFcRingKaz},    {72, 0x2, 0x1, 640000.0f, ObjectLightBar},
        {73, 0x2, 0x1, 1000000.0f, ObjectFcSignEnd},    {74, 0x2, 0x1, 640000.0f, ObjectSignEndE},
        {75, 0x2, 0x1, 1000000.0f, ObjectFcFireBall},   {76, 0x2, 0x1, 2560000.0f, ObjectFcgCyl0},
        {77, 0x2, 0x1, 2560000.0f, ObjectFcgCylParts},  {78, 0x2, 0x1, 2560000.0f, ObjectFcgCylSpark},
        {79, 0x3, 0x0, 0.0f, ObjectFcPic},              {80, 0x2, 0x1, 1000000.0f, ObjectFcSignShip},
        {82, 0x2, 0x1, 1000000.0f, ObjectFcMeteoMove},  {83, 0x2, 0x0, 0.0f, ObjectFcSeTunnel},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage40ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
}

// The copies differ from stage 30's objects where the stage's row says.
class Stage40CopyTest : public objecttest::ObjectTest {
protected:
    // The base fixture must be ready before a player can be added. The time-stop mask is saved
    // because a test changes it and could end early with it still set.
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = TimeStopMask;
        AddPlayer(0, 0, {0.0f, 0.0f, 500.0f});
    }
    void TearDown() override {
        TimeStopMask = saved_;
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    std::uint8_t saved_{};
};

// Runs stage 30's object and stage 40's copy under the same conditions and tells them apart by
// whether the entity's counter moves while time is stopped.
TEST_F(Stage40CopyTest, EndSignTimerAndStraightRailLampRunWhileFrozenOnlyInStage40) {
    struct Case {
        TaskFunc entry;
        bool runsFrozen;
    };
    const Case cases[] = {
        {ObjectSignEnd, false}, {ObjectFcSignEnd, true}, {ObjectGlindRb, false}, {ObjectFcGlindRb, true}};
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        // This frame runs with time flowing, so that the entry function can finish its set-up and
        // put the per-frame function in its place. The next line makes sure of that, since the
        // call below would otherwise repeat the set-up.
        Frame();
        ASSERT_NE(t->exec, c.entry);
        TimeStopMask = 1;
        const std::uint16_t before = t->entity->counter;
        // The function is called directly, so just this one step lies between the two readings of
        // the counter.
        t->exec(t);
        EXPECT_EQ(t->entity->counter != before, c.runsFrozen) << (c.runsFrozen ? "stage 40" : "stage 30");
        // Time must flow again before the next case, whose set-up frame would otherwise run
        // frozen.
        TimeStopMask = 0;
        TaskDelete(t);
    }
}

// Only the set placed by stage 40 has damage bits, and its contact value 0x70 lacks the low three
// bits of 0x77. Stage 40's moving meteor keeps the same values as stage 30's set.
TEST_F(Stage40CopyTest, StageFortyMeteorSetHurtsAndStageThirtyDoesNot) {
    struct Case {
        TaskFunc entry;
        std::uint8_t damage;
        std::uint8_t contact;
    };
    // With bit 4 masked out, the expected 0x36 is compared as 0x26, so a hit registered during the
    // frame does not matter.
    const Case cases[] = {{ObjectMeteoSet, 0x00, 0x77}, {ObjectFcMeteoSet, 0x36, 0x70}, {ObjectFcMeteoMove, 0x00, 0x77}};
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        Frame();
        // The shapes are read through this pointer next, so the test has to end here if the object
        // made no collision.
        ASSERT_NE(t->entity->colli, nullptr);
        // Bit 4 is the collision pass's "damaged this frame".
        EXPECT_EQ(t->entity->colli->shapes[0].damage & 0xEF, c.damage & 0xEF);
        EXPECT_EQ(t->entity->colli->shapes[0].contact, c.contact);
        TaskDelete(t);
    }
}

// A data set without the stage's land tables, land lists and animated rows:
// each is logged and skipped.
class Stage40LoadTest : public objecttest::ObjectTest {
protected:
    // Each symbol lookup fails, as with a data set that lacks the tables. The land service accepts
    // only a real table, so a load that passed on a failed lookup would be caught.
    void SetUp() override {
        ObjectTest::SetUp();
        services_ = {};
        services_.symbol = [](const char*) -> void* { return nullptr; };
        services_.landInstall = [](const void* table) { ASSERT_NE(table, nullptr); };
        StageServicesCurrent = &services_;
        savedGravity_ = EfCrash3DGravity;
    }
    // The release runs while the test's services are still current, and the gravity is put back
    // because the load overwrites it.
    void TearDown() override {
        Stage40Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        EfCrash3DGravity = savedGravity_;
        ObjectTest::TearDown();
    }
    StageServices services_{};
    float savedGravity_{};
};

TEST_F(Stage40LoadTest, MissingLandTablesAndAnimationRowsAreSkipped) {
    Stage40Load();
    // The task is passed to Stage40BgExec below, so the test cannot go on without it.
    ASSERT_NE(Stage40BgTask, nullptr);
    EXPECT_EQ(EfCrash3DGravity, 0.03f);
    // No expectation follows these two calls. They pass by returning normally with no animated
    // rows or land lists to work on.
    Stage40UvAnimate(777);
    Stage40BgExec(Stage40BgTask);
}

} // namespace stg40_module_test
