// Stage 30's module: its object list, the burst zone of the background task,
// and a load and animation step on a data set that lacks the stage's symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/player/player.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_module/stage_services.h"
#include "src/stg30_RizadUrov/o_fr_burst.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg30_RizadUrov/stg30_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg30_module_test {

// --- The object list ---

TEST(Stage30ObjectList, RowsAreThoseOfTheStage) {
    // Stops the test at once on a wrong count, since the loop below reads rows 0 to 86 without a
    // further bound check.
    ASSERT_EQ(Stage30ObjectList.count, 87u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL",
        "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL",
        "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0",
        "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E MURAK", "E PATH", "E NAMIE", "LINKLINK",
        "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "GLIND", "GLINDRB", "METEO_MOVE", "METEO_SET", "FRSTAGE",
        "GLIND_B", "STROCKET", "SIGNEND", "FRSTAGE_FAR", "RINGKAZ", "ARROW", "BURST", "SIGNENDE", "LIGHTBAR",
        "METEO_MOVE_FAR", "METEO_SET_FAR", "SIGNSHIP", "SIGNTRICK", "PIC", "E AI", "SE_TUNNEL", "E KYOKO"};
    // Ties the name table to the literal bound of the loop, so a name added or dropped here fails
    // to build instead of reading past the array.
    static_assert(sizeof names / sizeof names[0] == 87);
    for (int i = 0; i < 87; ++i) {
        EXPECT_STREQ(Stage30ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage30ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage30ObjectList.rows[i].level, 2) << "row " << i;
    }
    // One row checked in full. The table covers 65 to 83 and 85; rows 84 and 86, both "E" names,
    // get just the name, exec and level checks above.
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // The ranges are squares, so 1000000 is a distance of 1000, 6250000 is 2500 and 360000 is 600.
    // Rows with flags 0 carry range 0. FRSTAGE and FRSTAGE_FAR run the same exec and differ in
    // range alone, while METEO_MOVE and METEO_SET gain both the flag and a range of 2500 in their
    // FAR rows.
    const Row rows[] = {
        {65, 0x6, 0x1, 1000000.0f, ObjectFrGlind},    {66, 0x2, 0x1, 1000000.0f, ObjectGlindRb},
        {67, 0x2, 0x0, 0.0f, ObjectMeteoMove},        {68, 0x2, 0x0, 0.0f, ObjectMeteoSet},
        {69, 0x6, 0x1, 1000000.0f, ObjectFrStage},    {70, 0x6, 0x1, 1000000.0f, ObjectFrGlindB},
        {71, 0x6, 0x0, 0.0f, ObjectStRocket},         {72, 0x2, 0x1, 1000000.0f, ObjectSignEnd},
        {73, 0x6, 0x1, 6250000.0f, ObjectFrStage},    {74, 0x2, 0x1, 2250000.0f, ObjectRingKaz},
        {75, 0x2, 0x1, 360000.0f, ObjectFrArrow},     {76, 0x2, 0x1, 9000000.0f, ObjectBurst},
        {77, 0x2, 0x1, 640000.0f, ObjectSignEndE},    {78, 0x2, 0x1, 640000.0f, ObjectLightBar},
        {79, 0x2, 0x1, 6250000.0f, ObjectMeteoMove},  {80, 0x2, 0x1, 6250000.0f, ObjectMeteoSet},
        {81, 0x2, 0x1, 1000000.0f, ObjectSignShip},   {82, 0x2, 0x1, 1000000.0f, ObjectSignTrick},
        {83, 0x3, 0x0, 0.0f, ObjectFrPic},            {85, 0x2, 0x0, 0.0f, ObjectSeTunnel},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage30ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << e.name;
        EXPECT_EQ(e.flags, row.flags) << e.name;
        EXPECT_EQ(e.rangeSq, row.range) << e.name;
        EXPECT_EQ(e.exec, row.exec) << e.name;
    }
}

// --- The burst zone ---

