// The ghost's parts that write into model data: the tail wave on a six-vertex
// fixture (which vertices wave, their phases and amplitudes, hand-worked
// positions), and that the tails, the eyes and the glow write into the boss's
// own copy of its tree while the data library's tree stays as it was; the
// copy goes back and is released with the boss. A fire bowl at its own target
// and a bowl whose boss is gone; a fire pillar's height over its life.
#include "src/BossZarArud/bogy_eye.h"
#include "src/BossZarArud/bogy_fire.h"
#include "src/BossZarArud/bogy_model.h"
#include "src/BossZarArud/bogy_tail.h"
#include "src/BossZarArud/zararud.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "bogy_parts_test";

// The six vertices of the tail fixture (model space; the node is at the origin).
const qzVector kTailVertices[6] = {
    {0.0f, 30.0f, 0.0f},   // below the start height: still
    {0.0f, 40.0f, 0.0f},   // at 40 with z 0: 40 is not above 0 / 3 + 40, still
    {0.0f, 41.0f, 0.0f},   // h 1: phase 0x2000, amplitude 1
    {0.0f, 48.0f, 3.0f},   // h 8: phase 0, amplitude 8
    {45.0f, 70.0f, 0.0f},  // h 30: phase 0xC000, amplitude 30 (50 used: x >= 40)
    {50.0f, 130.0f, 50.0f}, // z exactly 50 waves; h 90: amplitude 80 (0 used)
};

// The data library's side of the fixture, in the low arena as library data is.
struct LibraryTree {
    qzObject* body;
    qzObject* eye0;
    qzObject* eye1;
    qzObject* glow;
    qzObject* tail0;
    qzChunkModel* tailModel;
    qzChunkModel* glowModel;
    std::uint32_t* tailList;
    std::uint16_t* glowList;
    std::vector<std::uint32_t> tailWords;
    std::vector<std::uint16_t> glowWords;
};

template <typename T> T* Low(std::size_t n = 1) { return static_cast<T*>(MemCallocTagged(n, sizeof(T), kFile, __LINE__)); }

LibraryTree* g_library = nullptr;

void* Symbol(const char* name) {
    const std::string n = name;
    if (!g_library) return nullptr;
    if (n == "object_bossbogy_body") return g_library->body;
    if (n == "object_bossbogy_eye0") return g_library->eye0;
    if (n == "object_bossbogy_eye1") return g_library->eye1;
    if (n == "object_bossbogy_glow") return g_library->glow;
    if (n == "object_bossbogy_tail0") return g_library->tail0;
    return nullptr;
}

class BogyPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        BuildLibrary();
        services_ = *StageServicesCurrent;
        services_.symbol = Symbol;
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
        savedPlayer_ = PlayerEntities[0];
        player_ = {};
        player_.pos = {200.0f, -40.0f, 150.0f};
        PlayerEntities[0] = &player_;
        ClockStopped = 0;
        StageFrozen = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        StageServicesCurrent = saved_;
        PlayerEntities[0] = savedPlayer_;
        g_library = nullptr;
    }

    void BuildLibrary() {
        lib_ = {};
        lib_.tailList = Low<std::uint32_t>(2 + 6 * 6 + 1);
        lib_.tailList[0] = 41u | (1u + 6u * 6u) << 16;
        lib_.tailList[1] = 6u << 16;
        for (int i = 0; i < 6; ++i) {
            float words[6] = {kTailVertices[i].x, kTailVertices[i].y, kTailVertices[i].z, 1.0f, 0.0f, 0.0f};
            std::memcpy(&lib_.tailList[2 + i * 6], words, sizeof words);
        }
        lib_.tailList[2 + 36] = 255u;
        lib_.glowList = Low<std::uint16_t>(5);
        const std::uint16_t glow[5] = {17u, 2u, 0x1122u, 0xFF40u, 255u};
        std::memcpy(lib_.glowList, glow, sizeof glow);
        lib_.tailModel = Low<qzChunkModel>();
        lib_.tailModel->vlist = lib_.tailList;
        lib_.glowModel = Low<qzChunkModel>();
        lib_.glowModel->plist = lib_.glowList;
        lib_.body = Low<qzObject>(5);
        for (int i = 0; i < 5; ++i) lib_.body[i].scl[0] = lib_.body[i].scl[1] = lib_.body[i].scl[2] = 1.0f;
        lib_.eye0 = &lib_.body[1];
        lib_.eye1 = &lib_.body[2];
        lib_.glow = &lib_.body[3];
        lib_.tail0 = &lib_.body[4];
        lib_.eye0->ang[0] = 0x100;
        lib_.glow->model = lib_.glowModel;
        lib_.tail0->model = lib_.tailModel;
        lib_.body->child = lib_.eye0;
        lib_.eye0->sibling = lib_.eye1;
        lib_.eye1->sibling = lib_.glow;
        lib_.glow->sibling = lib_.tail0;
        lib_.tailWords.assign(lib_.tailList, lib_.tailList + 39);
        lib_.glowWords.assign(lib_.glowList, lib_.glowList + 5);
        g_library = &lib_;
    }

    Task* MakeBoss() {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossBogyExec");
        BossWork* b = t ? BossWorkCreate(t, 0) : nullptr;
        BogyWork* w = b ? BossWorkAllocExtra<BogyWork>(b) : nullptr;
        if (!w) return nullptr;
        t->destructor = BossBogyDestruct;
        t->entity->action = kBogyRise;
        BogyBossTask = t;
        return t;
    }

    void ExpectLibraryIntact() {
        EXPECT_EQ(lib_.tailModel->vlist.get(), lib_.tailList);
        EXPECT_EQ(std::vector<std::uint32_t>(lib_.tailList, lib_.tailList + 39), lib_.tailWords);
        EXPECT_EQ(lib_.glowModel->plist.get(), lib_.glowList);
        EXPECT_EQ(std::vector<std::uint16_t>(lib_.glowList, lib_.glowList + 5), lib_.glowWords);
        EXPECT_EQ(lib_.eye0->ang[0], 0x100);
        EXPECT_EQ(lib_.eye0->ang[2], 0);
        EXPECT_EQ(lib_.eye1->ang[0], 0);
    }

    LibraryTree lib_{};
    StageServices services_{};
    const StageServices* saved_ = nullptr;
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
};

TEST_F(BogyPartsTest, WhichTailVerticesWaveAndHow) {
    struct Row {
        int vertex;
        std::uint8_t waves;
        std::uint32_t phase;
        float amplitude;
    } rows[] = {{0, 0, 0, 0.0f}, {1, 0, 0, 0.0f}, {2, 1, 0x2000, 1.0f}, {3, 1, 0, 8.0f}, {4, 1, 0xC000, 30.0f}, {5, 1, 0x4000, 80.0f}};
    for (const Row& r : rows) {
        const BogyTailVertex v = BogyTailVertexAt(kTailVertices[r.vertex]);
        EXPECT_EQ(v.waves, r.waves) << r.vertex;
        if (!r.waves) continue;
        EXPECT_EQ(v.phase, r.phase) << r.vertex;
        EXPECT_FLOAT_EQ(v.amplitude, r.amplitude) << r.vertex;
    }
    // Hand-worked positions: z + sin(angle + phase) x amplitude used x 0.08.
    struct Wave {
        int vertex;
        std::int32_t angle;
        float z;
    } waves[] = {
        {3, 0x0000, 3.0f},  {3, 0x4000, 3.0f + 8.0f * 0.08f}, {3, 0xC000, 3.0f - 8.0f * 0.08f},
        {2, 0x2000, 0.08f}, {4, 0x4000, 0.0f},                {4, 0x8000, 50.0f * 0.08f},
        {5, 0x4000, 50.0f}, {0, 0x4000, 0.0f},
    };
    for (const Wave& w : waves) {
        const qzVector p = BogyTailWaved(BogyTailVertexAt(kTailVertices[w.vertex]), w.angle);
        EXPECT_NEAR(p.z, w.z, 1e-4f) << w.vertex << " at " << std::hex << w.angle;
        EXPECT_EQ(p.x, kTailVertices[w.vertex].x);
        EXPECT_EQ(p.y, kTailVertices[w.vertex].y);
    }
}

