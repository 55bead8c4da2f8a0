// The common objects' own models: every slot the objects draw from filled by
// the load and emptied (its blocks freed) by the release, a load that runs
// out of memory leaving nothing behind, every model sending triangles to the
// device, and a ring, an item box and the water's column and ripple drawn
// for real where a camera puts them.
#include "src/object/object_models.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_objects.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/effect/ef_water.h"
#include "src/object/murakdrive.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_itembox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_ring.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_vobikey.h"
#include "tests/game/draw_fixture.h"
#include "tests/game/object/object_fixture.h"
#include "tests/graphics/chunk_gl_fixture.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every slot the load fills, by name; chunk models and display-list models
// apart, since they are drawn by different calls.
struct Slot {
    std::string name;
    const void* model;
};
std::vector<Slot> ChunkSlots() {
    std::vector<Slot> s = {{"ring chunk", RingModels.chunk},
                           {"item box look 0 frame", ItemBoxModels.box[0][0]},
                           {"item box look 0 posts", ItemBoxModels.box[0][1]},
                           {"item box look 1 frame", ItemBoxModels.box[1][0]},
                           {"item box look 1 posts", ItemBoxModels.box[1][1]},
                           {"item box broken", ItemBoxModels.broken},
                           {"balloon", BalloonModels.model},
                           {"panel plate", LauncherModels.panel[0]},
                           {"panel arrows", LauncherModels.panel[1]},
                           {"launcher", LauncherModels.launcher},
                           {"spring base", SpringModels.base},
                           {"spring coil", SpringModels.coil},
                           {"spring plate", SpringModels.plate},
                           {"wide spring base", SpringModels.wideBase},
                           {"wide spring plate", SpringModels.widePlate},
                           {"goal ring", GoalRingModels.ring},
                           {"goal sign 1", GoalRingModels.sign[0]},
                           {"goal sign 2", GoalRingModels.sign[1]},
                           {"goal target", GoalRingModels.target},
                           {"water ripple", WaterModels.ripple},
                           {"water column", WaterModels.column},
                           {"pet container", VobiModels.container},
                           {"pet key", VobiModels.key},
                           {"pet pipe", VobiModels.pipe},
                           {"wooden box see-through", ContainerModels.seeThrough},
                           {"hint box", HintBoxModels.box},
                           {"hint box panel", HintBoxModels.panel},
                           {"search box", SearchBoxModels.box},
                           {"search box lamp", SearchBoxModels.lamp},
                           {"search box ornament", SearchBoxModels.ornament},
                           {"level-up pedestal", LevUpModels.pedestal},
                           {"level-up crystal", LevUpModels.crystal},
                           {"bubble sphere", BubbleModels.sphere},
                           {"bubble ring", BubbleModels.ring},
                           {"hunt piece", EmeraldBuiltInModel},
                           {"hunt door", KdDoorModels.door},
                           {"drive crystal 0", MurakDriveCrystals[0]},
                           {"drive crystal 1", MurakDriveCrystals[1]},
                           {"drive crystal 2", MurakDriveCrystals[2]},
                           {"drive crystal 3", MurakDriveCrystals[3]},
                           {"hunt piece shine 0", EmeraldShineModels[0]},
                           {"hunt piece shine 1", EmeraldShineModels[1]},
                           {"hunt piece shine 2", EmeraldShineModels[2]},
                           {"checkpoint base", SavepointModels.base},
                           {"checkpoint head", SavepointModels.head},
                           {"checkpoint head lit", SavepointModels.headLit},
                           {"switch base", SwitchModels.base},
                           {"switch lamp", SwitchModels.lamp},
                           {"switch tip", SwitchModels.tip},
                           {"solid box", SolidBoxModel},
                           {"rocket launcher", RocketModels.launcher},
                           {"rocket body", RocketModels.body},
                           {"missile pod", MissileModels.pod},
                           {"missile button", MissileModels.button},
                           {"missile", MissileModels.missile},
                           {"missile flame", MissileModels.flame}};
    for (int piece = 0; piece < 9; ++piece)
        s.push_back({"pet container piece " + std::to_string(piece), VobiModels.pieces[piece]});
    for (int look = 0; look < 3; ++look)
        for (int kind = 0; kind < 3; ++kind)
            s.push_back({"piece " + std::to_string(look) + "/" + std::to_string(kind),
                         ContainerModels.pieces[look][kind]});
    return s;
}
std::vector<Slot> DisplayListSlots() {
    return {{"ring near", RingModels.detail[0]},  {"ring middle", RingModels.detail[1]},
            {"ring far", RingModels.detail[2]},   {"wooden box", ContainerModels.box[0]},
            {"iron box", ContainerModels.box[1]}, {"cage", ContainerModels.box[2]},
            {"ring shade", RingModels.shade},     {"round shade", RoundShadeModel},
            {"explosion sphere", ExplosionSphereModel}, {"skull", SkullModel}};
}
std::vector<Slot> AllSlots() {
    std::vector<Slot> all = ChunkSlots();
    for (const Slot& s : DisplayListSlots()) all.push_back(s);
    return all;
}

class ObjectModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
    }
    void TearDown() override {
        ObjectModelsRelease();
        AllocatorInstall();
        DeferredReleaseTick(1);
    }
};

TEST_F(ObjectModelsTest, LoadFillsEverySlotAndReleaseEmptiesAndFreesThemTwice) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ObjectModelsLoad());
        EXPECT_TRUE(ObjectModelsLoaded());
        const std::vector<Slot> loaded = AllSlots();
        for (const Slot& s : loaded) {
            EXPECT_NE(s.model, nullptr) << s.name;
            if (s.model) {
                EXPECT_EQ(MemBlockMark(s.model), kBlockMarkLive) << s.name;
            }
        }
        // Shapes the objects can do without stay empty; no land for the launcher.
        EXPECT_EQ(ItemBoxModels.glass, nullptr);
        EXPECT_EQ(LauncherModels.landTemplate, nullptr);
        // Both shades draw with the common shade list.
        EXPECT_EQ(RingModels.shadeTexList, &CommonShadeTexList);
        EXPECT_EQ(RoundShadeTexList, &CommonShadeTexList);

        ObjectModelsRelease();
        EXPECT_FALSE(ObjectModelsLoaded());
        EXPECT_EQ(RingModels.shadeTexList, nullptr);
        EXPECT_EQ(RoundShadeTexList, nullptr);
        for (const Slot& s : AllSlots()) EXPECT_EQ(s.model, nullptr) << s.name;
        // Freed blocks stay readable until the deferred release runs.
        for (const Slot& s : loaded) EXPECT_EQ(MemBlockMark(s.model), kBlockMarkFreed) << s.name;
        DeferredReleaseTick(1);
    }
}

TEST_F(ObjectModelsTest, ASecondLoadKeepsTheFirstModelsAndAReleaseWithNoneIsHarmless) {
    ObjectModelsRelease();
    EXPECT_FALSE(ObjectModelsLoaded());
    ASSERT_TRUE(ObjectModelsLoad());
    const void* ring = RingModels.detail[0];
    const void* box = ItemBoxModels.box[0][0];
    ASSERT_TRUE(ObjectModelsLoad());
    EXPECT_EQ(RingModels.detail[0], ring);
    EXPECT_EQ(ItemBoxModels.box[0][0], box);
}

// The models' own allocations counted, and refused from the `limit`th on.
int g_allowed;
int g_made;
void* CountingAlloc(std::size_t size, const char* file, int line) {
    if (file && std::strcmp(file, "object_models") == 0 && g_made++ >= g_allowed) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
const AllocatorTable kCountingTable = {CountingAlloc, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                       GameAllocatorTable.realloc};

TEST_F(ObjectModelsTest, ALoadThatRunsOutOfMemoryLeavesEverySlotEmpty) {
    // How many blocks a whole load takes.
    g_allowed = 1 << 30;
    g_made = 0;
    AllocatorInstall(&kCountingTable);
    ASSERT_TRUE(ObjectModelsLoad());
    const int needed = g_made;
    ObjectModelsRelease();
    ASSERT_GT(needed, 1);

    struct Row {
        const char* name;
        int allowed;
        bool loads;
    };
    const Row rows[] = {
        {"none", 0, false},
        {"half", needed / 2, false},
        {"all but the last", needed - 1, false},
        {"all", needed, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_allowed = r.allowed;
        g_made = 0;
        EXPECT_EQ(ObjectModelsLoad(), r.loads);
        EXPECT_EQ(ObjectModelsLoaded(), r.loads);
        for (const Slot& s : AllSlots()) EXPECT_EQ(s.model != nullptr, r.loads) << s.name;
        ObjectModelsRelease();
    }
}

// Every model, drawn on the recording device, sends triangles.
class ObjectModelsDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        ASSERT_TRUE(ObjectModelsLoad());
    }
    void TearDown() override {
        ObjectModelsRelease();
        DrawTest::TearDown();
    }
};