class Stage30BurstZoneTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The live count and the time stop mask are globals, so they are saved here and zeroed to
        // give each test the same start.
        savedBursts_ = Stage30LiveBursts;
        savedStop_ = TimeStopMask;
        Stage30LiveBursts = 0;
        TimeStopMask = 0;
        // Stands in for the stage's background task. Its exec does nothing, so the zone steps only
        // when a test calls Stage30BurstZone, and one call counts as one frame. The task's
        // spare1.i holds the large burst's cooldown and its entity's index holds the intensity.
        bg_ = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
        ASSERT_NE(bg_, nullptr);
        player_ = AddPlayer(0, 0, kStage30BurstA);
    }
    void TearDown() override {
        // Tasks go before the counters come back: deleting a running burst lowers
        // Stage30LiveBursts, which would spoil a value restored earlier.
        TaskDeleteAll();
        Stage30LiveBursts = savedBursts_;
        TimeStopMask = savedStop_;
        ObjectTest::TearDown();
    }
    // Counts the burst tasks by name in the level 2 list. The list is a ring, so the walk ends
    // when next is the head again; an empty list has a null head and gives 0.
    static int Bursts() {
        int n = 0;
        for (Task* t = TaskLevelHeads[2]; t; t = t->next == TaskLevelHeads[2] ? nullptr : t->next)
            if (t->name && std::string(t->name) == "ObjectBurst") ++n;
        return n;
    }
    // Moves player 1 directly, with no frame run, so the next zone call sees exactly this
    // position.
    void PutPlayer(const qzVector& at) { PlayerEntities[0]->pos = at; }

    std::int32_t savedBursts_{};
    std::uint8_t savedStop_{};
    Task* bg_{};
    Task* player_{};
};

// Two strict conditions are pinned down: nearer to A than 400, and lower than A. The third and
// fourth cases are both about 10 from A, and a drop of 0.01 in y alone decides between them.
TEST_F(Stage30BurstZoneTest, TheLargeBurstStartsOnlyInsideTheBallBelowPointA) {
    const qzVector& a = kStage30BurstA;
    struct Case {
        qzVector at;
        int bursts;
    };
    // Below A by d in y: 400.0 exactly starts none, 399.9 starts one; at A's
    // height (inside the ball) none either.
    const Case cases[] = {
        {{a.x, a.y - 400.0f, a.z}, 0},
        {{a.x, a.y - 399.9f, a.z}, 1},
        {{a.x + 10.0f, a.y, a.z}, 0},
        {{a.x + 10.0f, a.y - 0.01f, a.z}, 1},
    };
    for (const Case& c : cases) {
        // This removes the background task and the player too, so both are made again. The new
        // background task also starts with no cooldown left over from the case before.
        TaskDeleteAll();
        Stage30LiveBursts = 0;
        bg_ = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
        player_ = AddPlayer(0, 0, c.at);
        // The small bursts of the tunnel's line held back: only the start
        // ball throws (it has no limit of its own).
        Stage30LiveBursts = kStage30BurstLimit;
        Stage30BurstZone(bg_);
        EXPECT_EQ(Bursts(), c.bursts) << c.at.x << " " << c.at.y << " " << c.at.z;
        if (c.bursts) {
            // The throw sets the full cooldown and the same call already counts one frame off it.
            EXPECT_EQ(bg_->spare1.i, kStage30BurstCooldown - 1);
        }
    }
}

// The call that throws leaves 79 of the 80 frames. After 78 calls outside 1 is left and the return
// throws nothing; after 79 it is 0 and the return throws the second burst.
TEST_F(Stage30BurstZoneTest, TheLargeBurstWaitsEightyFramesFromTheLastOne) {
    const qzVector inside = {kStage30BurstA.x, kStage30BurstA.y - 100.0f, kStage30BurstA.z};
    // Far out of the start ball, being both above A and more than 5000 away, so calls made from
    // here can only run the cooldown down.
    const qzVector outside = {kStage30BurstA.x, kStage30BurstA.y + 1000.0f, kStage30BurstA.z + 5000.0f};
    struct Case {
        int framesOutside;
        int bursts; // after coming back
    };
    const Case cases[] = {{78, 1}, {79, 2}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        Stage30LiveBursts = 0;
        bg_ = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
        player_ = AddPlayer(0, 0, inside);
        Stage30LiveBursts = kStage30BurstLimit;
        Stage30BurstZone(bg_);
        // Staying inside keeps the cooldown up: no second burst.
        for (int i = 0; i < 100; ++i) Stage30BurstZone(bg_);
        // Must hold before the player leaves, or the count after the return would not tell a late
        // second burst from an early one.
        ASSERT_EQ(Bursts(), 1);
        PutPlayer(outside);
        for (int i = 0; i < c.framesOutside; ++i) Stage30BurstZone(bg_);
        PutPlayer(inside);
        Stage30BurstZone(bg_);
        EXPECT_EQ(Bursts(), c.bursts) << c.framesOutside << " frames outside";
    }
}

