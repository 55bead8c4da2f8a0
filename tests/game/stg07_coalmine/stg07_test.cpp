// The flooded mine's module: the object lists of stages 07 and 49, the view
// under or above the water and what each stage makes of it, the debris cloud,
// and a load and release that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/effect/ef_fog.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/flooded_mine_rows.h"
#include "src/stage_kit/mine/flooded_mine_view.h"
#include "src/stage_kit/mine/mizugomi.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stage_services.h"
#include "src/stg07_coalmine/stg07.h"
#include "src/stg49_FloodedMine2P/stg49.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg07_test {

// Checks the mine's two object lists row by row, then the under-water decision and the fog, debris
// and ambience that hang on it, and last that each stage's load is undone by its release. The
// position of a name here is its row number, which the tables below use as their key. The view and
// debris tests drive the display and exec functions by hand after moving the camera or the player.
// Their fixtures save the global views, fog and frame counter they replace and put them back in
// TearDown.
const char* const kNames[kStage07ObjectRows] = {
    "RING", "SPRA", "SPRB", "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "IRONBALL2", "BIGJUMP",
    "ROCKET", "MODMOD", "ITEMBOXBALLOON", "GOALRING", "EMERALD", "BUNCHIN", "RING_LINEAR", "RING_CIRCLE",
    "3SPRING", "DYNAMITE", "UDREEL", "VOBIPIPE", "ORI", "CONTWOOD", "CONTIRON", "LEVUPDAI", "ROCKETMISSSILE",
    "SKULL", "SCHBOX", "HINTBOX", "GWKDAI", "SSS", "E EMI", "E GHOST", "E KUMI", "KSKULL", "PIC", "DRMCN",
    "FIRZIZ", "BUBBLE", "BUBBLES", "UKIASIBA", "MIMOCL", "MINIMAL", "WSMMLS", "KDASIBA", "KDWARPHOLE", "KDDOOR",
    "KDITEMBOX", "MSGER", "MIKILN", "CONTVOBI", "MITOOL", "MIBAR", "MILIFT", "MIRING", "MILUMP", "MIFENCE",
    "KDDRNGL", "KDDRNGC", "KDSPRING", "KDSPRINGB", "MIINFO", "MIFRAME", "MIWOOD", "MIRAIL", "MILATTI", "MIZUKUSA",
    "MITRUCK", "MITRUCKP", "MIKUSA", "MIWOODY", "EFFOBJ0", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE",
    "SGSPRING", "SGSPRINGB", "SGSPRING", "SGSPRINGB", "SGRING", "SGITEMBOX", "SGSCHBOX", "EMERALD_F",
    "PLOK THE CAT", "LINKLINK", "E PATH", "E GOLD", "CMDOOR", "SIGN", "NOCOLSKULL", "searchbox", "minimal",
    "vobipipe", "contwood", "contiron", "contvobi", "itemboxair", "drmcun", "firziz", "milump", "mifence",
    "miwood", "mirail", "mizukusa", "mitruck", "mitruckp", "mikusa", "miwoody",
};

