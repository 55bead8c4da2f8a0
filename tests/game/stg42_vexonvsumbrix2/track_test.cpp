// Stage 42's track: the generator laying platforms 2100 ahead of the foremost
// hero with their fall counters, its 36000-frame timer and the stage-clear
// platform; a platform's own copies of the land template, its fall 181 frames
// after player 1's first landing and its sink and tumble; the placed course
// repeating along x on the stage's own placement rows only.
#include "src/stg42_vexonvsumbrix2/o_vu2_dodai.h"

#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stg42_vexonvsumbrix2/stg42.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace stg42_track_test {

// Runs the track's generator, platforms, course wrap and stage hook on the land fixture, with the
// data library loaded from a temp directory because platforms copy their land from a template in
// it. Most tests create a task, step whole frames and read the entity's action, counter and index
// along with the platform's own record. StageClearGuard and TimeStopMask are globals that hold the
// counters, so they are zeroed both before and after each test. Player 1 starts at the origin, and
// the expected positions and counters are worked out from there.
class Stg42TrackTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        // The library has to be under the new base directory before DataLibraryLoad is called, so
        // the base is switched and the file written first.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        p1_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        StageClearGuard[0] = 0;
        TimeStopMask = 0;
    }
    void TearDown() override {
        StageClearGuard[0] = 0;
        TimeStopMask = 0;
        // The fixture is torn down before the library is unloaded, so the template data is still
        // mapped while the fixture cleans up.
        ObjectLandTest::TearDown();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    // Walks the level 2 task list and keeps the tasks that match by both exec and name. The result
    // is sorted by x, so tests can index platforms by place on the track whatever order the list
    // has them in.
    static std::vector<Task*> Platforms() {
        std::vector<Task*> out;
        for (Task* t = TaskLevelHeads[2]; t; t = t->next) {
            if (t->exec == ObjectVU2Dodai && std::strcmp(t->name, "ObjectVU2Dodai") == 0) out.push_back(t);
            // The list is circular: the last task's next is the head again, and without this break
            // the walk would not end.
            if (t->next == TaskLevelHeads[2]) break;
        }
        std::sort(out.begin(), out.end(), [](Task* a, Task* b) { return a->entity->pos.x < b->entity->pos.x; });
        return out;
    }
    // Makes a platform without the generator. Only its x is set here; its own exec does the set-up
    // when the next Frame runs it, so tests step a frame before reading its record.
    static Task* MakePlatform(float x) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectVU2Dodai, "ObjectVU2Dodai");
        if (t) t->entity->pos.x = x;
        return t;
    }
    // Reads the template's shared model from the library, so tests can show that widening a
    // platform's copy leaves it alone. Gives null if the symbol is not found.
    static const qzBasicModel* TemplateModel() {
        const auto* o = static_cast<const qzObject*>(DataLibGetSymbol(kDodaiLandName));
        return o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    Task* p1_ = nullptr;
};

// The expected counters follow (player - x) * 0.4 with the fraction dropped and a floor of -3600.
// For player 500 and x 2400 that is -1900 * 0.4 = -760; x 301 gives -120.4, cut to -120; x 9300
// would give -3720 and is held at -3600. A platform behind the player starts above zero, as 100
// against 0 gives 40.
TEST(Stg42Track, StartCounterOfANewPlatform) {
    struct Row {
        float player, x;
        std::int16_t counter;
    } rows[] = {{0, 0, 0},          {0, 300, -120},    {0, 301, -120},      {100, 0, 40},
                {0, 9000, -3600},   {0, 9300, -3600},  {500, 2400, -760}};
    for (const Row& r : rows) EXPECT_EQ(DodaiStartCounter(r.player, r.x), r.counter) << r.player << " " << r.x;
}