// The limit holds back only the making of small bursts. The intensity is stepped on its own, so it
// goes from 7 to 8 whether or not a burst was made.
TEST_F(Stage30BurstZoneTest, FifteenLiveBurstsStopNewOnesButTheIntensityRises) {
    // On the tunnel's line, between A and B, out of the start ball.
    const qzVector mid = {kStage30BurstA.x, (kStage30BurstA.y + kStage30BurstB.y) * 0.5f,
                          (kStage30BurstA.z + kStage30BurstB.z) * 0.5f};
    struct Case {
        int live;
        int made;
    };
    // With 14 live there is room for one more; 15 is the first count that blocks.
    const Case cases[] = {{14, 1}, {15, 0}};
    for (const Case& c : cases) {
        TaskDeleteAll();
        bg_ = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
        player_ = AddPlayer(0, 0, mid);
        // Set after the old tasks are deleted and the new ones made, so that neither step can
        // change the count under test.
        Stage30LiveBursts = c.live;
        // A start well below the cap of 30, so that a rise of one can show.
        bg_->entity->index = 7;
        Stage30BurstZone(bg_);
        EXPECT_EQ(Bursts(), c.made) << c.live << " live";
        EXPECT_EQ(bg_->entity->index, 8) << c.live << " live";
        TaskDeleteAll();
    }
}

// One background task is carried through all the steps, so each expected intensity builds on the
// one before: 30, 29, 29, 30, then 0.
TEST_F(Stage30BurstZoneTest, IntensityRisesToThirtyOnTheSegmentAndFallsPastItsEnds) {
    const qzVector& a = kStage30BurstA;
    const qzVector& b = kStage30BurstB;
    Stage30LiveBursts = kStage30BurstLimit; // no bursts in the way
    const qzVector mid = {a.x, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    PutPlayer(mid);
    // Forty calls are more than the 30 steps needed, which also shows that the intensity is held
    // at its cap.
    for (int i = 0; i < 40; ++i) Stage30BurstZone(bg_);
    EXPECT_EQ(bg_->entity->index, 30);
    // Past B along the line (still inside the region): one less a frame.
    const qzVector past = {b.x, b.y - 300.0f * 5228.0f / 6034.0f, b.z - 300.0f * 3021.0f / 6034.0f};
    // About 300 units beyond B, made of some 260 down and 150 along -z.
    PutPlayer(past);
    Stage30BurstZone(bg_);
    EXPECT_EQ(bg_->entity->index, 29);
    // Beside the line at 500 or more: kept where it was.
    PutPlayer({mid.x + 500.0f, mid.y, mid.z});
    Stage30BurstZone(bg_);
    // At 500 to the side the intensity neither rises nor falls; at 499 it rises again, so the edge
    // itself counts as outside.
    EXPECT_EQ(bg_->entity->index, 29);
    PutPlayer({mid.x + 499.0f, mid.y, mid.z});
    Stage30BurstZone(bg_);
    EXPECT_EQ(bg_->entity->index, 30);
    // Out of the region: at once 0.
    PutPlayer({mid.x, kStage30BurstRegionY + 1.0f, mid.z});
    // A single call takes it from 30 to 0, unlike the loss of one a frame past the end of the
    // line.
    Stage30BurstZone(bg_);
    EXPECT_EQ(bg_->entity->index, 0);
}

// --- A data set without the stage's symbols ---

class Stage30LoadTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        services_ = {};
        // Answers each lookup with null, which is how a data set without the stage's symbols looks
        // to the load.
        services_.symbol = [](const char*) -> void* { return nullptr; };
        services_.landInstall = [](const void* table) {
            // The land install must never see a missing table.
            ASSERT_NE(table, nullptr);
        };
        // The global now points into this fixture, so TearDown has to set it back before the
        // fixture is destroyed.
        StageServicesCurrent = &services_;
        // Stage30Load overwrites the fog control and the crash effect's settings, which are global
        // and would otherwise carry over into later tests.
        savedFog_ = FogControl;
        savedDamping_ = EfCrash3DDamping;
        savedGravity_ = EfCrash3DGravity;
        savedBase_ = EfCrash3DFramesBase;
        savedRange_ = EfCrash3DFramesRange;
    }
    void TearDown() override {
        // Freed while the test's own services are still installed, so load and free work against
        // the same set.
        Stage30Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        FogControl = savedFog_;
        EfCrash3DDamping = savedDamping_;
        EfCrash3DGravity = savedGravity_;
        EfCrash3DFramesBase = savedBase_;
        EfCrash3DFramesRange = savedRange_;
        ObjectTest::TearDown();
    }
    StageServices services_{};
    FogControlRecord savedFog_{};
    float savedDamping_{}, savedGravity_{}, savedRange_{};
    std::int32_t savedBase_{};
};

