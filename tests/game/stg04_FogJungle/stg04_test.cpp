// Stage 04's module pieces: the object list, the load and release of its own
// tasks (rain per player, the background), the rain's motion and streaks,
// the background's valley bits and turning sky, and the torch, waterfall and
// stone gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stage_kit/jungle/o_bangietuta.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg04_FogJungle/ef_fg_rain.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg04_test {

// --- The object list ---

std::string Trimmed(const char* name) {
    // A null name becomes an empty string, which then shows up as a mismatch in the comparison
    // instead of a crash.
    std::string s = name ? name : "";
    // The emptiness test comes first because back() on an empty string is undefined. Only trailing
    // blanks go: the space inside "E KUMI" stays.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(Stage04ObjectList, RowsInIndexOrder) {
    // The position in this array is the row index, the same number that the tables of the next
    // tests use. A row inserted in the middle shifts all names after it and the indices there as
    // well.
    const char* const names[kStage04ObjectRows] = {
        "RING",         "SPRA",      "SPRB",       "KASOKU",      "SAVEPOINT",   "SWITCH",   "ITEMBOX",
        "ITEMBOXAIR",   "IRONBALL2", "ROLTUTA",    "BIGJUMP",     "ROCKET",      "E KUMI",   "MODMOD",
        "SHOUKOU",      "SLGATE",    "TOBOKU",     "BANGIETUTA",  "JP",          "JP_FAR",   "JO",
        "JO_FAR",       "YOKOTUTA",  "TATETUTA",   "TOBOKU_FAR",  "SHOUKOUK",    "TAIMATU",  "ITEMBOXBALLOON",
        "GOALRING",     "EMERALD",   "BUNCHIN",    "RING_LINEAR", "RING_CIRCLE", "3SPRING",  "DYNAMITE",
        "UDREEL",       "VOBIPIPE",  "ORI",        "CONTWOOD",    "CONTIRON",    "LEVUPDAI", "ROCKETMISSSILE",
        "SKULL",        "E EMI",     "E AI",       "MINIMAL",     "WSMMLS",      "PSKULL",   "HINTBOX",
        "GWKDAI",       "KDASIBA",   "KDWARPHOLE", "KDDOOR",      "KDITEMBOX",   "SOLIDBOX", "DMYOBJ",
        "SUDS SW",      "STOPLSD",   "CONTVOBI",   "KDDRNGL",     "KDDRNGC",     "KDSPRING", "KDSPRINGB",
        "EFFOBJ0",      "SPHERE",    "CCYL",       "CCUBE",       "CWALL",       "CCIRCLE",  "MSGER",
        "PLOK THE CAT", "LINKLINK",  "E PATH",     "E GOLD",      "PIC",         "SAKU",     "TAKI",
        "BOXSHOUKOU",   "SWDRNGL",   "SWDRNGC",    "JO2",         "JO2_FAR",     "NOINPCOL",
    };
    ASSERT_EQ(Stage04ObjectList.count, 83u);
    // The stage frame keeps its own row count for each stage, and it has to agree with the list
    // itself.
    ASSERT_EQ(kStageObjectListRows[StageFrameIndex(4)], 83);
    for (int i = 0; i < kStage04ObjectRows; ++i) {
        const ObjectListEntry& row = Stage04ObjectList.rows[i];
        EXPECT_EQ(Trimmed(row.name), names[i]) << "row " << i;
        EXPECT_EQ(row.level, 2) << "row " << i;
        EXPECT_NE(row.exec, nullptr) << "row " << i;
    }
}