// The first frame only sets the generator up, and laying begins in the second. It lays every 300
// while the next x is below the foremost hero's x + 2100, so a hero at 0 gets 0 to 1800 and the
// next x rests at 2100, which is not itself laid.
TEST_F(Stg42TrackTest, TheGeneratorLaysTheTrack2100AheadOfTheForemostHero) {
    Task* gen = PlaceKept(DodaiGenExec, {0.0f, 0.0f, 0.0f});
    // A start x other than 0 shows that the set-up overwrites it.
    gen->entity->pos.x = 5000.0f;
    Frame();
    EXPECT_EQ(gen->entity->action, kDodaiGenMaking);
    EXPECT_EQ(gen->entity->pos.x, 0.0f) << "the next platform's x starts at 0";
    EXPECT_TRUE(Platforms().empty());
    Frame();
    std::vector<Task*> made = Platforms();
    ASSERT_EQ(made.size(), 7u) << "x = 0 to 1800";
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->entity->pos.x, 300.0f * static_cast<float>(i));
        EXPECT_EQ(DodaiFallCounter(made[i]), DodaiStartCounter(0.0f, 300.0f * static_cast<float>(i)));
        EXPECT_EQ(made[i]->entity->index, 0) << "untouched";
    }
    EXPECT_EQ(gen->entity->pos.x, 2100.0f);
    // Player 2 further along: the track reaches 2100 beyond it.
    AddPlayer(1, 1, {500.0f, 0.0f, 0.0f});
    // With a hero at 500 the limit is 2600, so 2100 and 2400 are laid and the next x becomes 2700.
    // The platform at 2400 counts from the foremost hero: (500 - 2400) * 0.4 = -760.
    Frame();
    made = Platforms();
    ASSERT_EQ(made.size(), 9u);
    EXPECT_EQ(made[7]->entity->pos.x, 2100.0f);
    EXPECT_EQ(DodaiFallCounter(made[8]), -760);
    EXPECT_EQ(gen->entity->pos.x, 2700.0f);
    EXPECT_EQ(gen->entity->counter, 3) << "its timer counts every frame";
}

// The timer is set just short of its end instead of running 36000 frames. The late flag comes one
// frame after the timer reaches 36000, and the timer then stays there. Only platforms made after
// the flag are affected, so the first one made is still standing at the end.
TEST_F(Stg42TrackTest, AfterThirtySixThousandFramesEveryNewPlatformFallsAtOnce) {
    Task* gen = PlaceKept(DodaiGenExec, {0.0f, 0.0f, 0.0f});
    Frame(2);
    gen->entity->counter = 35999;
    TimeStopMask = 1;
    Frame();
    EXPECT_EQ(gen->entity->counter, 35999) << "a stopped clock holds the timer";
    TimeStopMask = 0;
    Frame();
    EXPECT_EQ(gen->entity->counter, 36000);
    EXPECT_FALSE(gen->entity->flags & kDodaiGenLate);
    Frame();
    EXPECT_TRUE(gen->entity->flags & kDodaiGenLate);
    EXPECT_EQ(gen->entity->counter, 36000);
    // Moving player 1 to 400 raises the limit to 2500, which adds the platforms at 2100 and 2400
    // to the seven already laid.
    p1_->entity->pos.x = 400.0f;
    Frame();
    const std::vector<Task*> made = Platforms();
    ASSERT_EQ(made.size(), 9u);
    Task* late = made.back();
    EXPECT_EQ(late->entity->index, 1) << "counted as touched";
    EXPECT_EQ(late->entity->action, kDodaiStanding) << "set up in the frame it was made";
    // The counter starts already past the fall limit and index marks the platform as touched, so
    // no landing is needed for it to fall.
    EXPECT_EQ(DodaiFallCounter(late), kDodaiFallAt + 1);
    Frame();
    EXPECT_EQ(late->entity->action, kDodaiFalling) << "falls the frame after its set-up";
    EXPECT_EQ(made.front()->entity->action, kDodaiStanding);
}

// The stage is cleared after the generator's set-up frame but before it has laid anything, so the
// platform at -300 is the only one. Its counter starts at the lowest 16-bit value, as far from the
// fall as it can be. The generator then goes to its done state, and a further frame adds nothing.
TEST_F(Stg42TrackTest, OnTheStageClearOneLastPlatformBehindTheStart) {
    Task* gen = PlaceKept(DodaiGenExec, {0.0f, 0.0f, 0.0f});
    Frame();
    StageClearGuard[0] = 1;
    Frame();
    const std::vector<Task*> made = Platforms();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->entity->pos.x, -300.0f);
    EXPECT_EQ(DodaiFallCounter(made[0]), -32768);
    EXPECT_EQ(gen->entity->action, kDodaiGenDone);
    Frame();
    EXPECT_EQ(Platforms().size(), 1u);
}