// The load must still make its background task and set the fog and crash values when no symbol is
// found.
TEST_F(Stage30LoadTest, MissingLandTablesAndAnimationRowsAreSkipped) {
    Stage30Load();
    ASSERT_NE(Stage30BgTask, nullptr);
    EXPECT_EQ(FogControl.current, Stage30FogRecord(0));
    EXPECT_EQ(FogControl.target, Stage30FogRecord(1));
    // Record 2 is the one with the fog off; the background task turns to it when a hold flag is
    // set.
    EXPECT_EQ(Stage30FogRecord(2)->far, kFogOffFar);
    EXPECT_EQ(EfCrash3DGravity, 0.038f);
    EXPECT_EQ(EfCrash3DFramesBase, 90);
    Stage30UvAnimate(12345);
    // Neither this call nor the animation call before it has a result to check: the test passes if
    // both return despite the missing tables.
    Stage30BgExec(Stage30BgTask);
}

// Two stand-in tables that only their addresses tell apart, and what the
// load did with them in order.
alignas(4) unsigned char g_uvTable[32];
alignas(4) unsigned char g_landTable[32];
// Global because the service lambdas capture nothing and so cannot reach the fixture.
std::vector<std::string> g_landCalls;
// A null or unexpected pointer becomes "other", so it shows up by name in the failed comparison.
std::string TableName(const void* table) {
    return table == g_uvTable ? "uv" : table == g_landTable ? "land" : "other";
}

// The animated table gets the chunk refit and the land table the model refit, and the install has
// to come last so that the land goes in with its new bounds.
TEST_F(Stage30LoadTest, TheLandModelsAreRefitBeforeTheLandIsInstalled) {
    g_landCalls.clear();
    services_.symbol = [](const char* name) -> void* {
        if (std::strcmp(name, "objLandTable0030_uv") == 0) return g_uvTable;
        if (std::strcmp(name, "objLandTable0030") == 0) return g_landTable;
        // The other symbols stay missing, so the rest of the load takes the same path as in the
        // test above.
        return nullptr;
    };
    services_.landFitChunkBounds = [](const void* t) { g_landCalls.push_back("chunk " + TableName(t)); };
    services_.landFitModelBounds = [](const void* t) { g_landCalls.push_back("model " + TableName(t)); };
    services_.landInstall = [](const void* t) { g_landCalls.push_back("install " + TableName(t)); };
    Stage30Load();
    // Comparing the whole list checks the order and also that no call was repeated or added.
    EXPECT_EQ(g_landCalls, (std::vector<std::string>{"chunk uv", "model land", "install land"}));
    // Without the tables nothing is refit.
    Stage30Free();
    TaskDeleteAll();
    // The three recording services stay in place for the second load, so an empty list proves that
    // neither a refit nor an install took place.
    g_landCalls.clear();
    services_.symbol = [](const char*) -> void* { return nullptr; };
    Stage30Load();
    EXPECT_TRUE(g_landCalls.empty());
}

// Without a hold flag the fog blends from record 0 to record 1 by intensity / 30, so 15 gives 0.5.
// Either flag alone puts record 2 on both sides with blend 1, whatever the intensity.
TEST_F(Stage30LoadTest, TheFogFollowsTheIntensityUnlessAFogHoldFlagIsSet) {
    Stage30Load();
    ASSERT_NE(Stage30BgTask, nullptr);
    struct Case {
        std::uint8_t hold0, hold1;
        std::uint8_t intensity;
        int current, target;
        float blend;
    };
    const Case cases[] = {{0, 0, 15, 0, 1, 0.5f}, {0, 0, 30, 0, 1, 1.0f}, {0, 0, 0, 0, 1, 0.0f},
                          {1, 0, 15, 2, 2, 1.0f}, {0, 1, 0, 2, 2, 1.0f}};
    for (const Case& c : cases) {
        FogHoldFlags[0] = c.hold0;
        FogHoldFlags[1] = c.hold1;
        Stage30BgTask->entity->index = c.intensity;
        // Set beforehand so that the 0 expected below shows the background step clearing it.
        FogControl.busy = 1;
        Stage30BgExec(Stage30BgTask);
        EXPECT_EQ(FogControl.current, Stage30FogRecord(c.current)) << int(c.hold0) << int(c.hold1);
        EXPECT_EQ(FogControl.target, Stage30FogRecord(c.target)) << int(c.hold0) << int(c.hold1);
        EXPECT_FLOAT_EQ(FogControl.blend, c.blend) << int(c.intensity);
        EXPECT_EQ(FogControl.busy, 0);
    }
    // The fixture does not save these flags, so they are cleared here for the tests that follow.
    FogHoldFlags[0] = FogHoldFlags[1] = 0;
}

} // namespace stg30_module_test