TEST_F(ObjectModelsDrawTest, EveryModelSendsTriangles) {
    for (const Slot& s : ChunkSlots()) {
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzChunkModelDrawCached(const_cast<void*>(s.model));
        EXPECT_FALSE(Draws().empty()) << s.name;
    }
    for (const Slot& s : DisplayListSlots()) {
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzModelDraw(static_cast<const qzModel*>(s.model));
        EXPECT_FALSE(Draws().empty()) << s.name;
    }
}

// The explosion sphere has the radius its draw scales from, and takes the
// draw's tint through its colour array: opaque white when new, a faint yellow
// (alpha 0x10, blue 0x80) at age 1. The tint multiplies the white array, so a
// channel may come out one below the tint's.
TEST_F(ObjectModelsDrawTest, TheExplosionSphereIsDrawnInItsTintFromWhiteToFaintYellow) {
    ASSERT_NE(ExplosionSphereModel, nullptr);
    EXPECT_FLOAT_EQ(ExplosionSphereModel->radius, kExplosionSphereRadius);
    SortedQueueCreate(4);
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
    };
    struct Case {
        float age;
        std::uint32_t argb;
    };
    for (const Case c : {Case{0.0f, 0xFFFFFFFFu}, Case{1.0f, 0x10FFFF80u}}) {
        SCOPED_TRACE(c.age);
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -100.0f);
        ExplosionSphereDraw(20.0f, c.age);
        const auto draws = Draws();
        ASSERT_FALSE(draws.empty());
        const Vertex* v = Vertices<Vertex>(draws[0]);
        for (int shift : {24, 16, 8, 0}) {
            const int want = static_cast<int>(c.argb >> shift & 0xFF);
            const int got = static_cast<int>(v[0].colour >> shift & 0xFF);
            EXPECT_NEAR(got, want, 1) << "channel at bit " << shift;
        }
        EXPECT_FLOAT_EQ(ExplosionSphereModel->radius, kExplosionSphereRadius);
    }
    SortedQueueFree();
}

// A current hunt piece in the default look draws the built-in piece and one
// shine layer; a piece that is not current draws nothing.
TEST_F(ObjectModelsDrawTest, AHuntPieceInTheDefaultLookDrawsTheBuiltInPiece) {
    EmeraldLookTable = EmeraldLookDefault;
    EntityData e{};
    e.pos = {1.0f, 2.0f, 3.0f};
    e.rot.x = (1 << 8) | 4; // kind 1, id 4
    Task t{};
    t.entity = &e;
    for (std::uint8_t state : {kEmeraldNotCurrent, kEmeraldCurrent}) {
        SCOPED_TRACE(static_cast<int>(state));
        e.command = state;
        rec()->ClearCalls();
        qzModelDrawSetup();
        EmeraldKindTable[1].display(&t);
        if (state == kEmeraldCurrent) EXPECT_GE(Draws().size(), 2u);
        else EXPECT_TRUE(Draws().empty());
    }
}

// A resting pet key draws the key and under it the round shade (two lists of
// triangles, one of each winding).
TEST_F(ObjectModelsDrawTest, APetKeyDrawsItsShadeUnderIt) {
    rec()->ClearCalls();
    qzModelDrawSetup();
    qzChunkModelDrawCached(VobiModels.key);
    const std::size_t keyOnly = Draws().size();
    ASSERT_GT(keyOnly, 0u);

    const qzVector at{4.0f, 12.0f, -3.0f};
    Task* key = ObjectVobiKeyCreate(&at, 2.0f, 0.0f);
    ASSERT_NE(key, nullptr);
    key->entity->command = 2; // resting
    rec()->ClearCalls();
    qzModelDrawSetup();
    key->display(key);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), keyOnly + 2);
    for (std::size_t i = keyOnly; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleList));
        EXPECT_EQ(draws[i].args[1], 16u);
    }
    TaskDelete(key);
}