TEST_F(Stg42TrackTest, EachPlatformStandsOnItsOwnCopyOfTheLandTemplate) {
    const qzBasicModel* model = TemplateModel();
    ASSERT_NE(model, nullptr);
    const float radius = model->radius;
    // Lands may already be registered, so the count is taken as a baseline; it is also the table
    // index the first new platform's land gets.
    const int before = DynamicLandCount;
    Task* a = MakePlatform(300.0f);
    Task* b = MakePlatform(600.0f);
    Frame();
    DodaiRecord* ra = DodaiRecordOf(a);
    DodaiRecord* rb = DodaiRecordOf(b);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(model->radius, radius) << "the template's model is not touched";
    EXPECT_FLOAT_EQ(ra->model.radius, radius + 15.0f);
    EXPECT_FLOAT_EQ(rb->model.radius, radius + 15.0f);
    // The land node has to point at the model inside the same record. If it pointed at the
    // template, the 15 added to the radius would show up on every platform and grow with each new
    // one.
    EXPECT_EQ(ra->land.node.model.get(), static_cast<void*>(&ra->model));
    EXPECT_EQ(rb->land.node.model.get(), static_cast<void*>(&rb->model));
    EXPECT_EQ(ra->land.node.pos[0], 300.0f);
    EXPECT_EQ(rb->land.node.pos[0], 600.0f);
    EXPECT_EQ(ra->land.node.evalFlags & 0x3u, 0u);
    EXPECT_EQ(DynamicLandCount, before + 2);
    EXPECT_EQ(DynamicLandTable[before].flags, 0x28000001u) << "a reach between 100 and 200";
    EXPECT_FLOAT_EQ(a->entity->scale.x, 300.0f) << "the world centre of its model";
    EXPECT_FLOAT_EQ(a->entity->scale.y, -2.5f);
    EXPECT_EQ(a->display, DodaiDraw);
    // Deleting the task has to take its land out of the dynamic table as well, because that land
    // lives in the record belonging to the task.
    TaskDelete(a);
    EXPECT_EQ(DynamicLandCount, before + 1) << "its land goes with it";
    EXPECT_EQ(model->radius, radius);
}

// The count starts at kDodaiTouchStart when player 1 lands and rises by one a frame, the landing
// frame included. It reads 721 after that frame and 901 after 180 more, with the platform still
// standing; the frame after that starts the fall.
TEST_F(Stg42TrackTest, APlatformFallsInThe181stFrameAfterPlayerOneLanded) {
    Task* t = MakePlatform(0.0f);
    Frame();
    ASSERT_EQ(t->entity->action, kDodaiStanding);
    // Setting standingLand to the platform's task is how the test puts player 1 on it; no real
    // collision is involved.
    PlayerWorks[0]->standingLand = t;
    Frame();
    EXPECT_EQ(DodaiFallCounter(t), kDodaiTouchStart + 1);
    PlayerWorks[0]->standingLand = nullptr;
    // A stopped clock and a cleared stage hold the count.
    TimeStopMask = 1;
    Frame();
    TimeStopMask = 0;
    StageClearGuard[0] = 1;
    Frame();
    StageClearGuard[0] = 0;
    EXPECT_EQ(DodaiFallCounter(t), kDodaiTouchStart + 1);
    // 49 frames here and 131 below make up the 180 that follow the landing frame. The two held
    // frames in between add nothing.
    Frame(49);
    PlayerWorks[0]->standingLand = t; // landing again does not start it over
    Frame(131); // the 180th counted frame after the landing
    PlayerWorks[0]->standingLand = nullptr;
    EXPECT_EQ(t->entity->action, kDodaiStanding);
    EXPECT_EQ(DodaiFallCounter(t), 901);
    Frame();
    EXPECT_EQ(t->entity->action, kDodaiFalling);
    EXPECT_FLOAT_EQ(DodaiRecordOf(t)->fallSpeed, -0.15f);
    // The frame that starts the fall only sets the speed; the platform first moves in the next
    // one.
    EXPECT_EQ(t->entity->pos.y, 0.0f);
    // Another, never touched, stays.
    Task* other = MakePlatform(300.0f);
    Frame(300);
    EXPECT_EQ(other->entity->action, kDodaiStanding);
}