// One expected row, with index counting into kNames. The range is squared: 40000 is 200 units,
// 62500 is 250, 640000 is 800 and 810000 is 900.
struct OwnRow {
    int index;
    std::uint8_t work;
    std::int16_t flags;
    float range;
};
// The stage's own rows and the rows whose flags and ranges the list fixes.
const OwnRow kOwnRows[] = {
    {36, 3, 0x0, 0.0f},        {37, 2, 0x0, 0.0f},        {38, 2, 0x0, 0.0f},       {41, 6, 0x1, 640000.0f},
    {42, 6, 0x1, 1000000.0f},  {50, 6, 0x1, 810000.0f},   {52, 6, 0x1, 1000000.0f}, {53, 6, 0x0, 0.0f},
    {54, 6, 0x0, 0.0f},        {55, 2, 0x1, 1000000.0f},  {56, 6, 0x1, 640000.0f},  {57, 2, 0x1, 810000.0f},
    {62, 6, 0x1, 1000000.0f},  {63, 6, 0x1, 1000000.0f},  {64, 6, 0x1, 640000.0f},  {65, 2, 0x0, 0.0f},
    {66, 2, 0x1, 810000.0f},   {67, 2, 0x0, 0.0f},        {68, 6, 0x1, 810000.0f},  {69, 2, 0x1, 810000.0f},
    {70, 2, 0x0, 0.0f},        {71, 6, 0x1, 640000.0f},   {90, 2, 0x1, 640000.0f},  {91, 2, 0x1, 640000.0f},
    {92, 2, 0x0, 0.0f},        {100, 2, 0x1, 40000.0f},   {101, 2, 0x1, 40000.0f},  {102, 6, 0x1, 40000.0f},
    {103, 2, 0x1, 40000.0f},   {104, 6, 0x1, 40000.0f},   {105, 2, 0x1, 40000.0f},  {106, 2, 0x1, 40000.0f},
    {107, 6, 0x1, 40000.0f},   {108, 2, 0x1, 40000.0f},   {109, 2, 0x1, 40000.0f},  {110, 6, 0x1, 40000.0f},
    // Enemies, the cameo and the emeralds.
    {32, 2, 0x5, 62500.0f},    {33, 2, 0x5, 62500.0f},    {34, 2, 0x5, 62500.0f},   {88, 2, 0x5, 1000000.0f},
    {89, 2, 0x5, 62500.0f},    {86, 2, 0x4, 1000000.0f},  {14, 2, 0x84, 0.0f},      {85, 2, 0x85, 1000000.0f},
    // The lower-case common rows.
    {93, 2, 0x1, 40000.0f},    {94, 2, 0x1, 40000.0f},    {95, 2, 0x1, 40000.0f},   {96, 2, 0x1, 62500.0f},
    {97, 2, 0x1, 62500.0f},    {98, 2, 0x1, 62500.0f},    {99, 2, 0x31, 40000.0f},
};

// Each lower-case row and the upper-case row whose entry it shares.
const int kTwins[][2] = {{100, 37}, {101, 38}, {102, 56}, {103, 57}, {104, 64}, {105, 65}, {106, 67},
                         {107, 68}, {108, 69}, {109, 70}, {110, 71}, {93, 28},  {94, 43},  {95, 21},
                         {96, 23},  {97, 24},  {98, 51},  {99, 7},   {85, 14},  {80, 78},  {81, 79}};

// UKIASIBA, MILUMP, MIWOOD, MIWOODY, CMDOOR and SIGN, the six rows that kOwnRows gives a range of
// 640000.
const int kDefault49[] = {41, 56, 64, 71, 90, 91};