// A drive draws its crystal (whether or not the stage gives it trails).
TEST_F(ObjectModelsDrawTest, ADriveDrawsItsCrystal) {
    const qzVector at{0.0f, 5.0f, 0.0f};
    Task* drive = MurakDriveCreate(&at);
    ASSERT_NE(drive, nullptr);
    drive->entity->scale.z = 1.0f;
    rec()->ClearCalls();
    qzModelDrawSetup();
    MurakDriveDisplay(drive);
    EXPECT_FALSE(Draws().empty());
    TaskDelete(drive);
}

// Both shades are discs about their origin (radius 1 for the round shade,
// which its callers scale; 5 for the rings' shade, which is drawn at the
// ring's own size) lying flat, sent as two lists of 16 triangles (one of each
// winding, so no cull mode hides them), the picture spread over the disc (u
// and v 0.5 in the middle, 0 and 1 on the rim), blended by the picture's
// alpha. The round shade's draw and the rings' shade pass both draw them with
// the common shade list; after the release neither draws.
TEST_F(ObjectModelsDrawTest, TheShadesAreFlatDiscsBlendedWithTheShadeListUntilTheRelease) {
    const struct {
        const char* name;
        const qzModel* model;
        float radius;
    } rows[] = {{"round shade", RoundShadeModel, 1.0f}, {"ring shade", RingModels.shade, 5.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.model, nullptr);
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzTexListSetCurrent(&CommonShadeTexList);
        qzModelDraw(r.model);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 2u);
        for (const auto& d : draws) {
            EXPECT_EQ(d.args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleList));
            EXPECT_EQ(d.args[1], 16u);
        }
        EXPECT_EQ(QXVRenderStateGet(kRenderStateAlphaBlend), 1u);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateSrcBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(4)));
        EXPECT_EQ(QXVRenderStateGet(kRenderStateDestBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(5)));

        // The last list's vertices: position, normal, texture coordinate;
        // each triangle the middle and two neighbours on the rim.
        ASSERT_EQ(draws.back().args[2], 32u);
        const float* v = Vertices<float>(draws.back());
        for (int k = 0; k < 48; ++k) {
            SCOPED_TRACE(k);
            const float* p = v + k * 8;
            EXPECT_FLOAT_EQ(p[1], 0.0f);
            EXPECT_NEAR(std::hypot(p[0], p[2]), k % 3 == 0 ? 0.0f : r.radius, 1e-4f);
            EXPECT_NEAR(p[6], 0.5f + 0.5f * p[0] / r.radius, 1.0f / 255.0f);
            EXPECT_NEAR(p[7], 0.5f + 0.5f * p[2] / r.radius, 1.0f / 255.0f);
        }
        // Neighbours on the rim: a sixteenth of a turn apart.
        EXPECT_NEAR(std::hypot(v[8] - v[16], v[10] - v[18]), 2.0f * r.radius * std::sin(3.14159265f / 16.0f), 1e-4f);
    }

    DisplayPause = 0;
    RingDrawRecord ring{};
    ring.position = {3.0f, 2.0f, -1.0f};
    ring.shadeHeight = -4.0f;
    RingDrawList = &ring;
    const auto drawsOfBothShades = [&] {
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzTexListSetCurrent(nullptr);
        RoundShadeDraw();
        const std::size_t round = Draws().size();
        const bool roundList = qzCurrentMaterial->texList == &CommonShadeTexList;
        qzTexListSetCurrent(nullptr);
        RingShadeDisp(nullptr);
        const bool ringList = qzCurrentMaterial->texList == &CommonShadeTexList;
        return std::array<std::size_t, 4>{round, Draws().size() - round, roundList ? 1u : 0u, ringList ? 1u : 0u};
    };
    EXPECT_EQ(drawsOfBothShades(), (std::array<std::size_t, 4>{2, 2, 1, 1}));
    ring.shadeHeight = kRingNoGround;
    EXPECT_EQ(drawsOfBothShades()[1], 0u) << "a ring without ground has no shade";
    ring.shadeHeight = -4.0f;
    ObjectModelsRelease();
    EXPECT_EQ(drawsOfBothShades(), (std::array<std::size_t, 4>{0, 0, 0, 0}));
    RingDrawList = nullptr;
}