TEST_F(Stg42TrackTest, AFallingPlatformSinksSlowlyThenTumblesDown) {
    Task* t = MakePlatform(0.0f);
    Frame();
    // A counter past the limit together with index 1 for touched makes the platform fall in the
    // next frame, which skips the 181-frame wait.
    t->entity->counter = 901;
    t->entity->index = 1;
    Frame();
    ASSERT_EQ(t->entity->action, kDodaiFalling);
    DodaiRecord* r = DodaiRecordOf(t);
    Frame(10);
    // Above -100 the speed stays at -0.15, so ten frames sink it by 1.5.
    EXPECT_NEAR(t->entity->pos.y, -1.5f, 1e-4f);
    EXPECT_EQ(r->spin[0], 0) << "no tumble above -100";
    EXPECT_FLOAT_EQ(r->land.node.pos[1], t->entity->pos.y) << "its land sinks with it";
    while (t->entity->pos.y >= -100.0f) Frame();
    EXPECT_NE(r->spin[0], 0);
    EXPECT_TRUE(r->spin[0] == 24 || r->spin[0] == 8 || r->spin[0] == -8 || r->spin[0] == -24) << r->spin[0];
    EXPECT_TRUE(r->spin[1] == 32 || r->spin[1] == 16 || r->spin[1] == 0 || r->spin[1] == -16) << r->spin[1];
    EXPECT_GE(r->spin[2], -32);
    EXPECT_LE(r->spin[2], -16);
    // From -0.15 at 0.1 a frame the speed takes 20 frames to reach -2.15; running 40 shows that it
    // stops there.
    Frame(40);
    EXPECT_NEAR(r->fallSpeed, -2.15f, 0.01f) << "accelerates by 0.1 a frame to about -2.15";
}