TEST(Stage07ObjectList, RowsNamesFlagsAndRangesAreTheStages) {
    // The loop below runs to kStage07ObjectRows, so a list of another length stops the test before
    // rows are read.
    ASSERT_EQ(Stage07ObjectList.count, 111u);
    for (int i = 0; i < kStage07ObjectRows; ++i) {
        const ObjectListEntry& row = Stage07ObjectList.rows[i];
        EXPECT_STREQ(row.name, kNames[i]) << "row " << i;
        EXPECT_EQ(row.level, 2) << kNames[i];
        EXPECT_NE(row.exec, nullptr) << kNames[i];
    }
    // Work flags, flags and ranges are compared for the rows in kOwnRows alone; the other rows get
    // the name, level and entry checks above.
    for (const OwnRow& r : kOwnRows) {
        const ObjectListEntry& row = Stage07ObjectList.rows[r.index];
        EXPECT_EQ(row.workFlags, r.work) << kNames[r.index];
        EXPECT_EQ(row.flags, r.flags) << kNames[r.index];
        EXPECT_EQ(row.rangeSq, r.range) << kNames[r.index];
    }
    // Pairs go by row number, since names need not match: drmcun (100) goes with DRMCN (37). The
    // last three pairs are upper-case rows, EMERALD_F with EMERALD and the repeated SGSPRING and
    // SGSPRINGB.
    for (const auto& twin : kTwins)
        EXPECT_EQ(Stage07ObjectList.rows[twin[0]].exec, Stage07ObjectList.rows[twin[1]].exec) << kNames[twin[0]];
    // The placed land models and the water lift share the engine.
    EXPECT_EQ(Stage07ObjectList.rows[54].exec, ObjectMiLift);
    EXPECT_EQ(Stage07ObjectList.rows[68].exec, ObjectMiTruck);
    EXPECT_EQ(Stage07ObjectList.rows[41].exec, ObjectUkiasiba);
    // This row is looked up by name, and the name check above is what makes sure that there is one
    // to find.
    for (std::uint32_t i = 0; i < Stage07ObjectList.count; ++i) {
        if (std::string(Stage07ObjectList.rows[i].name) == "E GHOST") {
            EXPECT_EQ(Stage07ObjectList.rows[i].exec, EnemyGhost);
        }
    }
}

TEST(Stage49ObjectList, SixRowsTakeTheDefaultRangeAndTheRestAreStage07s) {
    ASSERT_EQ(Stage49ObjectList.count, 111u);
    for (int i = 0; i < kStage07ObjectRows; ++i) {
        const ObjectListEntry& a = Stage07ObjectList.rows[i];
        const ObjectListEntry& b = Stage49ObjectList.rows[i];
        bool changed = false;
        for (const int d : kDefault49) changed = changed || d == i;
        EXPECT_STREQ(a.name, b.name) << i;
        EXPECT_EQ(a.exec, b.exec) << a.name;
        EXPECT_EQ(a.workFlags, b.workFlags) << a.name;
        // In stage 49 the six rows lose both values, flags and range going to 0. The remaining
        // rows must equal stage 07's, so a change to a stage 07 row has to be carried over to
        // stage 49's list.
        EXPECT_EQ(b.flags, changed ? 0 : a.flags) << a.name;
        EXPECT_EQ(b.rangeSq, changed ? 0.0f : a.rangeSq) << a.name;
        if (changed) {
            // Stage 07's flags were 0x1 and nothing more, so going to 0 drops that single bit and
            // no other behaviour.
            EXPECT_EQ(a.flags, 0x1) << a.name;
        }
    }
}

// One water piece of level 0 at y 120 over x -50..50, z -30..30 (row 1),
// a camera, player 1 and both fog records.
class WaterViewTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The arena has to be up before the two LowCalloc calls below.
        ASSERT_TRUE(platform::LowArenaInit());
        vertices_ = static_cast<qzVector*>(platform::LowCalloc(2, sizeof(qzVector)));
        // Two opposite corners are enough to give the piece its extent in x and z. Their y is 0,
        // so the surface height of 120 does not come from the model.
        vertices_[0] = {-50.0f, 0.0f, -30.0f};
        vertices_[1] = {50.0f, 0.0f, 30.0f};
        model_ = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
        model_->vertices = vertices_;
        model_->words[1] = 2;
        WaterPieceTable[1].node->model = model_;
        WaterLevel = 0;
        std::memcpy(savedViews_, CameraViews, sizeof savedViews_);
        savedIndex_ = CameraViewIndex;
        savedFog_ = FogControl;
        savedSuppressed_ = FogSuppressed;
        savedQzFog_ = qzFog;
        savedFogOn_ = FogOnFlag;
        // The global view points into this fixture, so TearDown has to replace it before the
        // object goes away.
        CameraViews[0] = &view_;
        CameraViewIndex = 0;
        player_ = AddPlayer(0, 0, {0.0f, 120.0f, 0.0f});
    }
    void TearDown() override {
        // The piece lets go of the model before the memory is freed, so the global table never
        // points at a freed block.
        WaterPieceTable[1].node->model = nullptr;
        platform::LowFree(vertices_);
        platform::LowFree(model_);
        std::memcpy(CameraViews, savedViews_, sizeof savedViews_);
        CameraViewIndex = savedIndex_;
        FogControl = savedFog_;
        FogSuppressed = savedSuppressed_;
        qzFog = savedQzFog_;
        FogOnFlag = savedFogOn_;
        ObjectTest::TearDown();
    }
    CameraView view_{};
    CameraView* savedViews_[kCameraMax] = {};
    int savedIndex_ = 0;
    FogControlRecord savedFog_{};
    int savedSuppressed_ = 0;
    qzFogRecord savedQzFog_{};
    std::uint8_t savedFogOn_ = 0;
    qzVector* vertices_ = nullptr;
    qzBasicModel* model_ = nullptr;
    Task* player_ = nullptr;
};