// The column shows picture cycle / 4 of the splash list in both its draws
// (the tall one and the low wide copy): 0 up to cycle 3, 1 from cycle 4 on.
// Ten device textures stand in for the splash pictures, so each draw's
// picture is told by the texture stage 0 held when it ran.
TEST_F(ObjectModelsDrawTest, TheWaterColumnShowsPictureCycleOverFourOfTheSplashList) {
    qzTextureRecord* const savedTable = qzTextureTable;
    qzTextureMemRecord* const savedMemList = qzTextureMemList;
    const qzTexList savedSplash = SplashTexList;
    std::vector<qzTextureRecord> table(kTextureTableRecords);
    qzTextureTableInit(table.data());
    qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
    std::vector<std::unique_ptr<Magic::RenderCore::Texture>> pictures;
    auto* names = Low<qzTexName>(10);
    for (int i = 0; i < 10; ++i) {
        pictures.push_back(std::make_unique<Magic::RenderCore::Texture>());
        ASSERT_TRUE(pictures.back()->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                            Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                            Magic::RenderCore::ResourcePool::Managed, 0));
        table[i].desc.texture = pictures.back().get();
        qzTextureMemList[i].record = &table[i];
        names[i].texture = &qzTextureMemList[i];
    }
    SplashTexList.textures = names;
    SplashTexList.count = 10;

    // The splash picture stage 0 held at each draw so far (-1: another).
    const auto drawnPictures = [&] {
        std::vector<int> drawn;
        const void* bound = nullptr;
        for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetTexture && c.args[0] == 0) bound = c.object;
            if (c.call != platform::gpu::Call::DrawPrimitiveUP) continue;
            int picture = -1;
            for (int i = 0; i < 10; ++i)
                if (bound && bound == pictures[i]->GetGpuTexture()) picture = i;
            drawn.push_back(picture);
        }
        return drawn;
    };

    WaterColumnWork column{};
    column.position = {0.0f, 0.0f, -60.0f};
    column.size = 4.0f;
    column.height = 4.0f;
    column.alpha = 1.0f;
    Task task{};
    task.work2 = &column;
    const struct {
        std::int16_t cycle;
        int picture;
    } rows[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {1, 0}, {5, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cycle);
        column.cycle = r.cycle;
        const std::size_t before = drawnPictures().size();
        qzModelDrawSetup();
        WaterColumnDisplay(&task);
        const std::vector<int> drawn = drawnPictures();
        EXPECT_EQ(std::vector<int>(drawn.begin() + static_cast<std::ptrdiff_t>(before), drawn.end()),
                  std::vector<int>(2, r.picture));
        // The model's texture word names it, with no wrap or mirror flags.
        EXPECT_EQ(static_cast<const qzChunkModel*>(WaterModels.column)->plist.get()[kWaterColumnTextureWord],
                  r.picture);
    }

    // Nothing is left bound to the stand-ins, which go with the test.
    qzTexListSetCurrent(nullptr);
    qzTextureBindTiny(0, 0);
    SplashTexList = savedSplash;
    qzTextureTable = savedTable;
    qzTextureMemList = savedMemList;
}

// The column's motion: eleven frames, its scale keyed (0.6, 0.3, 0.6) at
// frame 0, 1 at frame 4 and (1.3, 0.5, 1.3) at frame 10, linear between; the
// node's matrix at each frame is that scale alone.
TEST_F(ObjectModelsDrawTest, TheWaterColumnIsPosedByItsElevenFrameMotion) {
    ASSERT_NE(WaterModels.columnTree, nullptr);
    ASSERT_NE(WaterModels.columnMotion, nullptr);
    EXPECT_EQ(WaterModels.columnTree->model.get(), WaterModels.column);
    EXPECT_EQ(WaterModels.columnMotion->frameCount, 11);
    const struct {
        float frame, across, up;
    } rows[] = {{0.0f, 0.6f, 0.3f}, {2.0f, 0.8f, 0.65f}, {4.0f, 1.0f, 1.0f},
                {7.0f, 1.15f, 0.75f}, {9.0f, 1.25f, 0.5833333f}, {10.0f, 1.3f, 0.5f}};
    qzMtxIdentityTop();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame);
        qzMatrix m{};
        ASSERT_EQ(qzObjectNodeMatrixMotion(WaterModels.columnTree, WaterModels.columnMotion, r.frame, 0, &m), 1);
        const float expected[12] = {r.across, 0, 0, 0, 0, r.up, 0, 0, 0, 0, r.across, 0};
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(m.m[i], expected[i], 1e-5f) << i;
    }
}