// The window reaches 1200 to either side of player 1, and a row outside it moves by whole steps of
// 2400 until it is inside. At player x 400, 3000 becomes 600, -2001 becomes 399, and 8000 needs
// three steps to reach 800. The edges 1600 and -800 count as inside. The row of id 25 stays where
// it is, and the rows of id 26 stay when they are loaded or marked not to clip.
TEST_F(Stg42TrackTest, ThePlacedCourseRepeatsOnTheStagesOwnRowsOnly) {
    // The stage's own buffer: a header and rows as SetObject leaves them.
    struct Row {
        std::uint16_t id;
        float x;
        std::uint16_t flags;
        float to; // expected x
    };
    const float kPlayer = 400.0f; // window [-800, 1600]
    const Row rows[] = {
        {2, 3000.0f, kPlacementPresent, 600.0f},  {2, 1600.0f, kPlacementPresent, 1600.0f},
        {2, 1601.0f, 0, -799.0f},                 {2, -800.0f, 0, -800.0f},
        {2, -2001.0f, 0, 399.0f},                 {2, 8000.0f, 0, 800.0f},
        {25, 5000.0f, 0, 5000.0f},                {26, -3000.0f, kPlacementLoaded, -3000.0f},
        {26, -3000.0f, kPlacementNoClip, -3000.0f}, {26, -3000.0f, 0, -600.0f},
    };
    const std::size_t n = std::size(rows);
    // Each buffer has a 32-byte header, whose first word is the row count, followed by 32-byte
    // rows. The other buffer holds a single row.
    std::vector<unsigned char> own(32 + 32 * n), other(64);
    *reinterpret_cast<std::uint32_t*>(own.data()) = static_cast<std::uint32_t>(n);
    *reinterpret_cast<std::uint32_t*>(other.data()) = 1;
    auto* ownRows = reinterpret_cast<SetEntry*>(own.data() + 32);
    auto* otherRow = reinterpret_cast<SetEntry*>(other.data() + 32);
    for (std::size_t i = 0; i < n; ++i) {
        ownRows[i] = {rows[i].id, {0, 0, 0}, {rows[i].x, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        // The checks below read PlacementTable[i] for row i, which holds only if the table is
        // empty when the test starts.
        PlacementEntry& e = PlacementTable[PlacementCount++];
        e = {};
        e.entry = &ownRows[i];
        e.flags = rows[i].flags;
        // The 3 and the 7 are marks: a moved row must have both reset to 0, and an unmoved one
        // must keep them.
        e.timesPlaced = 3;
        e.user = 7;
    }
    *otherRow = {2, {0, 0, 0}, {3000.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // It has the same id and x as the stage's first row, so which buffer it lies in is what keeps
    // it from moving.
    PlacementEntry& foreign = PlacementTable[PlacementCount++];
    foreign = {};
    foreign.entry = otherRow;
    Stg42WrapSetEntries(299.0f, own.data());
    EXPECT_EQ(ownRows[0].position[0], 3000.0f) << "nothing moves before player 1 passes 300";
    Stg42WrapSetEntries(kPlayer, own.data());
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ownRows[i].position[0], rows[i].to);
        const bool moved = rows[i].to != rows[i].x;
        EXPECT_EQ(PlacementTable[i].flags, moved ? kPlacementPresent : rows[i].flags);
        EXPECT_EQ(PlacementTable[i].timesPlaced, moved ? 0 : 3);
        EXPECT_EQ(PlacementTable[i].user, moved ? 0 : 7);
    }
    EXPECT_EQ(otherRow->position[0], 3000.0f) << "a row of another buffer is not the stage's to move";
    EXPECT_EQ(foreign.flags, 0);
    // A null buffer has to be accepted and move nothing. The second call then finds 600 already
    // inside the window.
    Stg42WrapSetEntries(kPlayer, nullptr);
    Stg42WrapSetEntries(kPlayer, own.data());
    EXPECT_EQ(ownRows[0].position[0], 600.0f) << "moved once, it stays";
}

// A miss needs player 1 strictly below -100, a rival present, neither hero frozen and no miss
// under way. -100 itself is not enough, while -100.5 is. The miss shows up as a child task of the
// kill zone, so each row compares the zone's first child before and after the hook.
TEST_F(Stg42TrackTest, PlayerOneBelowTheTrackIsMissedOnceWhileNeitherHeroIsFrozen) {
    Task* p2 = AddPlayer(1, 1, {0.0f, 0.0f, 0.0f});
    static const KillZoneEntry kNone[] = {{0, nullptr}};
    struct Row {
        const char* what;
        float y;
        bool rival;
        std::uint16_t p2Flags;
        bool missRunning;
        bool missed;
    } rows[] = {
        {"100 below the track", -100.0f, true, 0, false, false},
        {"just below it", -100.5f, true, 0, false, true},
        {"a frozen rival", -150.0f, true, kPowerMissed, false, false},
        {"no rival", -150.0f, false, 0, false, false},
        {"a miss already running", -150.0f, true, 0, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(CreateKillPlayerFallingDownStageP(kNone), 1);
        Task* zone = KillZoneTask;
        ASSERT_NE(zone, nullptr);
        // Any child of the zone counts as a miss in progress, so an empty task is enough to stand
        // for one.
        if (r.missRunning) TaskCreateChild(0, NullTaskFunc, zone);
        Task* const running = zone->firstChild;
        PlayerWorks[0]->powerUpFlags = 0;
        WorkOf(p2)->powerUpFlags = r.p2Flags;
        PlayerEntities[1] = r.rival ? p2->entity : nullptr;
        p1_->entity->pos.y = r.y;
        Stg42Hook(nullptr);
        EXPECT_EQ(zone->firstChild != running, r.missed);
        if (r.missed) {
            // The running miss holds off a second one.
            Task* first = zone->firstChild;
            Stg42Hook(nullptr);
            EXPECT_EQ(zone->firstChild, first);
            // Sibling tasks form a ring, so an only child is its own next.
            EXPECT_EQ(first->next, first) << "one miss task";
        }
        // The rival slot is filled again for the next row, and the zone is deleted because every
        // row creates its own.
        PlayerEntities[1] = p2->entity;
        TaskDelete(zone);
    }
}

} // namespace stg42_track_test