TEST(Stage04ObjectList, OwnRowsCarryTheirFlagsRangesAndEntries) {
    struct Own {
        int index;
        std::uint8_t work;
        std::int16_t flags;
        float rangeSq;
        void (*exec)(Task*);
    };
    // The ranges are squared distances: 640000 is 800 squared, 1960000 is 1400 squared, 9000000 is
    // 3000 squared. In this table flag 0x1 goes with each nonzero range, while flags 0 and 0x2 go
    // with a range of zero.
    const Own own[] = {
        {9, 2, 0x2, 0.0f, ObjectFgRolTuta},        {14, 6, 0x1, 640000.0f, ObjectFgShoukou},
        {15, 6, 0x1, 640000.0f, ObjectSlGate},     {16, 6, 0x0, 0.0f, ObjectFgToboku},
        {17, 2, 0x2, 0.0f, ObjectFgBangieTuta},    {18, 2, 0x0, 0.0f, ObjectFgJp},
        {19, 2, 0x1, 1960000.0f, ObjectFgJpFar},   {20, 6, 0x0, 0.0f, ObjectFgJo},
        {21, 6, 0x1, 1960000.0f, ObjectFgJoFar},   {22, 2, 0x2, 0.0f, ObjectYokoTuta},
        {23, 2, 0x2, 0.0f, ObjectTateTuta},        {24, 6, 0x1, 640000.0f, ObjectFgTobokuFar},
        {25, 6, 0x1, 640000.0f, ObjectFgShoukouK}, {26, 2, 0x1, 640000.0f, ObjectTaimatu},
        {74, 3, 0x1, 160000.0f, ObjectFgPic},      {75, 2, 0x1, 250000.0f, ObjectSaku},
        {76, 2, 0x1, 9000000.0f, ObjectTaki},      {77, 6, 0x1, 4000000.0f, ObjectFgBoxShoukou},
        {80, 6, 0x1, 250000.0f, ObjectFgJo2},      {81, 6, 0x1, 1960000.0f, ObjectFgJo2Far},
    };
    // Marks the rows checked against the table, so the second loop can hold all the others to
    // having no range. A row given its own range without an entry in the table fails there.
    bool isOwn[kStage04ObjectRows] = {};
    for (const Own& o : own) {
        const ObjectListEntry& row = Stage04ObjectList.rows[o.index];
        isOwn[o.index] = true;
        EXPECT_EQ(row.workFlags, o.work) << "row " << o.index;
        EXPECT_EQ(row.flags, o.flags) << "row " << o.index;
        EXPECT_FLOAT_EQ(row.rangeSq, o.rangeSq) << "row " << o.index;
        EXPECT_EQ(row.exec, o.exec) << "row " << o.index;
    }
    // The common rows carry no range of their own.
    for (int i = 0; i < kStage04ObjectRows; ++i) {
        if (isOwn[i]) continue;
        const ObjectListEntry& row = Stage04ObjectList.rows[i];
        EXPECT_EQ(row.flags & kObjectListOwnRange, 0) << "row " << i << " " << row.name;
        EXPECT_EQ(row.rangeSq, 0.0f) << "row " << i << " " << row.name;
    }
}

TEST(Stage04ObjectList, EnemyAndBorrowedRowsEnterTheirKinds) {
    struct Entry {
        int index;
        void (*exec)(Task*);
    };
    const Entry entries[] = {
        {12, EnemyKumi}, {43, EnemyEmiExec}, {44, EnemyAiExec},    {70, EnemyPlok},
        {72, EnemyPath}, {73, EnemyGold},    {82, ObjectNoInpCol},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(Stage04ObjectList.rows[e.index].exec, e.exec) << "row " << e.index;
}

// The name is compared as exactly eight characters, padding included, so it need not end in a
// zero. The hook is compared twice: with what the stage number 4 looks up, and with the function
// expected behind it.
TEST(Stage04Module, DescriptorNamesTheStageAndKeepsTheRainSoundGoing) {
    EXPECT_EQ(std::string(Stage04Descriptor.name, 8), "STG04   ");
    EXPECT_EQ(Stage04Descriptor.kind, kModuleKindPlay);
    EXPECT_EQ(Stage04Descriptor.load, Stage04Load);
    EXPECT_EQ(Stage04Descriptor.free, Stage04Free);
    EXPECT_EQ(Stage04Descriptor.hook.exec, StagePerFrameHookOf(4));
    EXPECT_EQ(Stage04Descriptor.hook.exec, Stage04AmbienceExec);
}

// --- Load and release through the frame ---

bool g_twoPlayer;
std::vector<std::string> g_log;

// Starting the music and deleting tasks use the real functions, so their effect can be seen in the
// task lists. The land map calls only write to g_log and the hook calls do nothing. The lambdas
// have no captures and read g_twoPlayer when called, so a test can switch modes without building a
// new table.
StageServices MakeServices() {
    StageServices s{};
    s.twoPlayer = [] { return g_twoPlayer; };
    s.storyPlay = [] { return true; };
    s.bgmStart = BgmStartCreate;
    s.taskDelete = TaskDelete;
    s.landMapLoad = [](const char* picture, const StageLandMap*) {
        g_log.push_back(std::string("map ") + picture);
    };
    s.landMapFree = [] { g_log.push_back("map free"); };
    s.hookInstall = [](int) {};
    s.hookClear = [](int) {};
    return s;
}
const StageServices kServices = MakeServices();

// Each level's list is a ring, so the walk ends when it comes back to the head. The do-while is
// needed because the start and the end are the same task; an empty level has a null head and is
// skipped. Tasks without a name are passed over before strcmp.
int CountNamed(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

// Gives one entry per running rain, so the vector's length tells how many there are and its values
// how dense each is. Rains are recognised by their exec function, not by name.
std::vector<int> RainGroups() {
    std::vector<int> groups;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->exec == RainExec) groups.push_back(static_cast<RainWork*>(t->work2)->perGroup);
            t = t->next;
        } while (t != head);
    }
    return groups;
}