// The ripple shows its own picture "watercolumn01", whatever list was
// current before it.
TEST_F(ObjectModelsDrawTest, TheWaterRippleShowsItsOwnPicture) {
    qzTextureRecord* const savedTable = qzTextureTable;
    qzTextureMemRecord* const savedMemList = qzTextureMemList;
    const qzTexList savedRipple = WaterRippleTexList;
    std::vector<qzTextureRecord> table(kTextureTableRecords);
    qzTextureTableInit(table.data());
    qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
    std::unique_ptr<Magic::RenderCore::Texture> pictures[2];
    auto* names = Low<qzTexName>(2);
    for (int i = 0; i < 2; ++i) {
        pictures[i] = std::make_unique<Magic::RenderCore::Texture>();
        ASSERT_TRUE(pictures[i]->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                        Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                        Magic::RenderCore::ResourcePool::Managed, 0));
        table[i].desc.texture = pictures[i].get();
        qzTextureMemList[i].record = &table[i];
        names[i].texture = &qzTextureMemList[i];
    }
    WaterRippleTexList.textures = names + 1;
    WaterRippleTexList.count = 1;
    qzTexList other = {names, 1};
    qzTexListSetCurrent(&other);

    RippleWork ripple{};
    ripple.position = {0.0f, -5.0f, -40.0f};
    ripple.size = 2.0f;
    ripple.fade = 0.5f;
    Task task{};
    task.work2 = &ripple;
    rec()->ClearCalls();
    qzModelDrawSetup();
    ObjectWaterrippleDisplay(&task);
    const void* bound = nullptr;
    int draws = 0;
    for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
        if (c.call == platform::gpu::Call::SetTexture && c.args[0] == 0) bound = c.object;
        if (c.call != platform::gpu::Call::DrawPrimitiveUP) continue;
        ++draws;
        EXPECT_EQ(bound, pictures[1]->GetGpuTexture());
    }
    EXPECT_EQ(draws, 1);

    qzTexListSetCurrent(nullptr);
    qzTextureBindTiny(0, 0);
    WaterRippleTexList = savedRipple;
    if (qzCurrentMaterial) qzCurrentMaterial->texDesc = nullptr; // it may point into the stand-in table
    qzTextureTable = savedTable;
    qzTextureMemList = savedMemList;
}

// --- Drawn for real ---

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr std::uint32_t kClear = 0xFF102030u;

// A 160 x 120 OpenGL screen with the camera at the origin looking down -z,
// 90 degrees from top to bottom: a point (x, y) at depth d lands on pixel
// (80 + 80 x / d * 4 / 3, 60 - 80 y / d), wider across as on a 4:3 screen.
class ObjectModelsGlTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        if (!window_.Open(kWidth, kHeight)) GTEST_SKIP() << window_.why();
        if (!rig_.Open(kWidth, kHeight, platform::gpu::Backend::OpenGL, window_.window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        ASSERT_TRUE(qzVertexWorkInit());
        ASSERT_TRUE(ObjectModelsLoad());
        saved_ = {qzViewMatrix, qzClip, qzProjectionFov, qzProjection, qzCurrentScreen, qzDisplay, qzFog};
        chunktest::LookDownZ();
        // What the program's first frame sets: the scene colour scale and
        // the first-frame register.
        QXVColorScaleSet(1.0f);
        const float one[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        QXVPixelVectorSet(74, one);
        qzControlFlags = 0;
        savedMaterial_ = qzCurrentMaterial;
        drawtest::PlainMaterial(material_);
        qzCurrentMaterial = &material_;
        rig_.device()->BeginScene();
        rig_.device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kClear, 1.0f, 0);
    }
    void TearDown() override {
        RingDrawList = nullptr;
        qzCurrentMaterial = savedMaterial_;
        if (saved_) {
            // The camera's globals outlive this screen: later tests draw with them.
            qzViewMatrix = saved_->view;
            qzClip = saved_->clip;
            qzProjectionFov = saved_->fov;
            qzProjection = saved_->projection;
            qzCurrentScreen = saved_->screen;
            qzDisplay = saved_->display;
            qzFog = saved_->fog;
        }
        ObjectModelsRelease();
        rig_.Close();
        ObjectTest::TearDown();
    }
    std::vector<std::uint32_t> Pixels() const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        platform::gpu::Ref<platform::gpu::Surface> back;
        EXPECT_EQ(rig_.gpu()->GetBackBuffer(0, back.Out()), platform::gpu::kOk);
        EXPECT_EQ(rig_.gpu()->ReadSurface(back.Get(), pixels.data(), kWidth * 4u), platform::gpu::kOk);
        return pixels;
    }

    gputest::GlTestWindow window_;
    testsupport::GlueRig rig_;
    qzMaterialState material_{};
    qzMaterialState* savedMaterial_ = nullptr;
    struct View {
        qzMatrix view;
        qzClipState clip;
        std::int32_t fov;
        qzProjectionState projection;
        qzScreen screen;
        qzDisplayState display;
        qzFogRecord fog;
    };
    std::optional<View> saved_;
};