// Over a piece the height alone decides, and strictly: 119.9 is under, 120 is not. The first three
// cases set the player's water bit against the expected answer to show that it is ignored there.
// Over no piece that bit decides. The edge at x = 50 lies outside the piece: the camera there is
// at y 0, far below the surface, yet with a dry player the answer is above.
TEST_F(WaterViewTest, TheCameraBelowThePieceIsUnderAndAtItsHeightAbove) {
    struct Case {
        const char* what;
        qzVector camera;
        bool waterBit; // player 1's land attribute
        bool under;
    };
    const Case cases[] = {
        {"below the surface", {0.0f, 119.9f, 0.0f}, false, true},
        {"at the surface", {0.0f, 120.0f, 0.0f}, true, false},
        {"above the surface", {0.0f, 121.0f, 0.0f}, true, false},
        {"over no piece, player dry", {200.0f, 0.0f, 0.0f}, false, false},
        {"over no piece, player in water", {200.0f, 0.0f, 0.0f}, true, true},
        {"on the piece's edge: no piece", {50.0f, 0.0f, 0.0f}, false, false},
    };
    for (const Case& c : cases) {
        view_.position = c.camera;
        PlayerWorks[0]->surfaceFlags = c.waterBit ? 0x2 : 0;
        EXPECT_EQ(Stage07ViewUnderWater(), c.under) << c.what;
    }
    PlayerWorks[0]->surfaceFlags = 0;
}

TEST_F(WaterViewTest, EachStageShowsTheDebrisAndItsFogOnlyUnderWater) {
    Task* bg = Stage07BgStart();
    ASSERT_NE(bg, nullptr);
    Task* fog = Stage49FogStart();
    ASSERT_NE(fog, nullptr);
    // Going under, above and under again covers the change in both directions on the same tasks.
    for (const bool under : {true, false, true}) {
        view_.position = {0.0f, under ? 100.0f : 130.0f, 0.0f};
        Stage07BgDisplay(bg);
        EXPECT_EQ(bg->entity->command, under ? 1 : 0);
        ASSERT_NE(FogControl.current, nullptr);
        // The display puts the record straight into current; with no target and busy at 0, no
        // change-over is left running.
        EXPECT_EQ(FogControl.target, nullptr);
        EXPECT_EQ(FogControl.busy, 0);
        const FogRecord* chosen = FogControl.current;
        // Runs after stage 07's display on the same camera, so the FogSuppressed read below is the
        // value that stage 49 leaves.
        Stage49WaterView(fog);
        EXPECT_EQ(fog->entity->command, under ? 1 : 0);
        // Stage 49 has no fog at all above water.
        EXPECT_EQ(FogSuppressed, under ? 0 : 1) << under;
        // Moves the camera to the other side of 120 and displays again, which must select a
        // different fog record than the one kept in chosen.
        view_.position.y = under ? 130.0f : 100.0f;
        Stage07BgDisplay(bg);
        EXPECT_NE(FogControl.current, chosen) << "the other record on the other side";
    }
    // Stage 49's background only reads its own byte: always above water.
    Task* bg49 = Stage49BgStart();
    ASSERT_NE(bg49, nullptr);
    EXPECT_EQ(bg49->exec, Stage07BgExec);
    EXPECT_EQ(bg49->entity->command, 0);
    TaskDelete(bg);
    TaskDelete(fog);
    TaskDelete(bg49);
}