// Player n's rain task, or null.
Task* RainOf(int n) {
    // The player's number is kept in the rain's entity index. The entity is tested first, as the
    // walk reads tasks of all levels.
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->exec == RainExec && t->entity && t->entity->index == n) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

class Stage04LoadTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = StageServicesCurrent;
        // The stage code reaches its services through this pointer, so it must be set before
        // Stage04Load and put back in TearDown for the tests that follow.
        StageServicesCurrent = &kServices;
        g_log.clear();
        g_twoPlayer = false;
    }
    void TearDown() override {
        StageServicesCurrent = saved_;
        g_twoPlayer = false;
        ObjectTest::TearDown();
    }
    static std::size_t Blocks() {
        // Runs the deferred releases first, so that blocks still waiting for theirs are not
        // counted as held.
        DeferredReleaseTick(1);
        return platform::LowArenaGetStats().blocks;
    }
    const StageServices* saved_ = nullptr;
};

TEST_F(Stage04LoadTest, RainPerPresentPlayerAndEverythingGoesAgain) {
    struct Case {
        bool two;
        int bgmStarters;
        std::vector<int> groups;
    };
    // Rain is shared out over five groups: 3000 / 5 = 600 for one player, 300 / 5 = 60 for each of
    // two. The music starter is expected only in two-player play.
    const Case cases[] = {
        {false, 0, {600}},   // 3000 drops alone
        {true, 1, {60, 60}}, // 300 each in two-player play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.two ? "two players" : "one player");
        ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
        if (c.two) {
            ASSERT_NE(AddPlayer(1, 0, {50.0f, 0.0f, 0.0f}), nullptr);
        }
        g_twoPlayer = c.two;
        g_log.clear();
        // Counted after the players are added, so their blocks are in both counts and only what
        // the stage itself holds can make a difference.
        const std::size_t before = Blocks();
        Stage04Load();
        EXPECT_EQ(CountNamed("BgExec"), 1);
        EXPECT_EQ(CountNamed("BgmStart"), c.bgmStarters);
        EXPECT_EQ(RainGroups(), c.groups);
        // A retry loads again: nothing is started twice.
        Stage04Load();
        EXPECT_EQ(CountNamed("BgExec"), 1);
        EXPECT_EQ(CountNamed("BgmStart"), c.bgmStarters);
        EXPECT_EQ(RainGroups(), c.groups);
        Stage04Free();
        EXPECT_EQ(CountNamed("BgExec"), 0);
        EXPECT_EQ(CountNamed("BgmStart"), 0);
        EXPECT_EQ(CountNamed("AmeExec"), 0);
        EXPECT_EQ(Stage04Background, nullptr);
        EXPECT_EQ(Blocks(), before);
        // Unloaded once more without a load between, it releases nothing twice.
        Stage04Free();
        // The land map loaded is freed again.
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "map White_Jungle.Bmp"), 2);
        // Two loads log two maps, but two releases log only one free: the second Stage04Free finds
        // nothing left to release.
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "map free"), 1);
        // Clears the players too, because the next case adds its own in the same slots.
        TaskDeleteAll();
    }
}