TEST_F(BogyPartsTest, TailWaveRewritesItsOwnListEveryFrame) {
    BogyModel* copy = BogyModelCopy(lib_.body);
    ASSERT_NE(copy, nullptr);
    qzChunkModel* own = BogyModelChunk(copy, lib_.tail0);
    ASSERT_NE(own, nullptr);
    BogyTailRecord* r = BogyTailBuild(copy->nodes, own);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->vertexCount, 6);
    EXPECT_EQ(r->count, 40);
    EXPECT_NE(own->vlist.get(), lib_.tailList);
    for (int frame = 0; frame < 5; ++frame) BogyTailWave(r);
    EXPECT_EQ(r->angle, 5 * kTailAngleStep);
    float z;
    std::memcpy(&z, &own->vlist.get()[2 + 3 * 6 + 2], sizeof z);
    EXPECT_NEAR(z, 3.0f + qzSinAng(4 * kTailAngleStep) * 8.0f * 0.08f, 1e-4f);
    std::memcpy(&z, &own->vlist.get()[2 + 0 * 6 + 2], sizeof z);
    EXPECT_EQ(z, 0.0f);
    BogyTailRecordFree(r);
    EXPECT_EQ(own->vlist.get(), lib_.tailList) << "the copy's record has its list back";
    BogyModelFree(copy);
    ExpectLibraryIntact();
}

TEST_F(BogyPartsTest, PartsWriteIntoTheBossCopyNeverIntoTheLibrary) {
    Task* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    BogyWork* w = BogyWorkOf(boss);
    BogyPartsCreate(boss, w);
    ASSERT_NE(w->model, nullptr);
    ASSERT_NE(w->tail[0], nullptr);
    ASSERT_NE(w->eye[0], nullptr);
    ASSERT_NE(w->eye[1], nullptr);
    ASSERT_NE(w->glow, nullptr);
    for (int frame = 0; frame < 40; ++frame) {
        BogyTailExec(w->tail[0]);
        BogyEyeExec(w->eye[0]);
        BogyEyeExec(w->eye[1]);
        BogyGlowExec(w->glow);
    }
    const qzObject* eye0 = BogyModelNode(w->model, lib_.eye0);
    ASSERT_NE(eye0, nullptr);
    EXPECT_NE(eye0->ang[0], 0x100) << "the eye did not turn its node";
    const qzChunkModel* glow = BogyModelChunk(w->model, lib_.glow);
    ASSERT_NE(glow, nullptr);
    EXPECT_NE(glow->plist.get(), lib_.glowList);
    EXPECT_NE(reinterpret_cast<const std::uint8_t*>(glow->plist.get())[6], 0x40) << "the glow did not write its byte";
    const qzChunkModel* tail = BogyModelChunk(w->model, lib_.tail0);
    EXPECT_NE(tail->vlist.get(), lib_.tailList);
    ExpectLibraryIntact();
    TaskDelete(boss);
    EXPECT_EQ(BogyBossTask, nullptr);
    EXPECT_EQ(BogyGlowTask, nullptr);
    ExpectLibraryIntact();
}