// The stage bank's sounds 0 to 15 playable.
SeBankEntry g_stageEntries[16];
const SeBankTable g_stageBank = {16, {0, 0, 0}, g_stageEntries};

TEST_F(WaterViewTest, TheAmbienceSoundsOnlyAboveWaterAndOnEveryThirdFrame) {
    SeStateRecord* savedSe = SeState;
    // A fresh zeroed sound state keeps the test apart from banks and voices set up elsewhere; only
    // table 5 is then filled.
    auto* se = new SeStateRecord{};
    SeState = se;
    SeVoicesReset();
    SeState->tables[5] = &g_stageBank;
    const std::uint32_t savedFrame = StageFrameCounter;
    Task* bg = Stage07BgStart();
    ASSERT_NE(bg, nullptr);
    for (const std::uint8_t under : {std::uint8_t{0}, std::uint8_t{1}}) {
        // The byte that Stage07BgDisplay would write is set by hand, so the exec is tested without
        // a camera or water piece deciding it.
        bg->entity->command = under;
        int played = 0, offBeat = 0;
        for (std::uint32_t frame = 0; frame < 300; ++frame) {
            StageFrameCounter = frame;
            // Voices are cleared before each frame, so one found afterwards was started by this
            // very call and not by an earlier beat.
            SeVoicesReset();
            Stage07BgExec(bg);
            const bool sounded = SeFindVoice(nullptr, 6) >= 0;
            played += sounded;
            // Beats are the frames divisible by 3, so 300 frames hold 100 of them; a sound on
            // another frame is counted here and must never occur.
            offBeat += sounded && frame % 3 != 0;
        }
        EXPECT_EQ(offBeat, 0) << "under " << int(under);
        if (under) {
            EXPECT_EQ(played, 0);
        } else {
            // About three in ten of the hundred beats.
            EXPECT_GT(played, 10);
            EXPECT_LT(played, 60);
        }
    }
    TaskDelete(bg);
    StageFrameCounter = savedFrame;
    // The saved state goes back before the record is deleted, so the global never points at freed
    // memory.
    SeState = savedSe;
    delete se;
}

// The frame number is multiplied by 368, 176 and 21 to give three angles of 65536 to a turn, hence
// the pi / 32768. At frame 0 all three sines are 0. At 178 the parts are about -0.0002, 0.0110 and
// 0.1052, together about 0.116. The weights add up to 0.44, which bounds the drift.
TEST(MineDebris, TheDriftSumsThreeSines) {
    EXPECT_EQ(DebrisDrift(0), 0.0f);
    // n = 178: 178 x 368 = 65504 (just short of a turn), 178 x 176 = 31328, 178 x 21 = 3738.
    const float pi = 3.14159265f;
    const float expected = std::sin(65504 * pi / 32768) * 0.06f + std::sin(31328 * pi / 32768) * 0.08f +
                           std::sin(3738 * pi / 32768) * 0.3f;
    EXPECT_NEAR(DebrisDrift(178), expected, 1e-3f);
}

// Holds the frame counter at 0, where DebrisDrift gives 0, so particles move only when the centre
// moves or when they are put back into the ball.
class MineDebrisTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memcpy(savedViews_, CameraViews, sizeof savedViews_);
        savedFrame_ = StageFrameCounter;
        StageFrameCounter = 0; // no drift
        player_ = AddPlayer(0, 0, {10.0f, 20.0f, 30.0f});
    }
    void TearDown() override {
        std::memcpy(CameraViews, savedViews_, sizeof savedViews_);
        StageFrameCounter = savedFrame_;
        ObjectTest::TearDown();
    }
    CameraView* savedViews_[kCameraMax] = {};
    std::uint32_t savedFrame_ = 0;
    Task* player_ = nullptr;
};