// One running rain is enough for a load to start none, even when the other player's has ended. The
// test keeps this behaviour fixed: after the second load the rain of index 0 is still missing.
TEST_F(Stage04LoadTest, ALoadThatFindsOneRainRunningStartsNone) {
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 0.0f}), nullptr);
    ASSERT_NE(AddPlayer(1, 0, {50.0f, 0.0f, 0.0f}), nullptr);
    g_twoPlayer = true;
    Stage04Load();
    ASSERT_EQ(RainGroups(), (std::vector<int>{60, 60}));
    // Player 1's rain ends on its own (its slot is emptied); player 2's runs on.
    Task* first = RainOf(0);
    ASSERT_NE(first, nullptr);
    TaskDelete(first);
    Stage04Load();
    EXPECT_EQ(RainGroups(), std::vector<int>{60});
    EXPECT_EQ(RainOf(0), nullptr);
    Stage04Free();
    // The release has to cope with one slot already empty and still end the rain in the other.
    EXPECT_EQ(CountNamed("AmeExec"), 0);
    TaskDeleteAll();
}

// --- The rain ---

class Stage04RainTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // All views are emptied, so the rain here runs without a camera; TearDown puts them back
        // once the base class has finished.
        for (int i = 0; i < kCameraMax; ++i)
            savedViews_[i] = std::exchange(CameraViews[i], nullptr);
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        slot_ = nullptr;
        ObjectTest::TearDown();
        for (int i = 0; i < kCameraMax; ++i)
            CameraViews[i] = savedViews_[i];
    }
    CameraView* savedViews_[kCameraMax]{};
    RainWork* Work() { return static_cast<RainWork*>(rain_->work2); }
    // Rain of 5 drops (one a group), each group's drop at `p`.
    void Start(qzVector p) {
        // Five drops make one per group, so drops[g] is the single drop of group g. The starting
        // positions are overwritten, which gives the tests exact numbers to expect.
        rain_ = RainStart(0, 5, &slot_);
        ASSERT_NE(rain_, nullptr);
        for (int g = 0; g < kRainGroups; ++g)
            Work()->drops[g] = p;
    }
    Task* player_ = nullptr;
    Task* rain_ = nullptr;
    Task* slot_ = nullptr;
};