// Drawn: anything but the background.
enum class Look { Background, Gold, Blue, Silver, Other, Drawn };
const char* Name(Look l) {
    return l == Look::Background ? "background"
           : l == Look::Gold     ? "gold"
           : l == Look::Blue     ? "blue"
           : l == Look::Silver   ? "silver"
           : l == Look::Drawn    ? "drawn"
                                 : "another colour";
}
Look Classify(std::uint32_t argb) {
    const int r = static_cast<int>(argb >> 16 & 0xFF), g = static_cast<int>(argb >> 8 & 0xFF),
              b = static_cast<int>(argb & 0xFF);
    if ((argb & 0xFFFFFFu) == (kClear & 0xFFFFFFu)) return Look::Background;
    if (r > 200 && g > 150 && b < 100) return Look::Gold;
    if (b > 150 && r < 100) return Look::Blue;
    if (r > 150 && g > 150 && b > 150) return Look::Silver;
    return Look::Other;
}

// A pixel expected to look some way.
struct Probe {
    const char* what;
    int x, y;
    Look look;
};
void ExpectLooks(const std::vector<std::uint32_t>& pixels, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const std::uint32_t argb = pixels[static_cast<std::size_t>(p.y) * kWidth + p.x];
        const Look look = Classify(argb);
        EXPECT_TRUE(p.look == Look::Drawn ? look != Look::Background : look == p.look)
            << p.what << ": 0x" << std::hex << argb << " is not " << Name(p.look);
    }
}