TEST_F(MineDebrisTest, TheCentreIsTheMidpointOfPlayerOneAndCameraZero) {
    // Without a camera the midpoint falls back to the player's own position.
    CameraViews[0] = nullptr;
    qzVector c{};
    CameraPlayerMidpoint(&c);
    EXPECT_EQ(c.x, 10.0f);
    EXPECT_EQ(c.y, 20.0f);
    EXPECT_EQ(c.z, 30.0f);
    CameraView view{};
    // Halfway from (10, 20, 30) to (30, 40, -50) is (20, 30, -10).
    view.position = {30.0f, 40.0f, -50.0f};
    CameraViews[0] = &view;
    CameraPlayerMidpoint(&c);
    EXPECT_EQ(c.x, 20.0f);
    EXPECT_EQ(c.y, 30.0f);
    EXPECT_EQ(c.z, -10.0f);
}

TEST_F(MineDebrisTest, ParticlesBeyondTheBallComeBackAndHiddenOnesTravelWithIt) {
    // With no camera the centre is the player alone, so moving the player by 5 moves it by the
    // full 5 and not by half.
    CameraViews[0] = nullptr;
    Task* slot = nullptr;
    Task* cloud = MizugomiStart(&slot);
    ASSERT_NE(cloud, nullptr);
    // The start writes the task into the caller's slot and its deletion clears the slot again, so
    // the variable must outlive the cloud.
    EXPECT_EQ(slot, cloud);
    auto* record = static_cast<DebrisCloud*>(cloud->work2);
    ASSERT_EQ(record->count, kDebrisParticles);
    // A particle exactly at 100 stays; one just beyond goes back into the ball.
    record->particles[0] = {0.0f, 100.0f, 0.0f};
    // Positions are offsets from the centre, and the ball's radius is 100. 100.01 squared is
    // 10002.0001, just over the 10000 that the check below allows.
    record->particles[1] = {0.0f, 100.01f, 0.0f};
    MizugomiExec(cloud);
    EXPECT_EQ(record->particles[0].y, 100.0f);
    const qzVector& back = record->particles[1];
    EXPECT_LE(back.x * back.x + back.y * back.y + back.z * back.z, 10000.0f);
    // Visible, a particle stays put in the world as the centre moves by 5.
    record->particles[2] = {1.0f, 2.0f, 3.0f};
    player_->entity->pos.x += 5.0f;
    MizugomiExec(cloud);
    // The offset takes up the centre's move the other way round: 1 - 5 = -4, which leaves the
    // world position unchanged.
    EXPECT_FLOAT_EQ(record->particles[2].x, -4.0f);
    // Hidden, it keeps its offset and travels with the centre.
    cloud->entity->action = 1;
    player_->entity->pos.x += 5.0f;
    MizugomiExec(cloud);
    EXPECT_FLOAT_EQ(record->particles[2].x, -4.0f);
    // The centre follows even while the cloud is hidden: 10 + 5 + 5 = 20.
    EXPECT_FLOAT_EQ(cloud->entity->pos.x, 20.0f);
    TaskDelete(cloud);
    EXPECT_EQ(slot, nullptr);
}

// --- Load and release ---

int g_live = 0;
// Forwards to GameAllocatorTable by name, because GameAllocator points at the counting table
// during the test and would lead straight back here. A failed allocation is not counted.
void* CountingAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_live;
    return p;
}
// A null block changes nothing, so g_live stays the number of blocks handed out by CountingAlloc
// and not yet returned.
void CountingFree(void* block, const char* file, int line) {
    if (block) --g_live;
    GameAllocatorTable.free(block, file, line);
}
// This and the realloc forwarder pass the call on without touching g_live themselves.
void* ForwardCalloc(std::size_t count, std::size_t size) { return GameAllocatorTable.calloc(count, size); }
void* ForwardRealloc(void* block, std::size_t size) { return GameAllocatorTable.realloc(block, size); }
const AllocatorTable kCounting = {CountingAlloc, CountingFree, ForwardCalloc, ForwardRealloc};