TEST_F(Stage04RainTest, DropCountsAreWholeGroupsInsideTheBall) {
    struct Case {
        int count;
        int perGroup;
    };
    // The count is divided by five and the rest dropped: 3004 gives 600 a group, the same as 3000.
    // Four drops give zero a group, yet the rain still starts, with an empty block of drops.
    const Case cases[] = {{3000, 600}, {300, 60}, {3004, 600}, {4, 0}};
    for (const Case& c : cases) {
        Task* slot = nullptr;
        Task* rain = RainStart(0, c.count, &slot);
        ASSERT_NE(rain, nullptr) << c.count;
        EXPECT_EQ(slot, rain);
        EXPECT_STREQ(rain->name, "AmeExec");
        const RainWork* w = static_cast<RainWork*>(rain->work2);
        EXPECT_EQ(w->perGroup, c.perGroup) << c.count;
        EXPECT_EQ(MemBlockSize(w->drops), sizeof(qzVector) * 5 * c.perGroup) << c.count;
        for (int i = 0; i < 5 * w->perGroup; ++i) {
            const qzVector& p = w->drops[i];
            // Compared as squares: 40000 is the ball's radius of 200 squared. The drops are
            // measured from the ball's centre.
            ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 40000.0f);
        }
        TaskDelete(rain);
        // Deleting the task empties the slot that RainStart filled, so the owner is not left with
        // a pointer to a dead task.
        EXPECT_EQ(slot, nullptr);
    }
    // No rain for a player who is not there.
    Task* slot = nullptr;
    // The fixture adds player 0 only, so index 1 has nobody to follow; the slot must stay null as
    // well.
    EXPECT_EQ(RainStart(1, 3000, &slot), nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(Stage04RainTest, GroupsFallFasterAndLeavingDropsComeBackOpposite) {
    struct Case {
        const char* what;
        float y; // every group's drop
        float expected[kRainGroups];
    };
    // Group g falls 3 + 0.5 x g a frame. From -197 group 0 reaches -200, which still counts as
    // inside. Group 1 would reach -200.5, so it comes back at -3.5 + 197 = 193.5, above the centre
    // and inside the ball again.
    const Case cases[] = {
        {"falling", 0.0f, {-3.0f, -3.5f, -4.0f, -4.5f, -5.0f}},
        // Group 0 ends on the ball's edge (kept); later groups leave it and
        // re-enter opposite: p = step - p.
        {"at the edge", -197.0f, {-200.0f, -3.5f + 197.0f, -4.0f + 197.0f, -4.5f + 197.0f, -5.0f + 197.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({0.0f, c.y, 0.0f});
        Frame();
        for (int g = 0; g < kRainGroups; ++g)
            EXPECT_FLOAT_EQ(Work()->drops[g].y, c.expected[g]) << "group " << g;
        TaskDelete(rain_);
    }
}

TEST_F(Stage04RainTest, AFreezeHoldsTheDropsButTheyFollowThePlayer) {
    struct Case {
        const char* what;
        bool frozen;
        std::uint8_t pause;
        float move;   // the player's step along x
        float dx, dy; // group 3's drop afterwards
    };
    // Drops are held relative to the player, so his step of +10 moves them by -10, even in a
    // freeze. A step of exactly 100 is still followed, but at 100.5 the drops keep their places
    // and jump along with him. A pause stops both the fall and this correction. Group 3 falls 3 +
    // 3 x 0.5 = 4.5.
    const Case cases[] = {
        {"frozen", true, 0, 10.0f, -10.0f, 0.0f},
        {"frozen, a jump of 100", true, 0, 100.0f, -100.0f, 0.0f},
        {"frozen, a jump over 100", true, 0, 100.5f, 0.0f, 0.0f},
        {"raining", false, 0, 10.0f, -10.0f, -4.5f},
        {"paused", false, 1, 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the origin before the rain starts, so its centre begins there and c.move is the
        // whole step it sees.
        player_->entity->pos = {0.0f, 0.0f, 0.0f};
        Start({0.0f, 0.0f, 0.0f});
        rain_->entity->action = c.pause;
        TimeStopMask = c.frozen ? 1 : 0;
        player_->entity->pos.x = c.move;
        // Called directly instead of through Frame, so no other task can move the player between
        // his step and the check.
        RainExec(rain_);
        TimeStopMask = 0;
        EXPECT_FLOAT_EQ(Work()->drops[3].x, c.dx);
        EXPECT_FLOAT_EQ(Work()->drops[3].y, c.dy);
        EXPECT_FLOAT_EQ(rain_->entity->pos.x, c.move); // the centre follows in every case
        TaskDelete(rain_);
    }
}

TEST_F(Stage04RainTest, ItEndsWithItsPlayer) {
    Start({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(slot_, rain_);
    // Only the slot is emptied; the task itself lives on and is put back right after the frame, so
    // the teardown finds the player where it expects him.
    PlayerTasks[0] = nullptr;
    Frame();
    PlayerTasks[0] = player_;
    EXPECT_FALSE(Alive(rain_));
    EXPECT_EQ(slot_, nullptr);
}

// The rain's blocks as they go back to the allocator: its tags, and how many
// more of its allocations the table gives.
std::vector<int> g_rainFreed;
// The start value is high enough to mean no limit. A test lowers it to choose which of the rain's
// allocations fails first.
int g_rainAllowed = 1 << 30;
bool IsRainFile(const char* file) { return file && std::strcmp(file, "ef_fg_rain") == 0; }
// The tag is tested first, so other code's allocations do not use up the allowance. The value
// before the decrement decides: with 1 allowed the first request passes and the second sees 0 and
// gets null, as do later ones.
void* RainTagAlloc(std::size_t size, const char* file, int line) {
    if (IsRainFile(file) && g_rainAllowed-- <= 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
// Notes the tag number and then hands the block on to the real table, so memory is still returned
// and the order of the entries is the order of the frees.
void RainTagFree(void* block, const char* file, int line) {
    if (IsRainFile(file)) g_rainFreed.push_back(line);
    GameAllocatorTable.free(block, file, line);
}
void* RainTagCalloc(std::size_t count, std::size_t size) { return GameAllocatorTable.calloc(count, size); }
void* RainTagRealloc(void* block, std::size_t size) { return GameAllocatorTable.realloc(block, size); }
const AllocatorTable kRainTagTable = {RainTagAlloc, RainTagFree, RainTagCalloc, RainTagRealloc};

TEST_F(Stage04RainTest, BlocksGoBackUnderTheirOwnTags) {
    const AllocatorTable* saved = GameAllocator;
    // Installed before the rain starts, because both its allocations and its frees have to pass
    // through these functions to be counted and noted.
    AllocatorInstall(&kRainTagTable);
    g_rainFreed.clear();
    g_rainAllowed = 1 << 30;
    Task* slot = nullptr;
    Task* rain = RainStart(0, 10, &slot);
    ASSERT_NE(rain, nullptr);
    TaskDelete(rain);
    EXPECT_EQ(g_rainFreed, (std::vector<int>{423, 425})) << "the destructor: drops, then work";
    // The drops refused: the work goes back under the failed start's tag.
    g_rainFreed.clear();
    // One allocation is let through, which is the work; the drops are the second and are refused.
    // RainStart then has to give the work back itself, leave the slot null and return null.
    g_rainAllowed = 1;
    slot = nullptr;
    EXPECT_EQ(RainStart(0, 10, &slot), nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(g_rainFreed, (std::vector<int>{158}));
    g_rainAllowed = 1 << 30;
    // The allowance and the allocator are both put back, since each outlives this test.
    AllocatorInstall(saved);
}

// A full turn is 0x10000, so 0x4000 is a right angle. The length is the cosine's absolute value
// times 2.3, plus 0.05, which keeps a streak visible when the camera looks straight down.
TEST(Stage04Rain, StreaksFollowTheCameraPitch) {
    EXPECT_NEAR(RainStreakLength(0x4000), 0.05f, 1e-4f); // straight down: dots
    EXPECT_NEAR(RainStreakLength(-0x4000), 0.05f, 1e-4f);
    EXPECT_NEAR(RainStreakLength(0), 2.35f, 1e-4f);      // level: full streaks
    EXPECT_NEAR(RainStreakLength(0x8000), 2.35f, 1e-4f); // the cosine's sign does not count
    // At 45 degrees: 0.7071 x 2.3 + 0.05 = about 1.676. This case tells a cosine from a
    // straight-line blend, which would give 1.2.
    EXPECT_NEAR(RainStreakLength(0x2000), 0.70710678f * 2.3f + 0.05f, 1e-3f);
}

// --- The background ---

class Stage04BgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < kCameraMax; ++i)
            saved_[i] = CameraViews[i];
        // Only camera 0 is present at first; a test that needs the second sets CameraViews[1]
        // itself.
        CameraViews[0] = &views_[0];
        CameraViews[1] = nullptr;
        CameraViews[2] = CameraViews[3] = nullptr;
        task_ = Stage04BgStart();
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        TaskDeleteAll();
        // Cleared here as well, because a test that sets the mask does not reset it.
        TimeStopMask = 0;
        for (int i = 0; i < kCameraMax; ++i)
            CameraViews[i] = saved_[i];
    }
    CameraView views_[2]{};
    CameraView* saved_[kCameraMax]{};
    Task* task_ = nullptr;
};

TEST_F(Stage04BgTest, ValleyBitsAtTheirBoundaries) {
    struct Case {
        float x, y;
        bool low;
    };
    // Both conditions must hold: x above 6530.394 and y below -1827, with the bounds themselves
    // outside. nextafter gives the closest float beyond a bound, so a comparison that also took in
    // the bound would be caught.
    const Case cases[] = {
        {6530.394f, -2000.0f, false},                      // at the x bound: not above it
        {std::nextafter(6530.394f, 1e9f), -2000.0f, true}, // just above
        {7000.0f, -1827.0f, false},                        // at the y bound: not below it
        {7000.0f, std::nextafter(-1827.0f, -1e9f), true},  // just below
        {6000.0f, -3000.0f, false},
    };
    for (const Case& c : cases) {
        views_[0].position = {c.x, c.y, 0.0f};
        views_[1].position = {c.x, c.y, 0.0f};
        CameraViews[1] = &views_[1];
        // The upper bits are set beforehand to show that the exec leaves them alone. Both cameras
        // stand at the same spot, so a low position sets the two lowest bits together, 0xF0
        // becoming 0xF3.
        task_->entity->action = 0xF0;
        Stage04BgExec(task_);
        EXPECT_EQ(task_->entity->action, 0xF0 | (c.low ? 3 : 0)) << c.x << ", " << c.y;
        // Without camera 0 neither bit is touched, not even camera 1's.
        CameraViews[0] = nullptr;
        task_->entity->action = 0;
        Stage04BgExec(task_);
        EXPECT_EQ(task_->entity->action, 0) << c.x << ", " << c.y;
        // Back to the fixture's state, camera 0 alone, for the next case.
        CameraViews[0] = &views_[0];
        CameraViews[1] = nullptr;
    }
}

TEST_F(Stage04BgTest, TheSkyMovesOnDuringAFreeze) {
    TimeStopMask = 1;
    // Starts one step before the end of the cycle: the first call gives 13 and the second wraps to
    // 0, so the counter takes fourteen values. The angles go on by 6 and 8 a call although the
    // mask is set.
    task_->entity->counter = 12;
    task_->entity->rot.x = 100;
    task_->entity->rot.y = 200;
    Stage04BgExec(task_);
    EXPECT_EQ(task_->entity->counter, 13);
    EXPECT_EQ(task_->entity->rot.x, 106); // the clouds
    EXPECT_EQ(task_->entity->rot.y, 208); // the sky
    Stage04BgExec(task_);
    EXPECT_EQ(task_->entity->counter, 0); // back to 0 after 13
}

TEST(Stage04Bg, TheCloudsStepEveryTwoFramesThroughTenPictures) {
    const std::uint32_t frames[] = {0, 1, 2, 3, 19, 20, 21, 0xFFFFFFFFu};
    // The picture is frame / 2 % 10: frame 19 gives 9, and frames 20 and 21 begin again at 0. The
    // largest frame number gives 2147483647 % 10 = 7, which only an unsigned division produces.
    const int pictures[] = {0, 0, 1, 1, 9, 0, 0, static_cast<int>((0xFFFFFFFFu / 2) % 10)};
    for (std::size_t i = 0; i < std::size(frames); ++i)
        EXPECT_EQ(Stage04CloudPicture(frames[i]), pictures[i]) << frames[i];
}

// --- The torch, the waterfall and the gate ---

SeBankEntry g_entries[8];
const SeBankTable g_table = {8, {0, 0, 0}, g_entries};

class Stage04TorchTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 8; ++i)
            g_entries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        // A record of the test's own, so voices started here do not mix with those of the state
        // saved above.
        se_ = new SeStateRecord{};
        SeState = se_;
        SeVoicesReset();
        SeState->tables[5] = &g_table;
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        // The tasks go while the test's sound record still exists, since a torch stops its sound
        // as it ends. The global is then put back before the record is deleted.
        TaskDeleteAll();
        SeState = savedSe_;
        delete se_;
        ObjectTest::TearDown();
    }
    static bool Sounding(const void* owner, int id) {
        // A negative result means no voice was found and must not be used as an index. A voice
        // whose timer has run to 0 counts as silent too.
        const int v = SeFindVoice(owner, id);
        return v >= 0 && SeState->voices[v].timer != 0;
    }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    Task* player_ = nullptr;
};

TEST_F(Stage04TorchTest, TheCrackleStopsWhenTheTorchIsClippedAway) {
    Task* torch = Place(ObjectTaimatu, {50.0f, 0.0f, 0.0f});
    ASSERT_NE(torch, nullptr);
    // Voices are looked up by owner address. The pointer is kept because the last check needs it
    // after the torch is gone; by then it serves only as a key and is not read through.
    const EntityData* owner = torch->entity;
    Frame();
    ASSERT_TRUE(Alive(torch));
    // ObjectTaimatu only sets the torch up; after its first frame the task has changed over to
    // TaimatuExec.
    EXPECT_EQ(torch->exec, TaimatuExec);
    EXPECT_TRUE(Sounding(owner, kTorchSound));
    ASSERT_NE(owner->colli, nullptr);
    // 4950 away from the torch, far enough for it to be clipped. It must take its sound with it,
    // or the crackle would go on without an owner.
    player_->entity->pos = {5000.0f, 0.0f, 0.0f};
    Frame(2);
    EXPECT_FALSE(Alive(torch));
    EXPECT_FALSE(Sounding(owner, kTorchSound));
}

TEST(Stage04Taki, TheScrollIsTheWholeSpeedTimesTheFramesIn512) {
    struct Case {
        float speed;
        std::uint32_t frames;
        std::int16_t scroll;
    };
    // The speed is cut towards zero, multiplied by the frames and masked to nine bits: 3.7 counts
    // as 3, and 3 x 200 = 600 gives 88. Backwards, -2.5 counts as -2, and -6 gives 506. Converting
    // 1e20 or NAN to an integer is undefined in C++, so such speeds have to be caught before the
    // conversion.
    const Case cases[] = {
        {0.0f, 12345, 0}, // a still waterfall
        {0.9f, 12345, 0}, // only the whole part counts
        {3.0f, 200, 600 & 0x1FF},
        {3.7f, 200, 600 & 0x1FF},
        {-1.0f, 1, 0x1FF},
        {-2.5f, 3, static_cast<std::int16_t>(static_cast<std::uint32_t>(-6) & 0x1FF)},
        {1e20f, 7, 0}, // beyond the integer: no scroll
        {NAN, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakiScroll(c.speed, c.frames), c.scroll) << c.speed << " x " << c.frames;
}

TEST(Stage04Gate, LandSizeClassBoundaries) {
    struct Case {
        float r;
        std::uint32_t cls;
    };
    // A bound belongs to the smaller size: over 20 gives 0, over 10 gives 0x20000000, over 3 gives
    // 0x40000000, and the rest 0x60000000. The class value thus grows as the radius shrinks.
    const Case cases[] = {
        {20.01f, 0u},         {20.0f, 0x20000000u}, {10.01f, 0x20000000u}, {10.0f, 0x40000000u},
        {3.01f, 0x40000000u}, {3.0f, 0x60000000u},  {0.0f, 0x60000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stage04LandSizeClass(c.r), c.cls) << c.r;
}

class Stage04GateTest : public objecttest::ObjectLandTest {
  protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        saved_ = Stage04Models;
        model_ = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
        node_ = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject)));
        ASSERT_TRUE(model_ && node_);
        // The centre lies off the model's origin on purpose; with a centre at zero the gate's turn
        // would make no difference to the distance.
        model_->centre[0] = 10.0f;
        model_->radius = 15.0f;
        node_->model = model_;
        node_->evalFlags = 0x17;
        // The set is emptied first, so the gate's land is the only model that the tests offer.
        Stage04Models = {};
        Stage04Models.gateLand = node_;
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
    }
    void TearDown() override {
        // The base teardown runs first, while the node and the model still exist for the gate that
        // may be using them. Only after the model set is restored are the two blocks freed.
        ObjectLandTest::TearDown();
        Stage04Models = saved_;
        platform::LowFree(node_);
        platform::LowFree(model_);
    }
    Stage04ModelSet saved_{};
    qzBasicModel* model_ = nullptr;
    qzObject* node_ = nullptr;
    Task* player_ = nullptr;
};

TEST_F(Stage04GateTest, RegisteredAsLandAndNearFromItsTurnedCentre) {
    // The gate at (100, 0, 0) turned half round: its model centre (10, 0, 0)
    // lies at (90, 0, 0); near within 15 + 5.
    struct Case {
        float x;
        bool near;
    };
    // Near means less than 20 from x = 90: 70.5 and 109.5 are 19.5 away, 69 and 111 are 21 away.
    // If the turn were ignored the centre would lie at 110, and both 70.5 and 111 would give the
    // wrong answer.
    const Case cases[] = {{70.5f, true}, {69.0f, false}, {109.5f, true}, {111.0f, false}};
    Task* gate = Place(ObjectSlGate, {100.0f, 0.0f, 0.0f}, {}, {0, 0x8000, 0}, kTaskEntity | kTaskWork3);
    ASSERT_NE(gate, nullptr);
    player_->entity->pos = {90.0f, 0.0f, 0.0f};
    Frame();
    ASSERT_EQ(DynamicLandCount, 1);
    // The model's radius of 15 is over 10 but not over 20, which adds the class 0x20000000 to the
    // gate's own flags.
    EXPECT_EQ(DynamicLandTable[0].flags, kSlGateLandFlags | 0x20000000u);
    const qzObject* land = DynamicLandTable[0].object;
    // The node was given 0x17; the registered land has the lowest three bits cleared and carries
    // the gate's position and angle.
    EXPECT_EQ(land->evalFlags, 0x10u);
    EXPECT_FLOAT_EQ(land->pos[0], 100.0f);
    EXPECT_EQ(land->ang[1], 0x8000);
    for (const Case& c : cases) {
        player_->entity->pos = {c.x, 0.0f, 0.0f};
        // Run directly, so the gate is the only task that acts on the position just set. Bit 0x100
        // has to follow the distance both ways, since near and far cases alternate.
        SlGateExec(gate);
        EXPECT_EQ((gate->entity->flags & 0x100) != 0, c.near) << c.x;
    }
    TaskDelete(gate);
    // Deleting the gate must also take its land out of the table, or an entry would remain for an
    // object that is gone.
    EXPECT_EQ(DynamicLandCount, 0);
}

} // namespace stg04_test
