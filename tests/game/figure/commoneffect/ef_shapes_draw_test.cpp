// The effects' shapes kept with the program, on the recording device: the
// muzzle flashes draw the shape of their variant (0 and 2 the first, 4 the
// second, 1 and 3 the third), added to the picture; a foot trail draws the
// ring once, on its first drawn frame, outside stages 3 and 4; the hit stars
// draw their star by variant; the barrier's bubbles draw the shell and the
// thunder barrier's sparks the bolt before their strip. Beside them: the
// speed-up glow's puff on a split screen, and the allocation lines the
// effect works are tagged with.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class FlashDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedStage_ = StageNumber;
        savedEntity_ = PlayerEntities[0];
        savedWork_ = PlayerWorks[0];
        savedTask_ = PlayerTasks[0];
    }
    void TearDown() override {
        StageNumber = savedStage_;
        PlayerEntities[0] = savedEntity_;
        PlayerWorks[0] = savedWork_;
        PlayerTasks[0] = savedTask_;
        DrawTest::TearDown();
    }
    static Task* Newest(TaskFunc exec) {
        Task* found = nullptr;
        for (Task* t = TaskLevelHeads[3]; t;) {
            if (t->exec == exec) found = t;
            t = t->next;
            if (t == TaskLevelHeads[3]) break;
        }
        return found;
    }
    // Triangles that reached the device since the last clear.
    std::uint32_t Triangles() const {
        std::uint32_t n = 0;
        for (const auto& d : Draws()) n += d.args[1];
        return n;
    }
    std::int16_t savedStage_ = 0;
    EntityData* savedEntity_ = nullptr;
    PlayerWork* savedWork_ = nullptr;
    Task* savedTask_ = nullptr;
};

TEST_F(FlashDraw, EachVariantDrawsItsShapeAdded) {
    const qzVector at = {1.0f, 2.0f, -30.0f};
    const qzVector ahead = {0.0f, 0.0f, -1.0f};
    CreateGunfire(&ahead, &at);
    Task* flash = Newest(GunfireExecute);
    ASSERT_NE(flash, nullptr);
    // What each of the three shapes alone puts on the device.
    std::uint32_t shape[3];
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(GunfireObjects[k], nullptr) << k;
        rec()->ClearCalls();
        if (qzMtxPush()) {
            qzMtxTranslateTopV(&at);
            qzObjectDraw(GunfireObjects[k]);
            qzMtxPop();
        }
        shape[k] = Triangles();
        EXPECT_GT(shape[k], 0u) << k;
    }
    EXPECT_NE(shape[0], shape[1]);
    EXPECT_NE(shape[0], shape[2]);
    EXPECT_NE(shape[1], shape[2]);
    struct Row {
        std::uint8_t variant;
        int shape;
    };
    for (const Row r : {Row{0, 0}, Row{2, 0}, Row{4, 1}, Row{1, 2}, Row{3, 2}}) {
        flash->entity->command = r.variant;
        rec()->ClearCalls();
        GunfireDisplay(flash);
        EXPECT_EQ(Triangles(), shape[r.shape]) << static_cast<int>(r.variant);
        // Source alpha, one.
        EXPECT_EQ(QXVRenderStateGet(kRenderStateSrcBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(4)));
        EXPECT_EQ(QXVRenderStateGet(kRenderStateDestBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(1)));
    }
}