TEST_F(BogyPartsTest, FireBowlAtItsTargetAndWithItsBossGone) {
    Task* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    qzVector point = {300.0f, -10.0f, 0.0f};
    Task* bowl = BogyFireBowlCreate(boss, &point);
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(BogyFireBowlWorkOf(bowl)->boss, boss);
    BogyFireBowlExec(bowl);
    EXPECT_FLOAT_EQ(bowl->entity->pos.y, 20.0f);
    // Launched at a target it already stands on: the flight stays finite.
    BogyFireBowlLaunch(bowl);
    BogyFireBowlWorkOf(bowl)->target = bowl->entity->pos;
    BogyFireBowlExec(bowl);
    EXPECT_TRUE(std::isfinite(bowl->entity->pos.x));
    EXPECT_TRUE(std::isfinite(BogyFireBowlWorkOf(bowl)->velocity.x));
    EXPECT_LE(BogyFireBowlWorkOf(bowl)->blend, 1.0f);
    // A growing bowl whose boss is gone no longer follows the boss's point.
    Task* second = BogyFireBowlCreate(boss, &point);
    ASSERT_NE(second, nullptr);
    TaskDelete(boss);
    point = {0.0f, 999.0f, 0.0f};
    BogyFireBowlExec(second);
    EXPECT_FLOAT_EQ(second->entity->pos.y, 20.0f);
}

// A pillar climbs out of the floor as it grows (height size^2 x 8 - 30) and
// sinks back as it shrinks; outside a breath it starts no next pillar.
TEST_F(BogyPartsTest, FirePillarRisesWithItsSizeAndSinksBack) {
    Task* boss = MakeBoss();
    ASSERT_NE(boss, nullptr);
    const qzVector at = {100.0f, 0.0f, -100.0f};
    Task* pillar = BogyFireBreathBCreate(&at, 0);
    ASSERT_NE(pillar, nullptr);
    BogyPillarWork* w = static_cast<BogyPillarWork*>(pillar->work4);
    // Hand-worked sizes: from 0.2 by 0.25 up past the maximum 2.1 (the height
    // is taken before the size is held at the maximum), one frame held, then
    // down by 0.25 until below 0.4.
    w->maximum = 2.1f;
    w->growth = 0.25f;
    struct Row {
        int step;   // after the frame
        float size; // after the frame
        float y;    // after the frame
    };
    const Row rows[] = {
        {1, 0.2f, 0.0f},      // the first frame only starts the rise
        {1, 0.45f, -28.38f},  // 0.2025 x 8 - 30
        {1, 0.7f, -26.08f},   // 0.49 x 8 - 30
        {1, 0.95f, -22.78f}, {1, 1.2f, -18.48f}, {1, 1.45f, -13.18f}, {1, 1.7f, -6.88f},
        {1, 1.95f, 0.42f},    // out of the floor
        {2, 2.1f, 8.72f},     // 2.2: 4.84 x 8 - 30, then held at 2.1
        {2, 2.1f, 8.72f},     // held one frame
        {3, 2.1f, 8.72f},
        {3, 1.85f, -2.62f},   // sinking by the same rule: 3.4225 x 8 - 30
        {3, 1.6f, -9.52f},
        {3, 1.35f, -15.42f}, {3, 1.1f, -20.32f}, {3, 0.85f, -24.22f}, {3, 0.6f, -27.12f},
        {4, 0.35f, -29.02f},  // below 0.4: the last height the rule gives
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        BogyFireBreathBExec(pillar);
        EXPECT_EQ(w->step, rows[i].step) << "frame " << i;
        EXPECT_NEAR(w->size, rows[i].size, 1e-4f) << "frame " << i;
        EXPECT_NEAR(pillar->entity->pos.y, rows[i].y, 1e-3f) << "frame " << i;
    }
    int pillars = 0;
    for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
        pillars += t->exec == BogyFireBreathBExec ? 1 : 0;
    EXPECT_EQ(pillars, 1) << "a pillar outside a breath started the next one";
    // Shrinking on, it stays at the height it sank to.
    const float sunk = pillar->entity->pos.y;
    BogyFireBreathBExec(pillar);
    EXPECT_FLOAT_EQ(pillar->entity->pos.y, sunk);
}

} // namespace