TEST_F(ObjectModelsGlTest, ARingAndAnItemBoxDrawWhereTheCameraPutsThem) {
    // An item box (look 0) of 10 a side, 15 to 25 away, from 1 to 11 right
    // of the camera, its middle at eye level. Its front (depth 15) spans
    // columns 87 to 158, its lid (y 3.5 to 5) rows 33 to 41 and its base rows
    // 79 to 87; the front posts (1 wide, seen with a side) columns 87 to 94
    // and 147 to 158; the back posts (depth 25) columns 84 to 89 and 123 to
    // 127; between the posts the background shows through.
    Task* box = PlaceKept(ObjectItemBox, {6.0f, -5.0f, -20.0f}, {1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 20 && box->entity->scale.z < 1.0f; ++i) Frame();
    ASSERT_EQ(box->entity->scale.z, 1.0f);
    ASSERT_NE(box->display, nullptr);
    box->display(box);

    // A ring facing the camera 14 away, 5 to the left: centre pixel (42, 60);
    // its band (radius 3.2 to 4.5, faces 13.4 and 14.6 away) covers columns
    // 4 to 20 and 66 to 76 of row 60 and rows 33 to 43 and 77 to 87 of column
    // 42; the hole between. Display-list meshes without a texture keep the
    // pixel combine the draw before them left, so, as in a frame, a chunk
    // model (the box) goes first.
    RingDrawRecord ring{};
    ring.position = {-5.0f, 0.0f, -14.0f};
    ring.shadeHeight = kRingNoGround;
    RingDrawList = &ring;
    qzModelDrawSetup();
    RingModelDisp(nullptr);
    RingDrawList = nullptr;

    ExpectLooks(Pixels(), {
        {"ring band, left", 12, 60, Look::Gold},
        {"ring band, right", 71, 60, Look::Gold},
        {"ring band, top", 42, 38, Look::Gold},
        {"ring band, bottom", 42, 82, Look::Gold},
        {"ring hole", 42, 60, Look::Background},
        {"ring hole by the right band", 62, 60, Look::Background},
        {"ring hole by the top band", 42, 47, Look::Background},
        {"above the ring", 42, 28, Look::Background},
        {"between ring and box", 80, 60, Look::Background},
        {"box lid, front", 122, 37, Look::Blue},
        {"box base, front", 122, 83, Look::Blue},
        {"box front-left post", 91, 60, Look::Silver},
        {"box back-right post", 125, 60, Look::Silver},
        {"box front-right post", 153, 60, Look::Silver},
        {"through the box", 110, 60, Look::Background},
        {"through the box, right", 138, 60, Look::Background},
        {"above the box", 122, 28, Look::Background},
        {"below the box", 122, 92, Look::Background},
    });
}

// A column of size 16 and height 16 standing at (0, -10, -60), at motion
// frame 4 where its motion leaves it at its full size: its crown
// narrows from radius 16 to 9.6 up to y 6, and its low wide copy from 20.8
// to 12.48 up to y -5.2. Row 60 meets the crown's front 48 away; row 40 is
// above it. At y -8 the crown's silhouette is at column 108 and the wide
// copy's at 112: column 110 shows the wide copy alone, and above it (row 62)
// nothing. A ripple of size 10 lies flat at (-10, -12, -40): its near band
// (radius 8.5 to 10, 30 to 31.5 away) covers columns 44 to 46 of rows 90 to
// 92; its middle (column 53, row 84) is open.
TEST_F(ObjectModelsGlTest, AWaterColumnAndARippleDrawWhereTheCameraPutsThem) {
    WaterColumnWork column{};
    column.position = {0.0f, -10.0f, -60.0f};
    column.size = 16.0f;
    column.height = 16.0f;
    column.alpha = 1.0f;
    column.frame = 4.0f;
    Task columnTask{};
    columnTask.work2 = &column;
    RippleWork ripple{};
    ripple.position = {-10.0f, -12.0f, -40.0f};
    ripple.size = 10.0f;
    ripple.fade = 0.5f;
    ripple.state = 1;
    Task rippleTask{};
    rippleTask.work2 = &ripple;
    qzModelDrawSetup();
    const std::uint32_t flags = qzControlFlags;
    WaterColumnDisplay(&columnTask);
    ObjectWaterrippleDisplay(&rippleTask);
    // The colour offset is cleared after each.
    EXPECT_EQ(qzControlFlags, flags);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);

    ExpectLooks(Pixels(), {
        {"the crown's front", 80, 60, Look::Drawn},
        {"above the crown", 80, 40, Look::Background},
        {"the wide copy beside the crown", 110, 71, Look::Drawn},
        {"above the wide copy", 110, 62, Look::Background},
        {"far right", 150, 71, Look::Background},
        {"the ripple's near band", 45, 91, Look::Drawn},
        {"the ripple's middle", 53, 84, Look::Background},
    });
}

// At motion frame 0 the same column is 0.3 of its height and 0.6 of its
// width: its crown stands from y -10 to -5.2 and narrows from radius 9.6 to
// 5.76, so row 60 (y 0) passes above it, while y -8 on its front (50.4 away)
// lands on row 73 of column 80.
TEST_F(ObjectModelsGlTest, AWaterColumnStartsLowAndNarrowAtItsFirstFrame) {
    WaterColumnWork column{};
    column.position = {0.0f, -10.0f, -60.0f};
    column.size = 16.0f;
    column.height = 16.0f;
    column.alpha = 1.0f;
    Task columnTask{};
    columnTask.work2 = &column;
    qzModelDrawSetup();
    WaterColumnDisplay(&columnTask);
    ExpectLooks(Pixels(), {
        {"above the low crown", 80, 60, Look::Background},
        {"the low crown's front", 80, 73, Look::Drawn},
        {"beside the narrow crown", 112, 73, Look::Background},
    });
}

} // namespace