TEST_F(FlashDraw, ATrailDrawsTheRingOnItsFirstFrameOutsideTheForestStages) {
    EntityData entity{};
    entity.pos = {0.0f, 0.0f, -40.0f};
    PlayerWork work{};
    work.nodePoints[2] = {1.0f, 0.0f, -40.0f};
    work.nodePoints[3] = {-1.0f, 0.0f, -40.0f};
    PlayerEntities[0] = &entity;
    PlayerWorks[0] = &work;
    struct Row {
        std::int16_t stage;
        std::int16_t age;
        bool ring;
    };
    for (const Row r : {Row{5, 1, true}, Row{52, 1, true}, Row{5, 2, false}, Row{3, 1, false}, Row{4, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "stage " << r.stage << " age " << r.age);
        StageNumber = r.stage;
        CreateWaveExecute(0);
        Task* trail = Newest(WaveExecute);
        ASSERT_NE(trail, nullptr);
        auto* w = static_cast<WaveWork*>(trail->work2);
        w->age = r.age;
        rec()->ClearCalls();
        WaveDisplay(trail);
        // The quad is one strip of two triangles; the ring comes after it.
        const std::size_t draws = Draws().size();
        if (r.ring) {
            EXPECT_GT(draws, 1u);
            EXPECT_GT(Triangles(), 2u);
        } else {
            EXPECT_EQ(draws, 1u);
            EXPECT_EQ(Triangles(), 2u);
        }
        TaskDeleteAll();
    }
}

TEST_F(FlashDraw, HitStarsDrawTheStarOfTheirVariant) {
    EntityData entity{};
    entity.pos = {0.0f, 0.0f, -40.0f};
    PlayerEntities[0] = &entity;
    CreateCrashStar(0);
    Task* star = Newest(CrashStar);
    ASSERT_NE(star, nullptr);
    std::uint32_t drawn[2];
    for (int variant = 0; variant < 2; ++variant) {
        star->entity->index = static_cast<std::uint8_t>(variant);
        rec()->ClearCalls();
        CrashStarDisplay(star);
        drawn[variant] = Triangles();
        EXPECT_GT(drawn[variant], 0u) << variant;
    }
    // Both stars are ten triangles each way; what tells them apart is the
    // shape the variant names.
    ASSERT_NE(CrashStarObjects[0], nullptr);
    ASSERT_NE(CrashStarObjects[1], nullptr);
    EXPECT_NE(CrashStarObjects[0], CrashStarObjects[1]);
}

// An aura child of the barrier kind: run the aura until its 20 % chance has
// made one (the player holds the bit all along).
class AuraShapesDraw : public FlashDraw {
protected:
    void SetUp() override {
        FlashDraw::SetUp();
        savedList_ = PlayerEffectTexList;
        auto* entries = Low<qzTexName>(kPlayerEffectPictures);
        list_ = Low<qzTexList>();
        list_->textures = entries;
        list_->count = kPlayerEffectPictures;
        PlayerEffectTexList = list_;
        entity_.pos = {0.0f, 0.0f, -40.0f};
        entity_.scale = {1.0f, 1.0f, 1.0f};
        PlayerEntities[0] = &entity_;
        PlayerWorks[0] = &work_;
    }
    void TearDown() override {
        TaskDeleteAll();
        PlayerEffectTexList = savedList_;
        FlashDraw::TearDown();
    }
    Task* ChildOf(Task* (*create)(int), std::uint16_t bit) {
        work_.powerUpFlags = bit;
        Task* aura = create(0);
        if (!aura) return nullptr;
        PlayerTasks[0] = aura; // any task: the player is present
        for (int i = 0; i < 200 && !aura->firstChild; ++i) aura->exec(aura);
        return aura->firstChild;
    }
    qzTexList* list_ = nullptr;
    qzTexList* savedList_ = nullptr;
    EntityData entity_{};
    PlayerWork work_{};
};

TEST_F(AuraShapesDraw, TheBubbleDrawsTheShellAndTheSparkTheBoltBeforeItsStrip) {
    Task* bubble = ChildOf(CreateNBarrier, kPowerBarrier);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(BarrierShellModel, nullptr);
    rec()->ClearCalls();
    AuraLateDisplay(bubble->parent);
    BarrierBubbleDisplay(bubble);
    EXPECT_GT(Triangles(), 0u);
    TaskDeleteAll();

    Task* spark = ChildOf(CreateTBarrier, kPowerThunderBarrier);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(BarrierBoltModel, nullptr);
    rec()->ClearCalls();
    AuraLateDisplay(spark->parent);
    ThunderSparkDisplay(spark);
    // The strip alone is one draw of two triangles; the bolt comes first.
    EXPECT_GT(Draws().size(), 1u);
    EXPECT_GT(Triangles(), 2u);
}

// The speed-up glow's puff: with the screen split it is drawn twice as large.
TEST_F(AuraShapesDraw, AGlowPuffIsTwiceAsLargeOnASplitScreen) {
    const std::uint8_t savedSplit = SplitScreen;
    const qzVector at = {0.0f, 0.0f, -40.0f};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    Task* puff = EctoplasmPuffCreate(&at, &still);
    ASSERT_NE(puff, nullptr);
    float width[2];
    for (int split = 0; split < 2; ++split) {
        SplitScreen = static_cast<std::uint8_t>(split);
        rec()->ClearCalls();
        EctoplasmPuffDisplay(puff);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << split;
        const std::uint32_t stride = draws[0].args[2];
        const auto* bytes = Vertices<unsigned char>(draws[0]);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 4; ++i) {
            float x = 0.0f;
            std::memcpy(&x, bytes + i * stride, sizeof x);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        width[split] = hi - lo;
    }
    SplitScreen = savedSplit;
    ASSERT_GT(width[0], 0.0f);
    EXPECT_NEAR(width[1], 2.0f * width[0], 1e-3f * width[0]);
}


// The effect works tell the allocator their source and the fixed line of the
// allocation that made them: the speed family's spark (382), sparkle (418)
// and spiral (436), the glow puff (266), the wind cutter (239), the
// black-wave generator (431) and a black wave (313).
struct TaggedAllocs {
    static std::vector<std::pair<std::string, int>>& Seen() {
        static std::vector<std::pair<std::string, int>> seen;
        return seen;
    }
    static void* Alloc(std::size_t size, const char* file, int line) {
        Seen().emplace_back(file ? file : "", line);
        return GameAllocatorTable.alloc(size, file, line);
    }
};

class EffectAllocLines : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        TaggedAllocs::Seen().clear();
        static const AllocatorTable table = {TaggedAllocs::Alloc, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                             GameAllocatorTable.realloc};
        AllocatorInstall(&table);
    }
    void TearDown() override {
        AllocatorInstall();
        DrawTest::TearDown();
    }
    // The lines the allocator was told for `file` since the last call.
    static std::vector<int> LinesOf(const std::string& file) {
        std::vector<int> lines;
        for (const auto& [f, line] : TaggedAllocs::Seen())
            if (f == file) lines.push_back(line);
        TaggedAllocs::Seen().clear();
        return lines;
    }
};