// Siblings form a ring, so the walk ends on coming back to head and not on a null. Children are
// counted by recursion, which stops at a task without any because a null head returns 0.
int CountTasks(const Task* head, const char* name) {
    int n = 0;
    if (!head) return 0;
    const Task* t = head;
    do {
        if (t->name && std::strcmp(t->name, name) == 0) ++n;
        n += CountTasks(t->firstChild, name);
        t = t->next;
    } while (t != head);
    return n;
}
// Adds up all task levels, so a test needn't know on which level a task was created.
int Tasks(const char* name) {
    int n = 0;
    for (Task* head : TaskLevelHeads) n += CountTasks(head, name);
    return n;
}

// Returns the first match among the top tasks of each level and does not go down into children,
// unlike CountTasks. The release test calls it again after each deletion, starting from the heads,
// so it never steps on from a deleted task.
Task* Find(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

// Runs the loads with a services table in which only taskDelete is set. The player must be there
// because the debris cloud takes its centre from player 1.
class MineLoadTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedServices_ = StageServicesCurrent;
        savedAllocator_ = GameAllocator;
        only_.taskDelete = TaskDelete;
        StageServicesCurrent = &only_;
        AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        // Services and allocator go back before the base TearDown, so its clean-up runs through
        // the normal ones.
        StageServicesCurrent = savedServices_;
        GameAllocator = savedAllocator_;
        ObjectTest::TearDown();
    }
    StageServices only_{}; // the task deletion alone
    const StageServices* savedServices_ = nullptr;
    const AllocatorTable* savedAllocator_ = nullptr;
};

TEST_F(MineLoadTest, EachLoadMakesItsTasksOnceAndItsReleaseTakesThemBack) {
    struct Case {
        int stage;
        void (*load)();
        void (*free)();
        int fogTasks;
    };
    // The stages differ here in one task: stage 49 runs a separate FogExec, while stage 07 has
    // none.
    const Case cases[] = {{7, Stage07Load, Stage07Free, 0}, {49, Stage49Load, Stage49Free, 1}};
    for (const Case& c : cases) {
        // The counting starts after SetUp has made the player, so the player's blocks are not in
        // the balance.
        GameAllocator = &kCounting;
        g_live = 0;
        c.load();
        EXPECT_EQ(Tasks("SuimenManager"), 1) << c.stage;
        EXPECT_EQ(Tasks("MizugomiExec"), 1) << c.stage;
        EXPECT_EQ(Tasks("BgExec"), 1) << c.stage;
        EXPECT_EQ(Tasks("FogExec"), c.fogTasks) << c.stage;
        EXPECT_NE(SuimenManagerTask, nullptr) << c.stage;
        c.free();
        EXPECT_EQ(Tasks("SuimenManager"), 0) << c.stage;
        EXPECT_EQ(Tasks("MizugomiExec"), 0) << c.stage;
        EXPECT_EQ(SuimenManagerTask, nullptr) << c.stage;
        // The height hook has to go with its manager, or later code could call into water that has
        // been released.
        EXPECT_EQ(WaterHeightHook, nullptr) << c.stage;
        // The backgrounds end with the task lists.
        for (const char* name : {"BgExec", "FogExec"})
            while (Task* t = Find(name)) TaskDelete(t);
        // Counted only after the loop above has deleted the backgrounds, since the release itself
        // leaves those tasks, and the blocks they hold, in place.
        EXPECT_EQ(g_live, 0) << c.stage << ": blocks left";
        GameAllocator = savedAllocator_;
    }
}

} // namespace stg07_test