void NoExec(Task*) {}

TEST_F(EffectAllocLines, EachWorkCarriesItsOwnLine) {
    ASSERT_NE(SpeedEffectTaskCreate(NoExec), nullptr);
    EXPECT_EQ(LinesOf("vex_eff"), std::vector<int>{382});
    ASSERT_NE(SpeedSparkleTaskCreate(), nullptr);
    EXPECT_EQ(LinesOf("vex_eff"), std::vector<int>{418});
    ASSERT_NE(SpeedSpiralTaskCreate(NoExec), nullptr);
    EXPECT_EQ(LinesOf("vex_eff"), std::vector<int>{436});

    const qzVector at = {1.0f, 2.0f, 3.0f}, still = {0.0f, 0.0f, 0.0f};
    ASSERT_NE(EctoplasmPuffCreate(&at, &still), nullptr);
    EXPECT_EQ(LinesOf("ef_ectoplasm"), std::vector<int>{266});
    ASSERT_NE(WindCutterCreate(0, 0, 0x1000), nullptr);
    EXPECT_EQ(LinesOf("ef_windcutter"), std::vector<int>{239});
    Task* generator = CreateBlackWaveGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(LinesOf("ef_blackwave"), std::vector<int>{431});
    ASSERT_NE(BlackWaveCreate(generator), nullptr);
    EXPECT_EQ(LinesOf("ef_blackwave"), std::vector<int>{313});
}

} // namespace
