// The flooded mine's water: the height under a point, the level the switches
// choose, the forced top level of the first frames, the pieces and lift
// rebuilt for each level, the hook, and the surface around the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/object/object_hooks.h"
#include "src/object/o_switch.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace suimen_test {

// Pieces 1 (level 0, at y 120), 9 (level 1, at -90) and 11 (level 2, at
// -248), all about the origin, get a model spanning x -50..50, z -30..30.
constexpr int kModelled[] = {1, 9, 11};

class WaterTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        ASSERT_TRUE(platform::LowArenaInit());
        savedFrame_ = StageFrameCounter;
        auto* vertices = static_cast<qzVector*>(platform::LowCalloc(4, sizeof(qzVector)));
        vertices[0] = {-50.0f, 0.0f, -30.0f};
        vertices[1] = {50.0f, 0.0f, -30.0f};
        vertices[2] = {-50.0f, 0.0f, 30.0f};
        vertices[3] = {50.0f, 0.0f, 30.0f};
        model_ = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
        model_->vertices = vertices;
        model_->words[1] = 4;
        model_->radius = 58.3f;
        for (const int row : kModelled) WaterPieceTable[row].node->model = model_;
        WaterLevel = 0;
    }
    void TearDown() override {
        if (SuimenManagerTask) TaskDelete(SuimenManagerTask);
        for (const int row : kModelled) WaterPieceTable[row].node->model = nullptr;
        platform::LowFree(model_->vertices.get());
        platform::LowFree(model_);
        WaterLevel = 0;
        WaterHeightHook = nullptr;
        StageFrameCounter = savedFrame_;
        ObjectLandTest::TearDown();
    }
    // A running manager past its start phase, with player 1.
    Task* RunningManager() {
        if (!PlayerEntities[0]) AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        SuimenManagerStart();
        Task* m = SuimenManagerTask;
        if (!m) return nullptr;
        for (int i = 0; i < 4; ++i) SuimenManagerStartExec(m);
        return m;
    }
    static int Children(const Task* t) {
        int n = 0;
        if (const Task* first = t->firstChild) {
            const Task* c = first;
            do {
                ++n;
                c = c->next;
            } while (c != first);
        }
        return n;
    }
    std::uint32_t savedFrame_ = 0;
    qzBasicModel* model_ = nullptr;
};

TEST_F(WaterTest, HeightIsThePieceOfTheCurrentLevelStrictlyInsideItsRectangle) {
    struct Case {
        int level;
        qzVector p;
        float height;
    };
    const Case cases[] = {
        {0, {0.0f, 0.0f, 0.0f}, 120.0f},
        {0, {49.9f, 500.0f, 29.9f}, 120.0f},
        {0, {50.0f, 0.0f, 0.0f}, kNoWater},   // on the edge in x
        {0, {0.0f, 0.0f, -30.0f}, kNoWater},  // on the edge in z
        {0, {-49.9f, 0.0f, -29.9f}, 120.0f},
        {1, {0.0f, 0.0f, 0.0f}, -90.0f},
        {2, {0.0f, 0.0f, 0.0f}, -248.0f},
        {2, {400.0f, 0.0f, 400.0f}, kNoWater}, // over no piece
    };
    for (const Case& c : cases) {
        WaterLevel = c.level;
        EXPECT_EQ(WaterHeightAt(&c.p), c.height) << "level " << c.level << " at " << c.p.x << ", " << c.p.z;
    }
}

TEST_F(WaterTest, APieceBoxIsTheVertexBoundsAboutTheNode) {
    WaterBox b{};
    ASSERT_TRUE(WaterPieceBox(WaterPieceTable[9].node, &b));
    EXPECT_FLOAT_EQ(b.centre.y, -90.0f);
    EXPECT_FLOAT_EQ(b.halfWidth, 50.0f);
    EXPECT_FLOAT_EQ(b.halfDepth, 30.0f);
    EXPECT_FALSE(WaterPieceBox(WaterPieceTable[0].node, &b)); // no model
}

TEST_F(WaterTest, TheLastSwitchedLevelOtherThanTheCurrentWins) {
    struct Case {
        int current;
        unsigned on; // bit i: the switch of level i is on
        int level;
    };
    const Case cases[] = {
        {0, 0b110, 2}, // two switches: the higher level number wins
        {2, 0b110, 1}, // unless it is current
        {0, 0b001, 0}, // the current level's own switch changes nothing
        {1, 0b000, 1}, // no switch: the level stays
        {1, 0b101, 2},
        {2, 0b001, 0},
    };
    Task* m = RunningManager();
    ASSERT_NE(m, nullptr);
    StageFrameCounter = 100;
    for (const Case& c : cases) {
        WaterLevel = c.current;
        m->entity->index = static_cast<std::uint8_t>(c.current);
        for (int i = 0; i < kWaterLevels; ++i) SwitchStates[i + 1] = (c.on >> i) & 1 ? kSwitchOn : 0;
        SuimenManagerExec(m);
        EXPECT_EQ(WaterLevel, c.level) << "current " << c.current << " switches " << c.on;
        for (int i = 0; i < kWaterLevels; ++i) {
            EXPECT_EQ(SwitchStates[i + 1], (i == c.level ? kSwitchOn : 0) | kSwitchChanged)
                << "switch " << i << " current " << c.current << " switches " << c.on;
        }
    }
}

TEST_F(WaterTest, TheFirstFiveFramesKeepTheTopLevel) {
    Task* m = RunningManager();
    ASSERT_NE(m, nullptr);
    for (std::uint32_t frame : {0u, 4u}) {
        StageFrameCounter = frame;
        WaterLevel = 2;
        m->entity->index = 2;
        SuimenManagerExec(m);
        EXPECT_EQ(WaterLevel, 0) << "frame " << frame;
        EXPECT_EQ(m->entity->index, 0) << "frame " << frame;
        EXPECT_EQ(Children(m), 0) << "nothing is built before frame 5";
    }
    StageFrameCounter = 5;
    SwitchStatesReset(); // the frames above switched level 0 on
    SwitchStates[3] = kSwitchOn;
    WaterLevel = 2;
    m->entity->index = 2;
    SuimenManagerExec(m);
    EXPECT_EQ(WaterLevel, 2);
}

TEST_F(WaterTest, EachLevelGetsItsPiecesAndTheLiftAndAChangeRebuildsThem) {
    Task* m = RunningManager();
    ASSERT_NE(m, nullptr);
    StageFrameCounter = 10;
    m->exec = SuimenManagerExec;
    Frame();
    EXPECT_EQ(Children(m), 7 + 1); // level 0: seven pieces and the lift
    // The switch of level 2: the children go, then the level is rebuilt.
    SwitchStates[3] = kSwitchOn;
    Frame();
    EXPECT_EQ(WaterLevel, 2);
    EXPECT_EQ(m->entity->index, 2);
    Frame(3);
    EXPECT_EQ(Children(m), 5 + 1);
    // The lift stands at the lower height for levels 1 and 2.
    bool liftFound = false;
    const Task* first = m->firstChild;
    const Task* c = first;
    do {
        if (c->entity && c->entity->pos.y == -234.53f) liftFound = true;
        c = c->next;
    } while (c != first);
    EXPECT_TRUE(liftFound);
}

TEST_F(WaterTest, TheHookIsInstalledAfterTheStartAndClearedOnlyWhileItIsOurs) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    SuimenManagerStart();
    Task* m = SuimenManagerTask;
    ASSERT_NE(m, nullptr);
    Task* again = SuimenManagerTask;
    SuimenManagerStart(); // one manager at most
    EXPECT_EQ(SuimenManagerTask, again);
    for (int i = 0; i < 3; ++i) SuimenManagerStartExec(m);
    EXPECT_EQ(WaterHeightHook, nullptr);
    SuimenManagerStartExec(m);
    EXPECT_EQ(WaterHeightHook, WaterHeightAt);
    TaskDelete(m);
    EXPECT_EQ(SuimenManagerTask, nullptr);
    EXPECT_EQ(WaterHeightHook, nullptr);

    float (*other)(const qzVector*) = [](const qzVector*) { return 1.0f; };
    WaterHeightHook = other;
    m = RunningManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaterHeightHook, other);
    TaskDelete(m);
    EXPECT_EQ(WaterHeightHook, other);
}

TEST_F(WaterTest, AManagerDeletedInItsFirstFramesFreesItsSlot) {
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    SuimenManagerStart();
    Task* first = SuimenManagerTask;
    ASSERT_NE(first, nullptr);
    SuimenManagerStartExec(first); // still starting
    TaskDelete(first);
    EXPECT_EQ(SuimenManagerTask, nullptr);
    // The next stage gets its water again.
    SuimenManagerStart();
    EXPECT_NE(SuimenManagerTask, nullptr);
}

// The piece and water models a start takes from the data library are
// dropped with the library: the height query no longer reads them.
TEST_F(WaterTest, TheModelsTakenFromTheLibraryGoWithIt) {
    const SuimenModelSet savedModels = SuimenModels;
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    SuimenManagerStart();
    ASSERT_NE(SuimenManagerTask, nullptr);
    TaskDelete(SuimenManagerTask);
    const void* libraryPiece = DataLibGetSymbol("stg07_suimen_piece01");
    ASSERT_NE(libraryPiece, nullptr);
    EXPECT_EQ(WaterPieceTable[1].node->model.get(), libraryPiece);
    EXPECT_NE(SuimenModels.surface, nullptr);
    const qzVector over = {150.0f, 0.0f, 100.0f}; // over the demo's level-0 piece
    EXPECT_NE(WaterHeightAt(&over), kNoWater);

    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
    for (const WaterPieceRow& row : WaterPieceTable) EXPECT_EQ(row.node->model.get(), nullptr);
    EXPECT_EQ(SuimenModels.surface, nullptr);
    EXPECT_EQ(SuimenModels.quad, nullptr);
    EXPECT_EQ(SuimenModels.ringIndex, nullptr);
    EXPECT_EQ(WaterHeightAt(&over), kNoWater);
    SuimenModels = savedModels;
}

TEST(WaterSizeClass, TheMineThresholdsAreStrict) {
    struct Case {
        float r;
        std::uint32_t bits;
    };
    const Case cases[] = {{20.01f, 0}, {20.0f, 0x20000000u}, {10.01f, 0x20000000u}, {10.0f, 0x40000000u},
                          {3.01f, 0x40000000u}, {3.0f, 0x60000000u}, {0.0f, 0x60000000u}};
    for (const Case& c : cases) EXPECT_EQ(MineLandSizeClass(c.r), c.bits) << c.r;
}

TEST(WaterSurface, TheRingShrinksWithDepthAndStaysInTheRectangle) {
    const std::uint8_t ring[6] = {4, 5, 6, 8, 9, 10};
    WaterSurfaceVertex v[kWaterSurfaceVertices];
    // 50 units from the surface: radius 0, every ring point on the player.
    WaterSurfaceMesh(40.0f, 20.0f, {3.0f, 50.0f, -2.0f}, ring, v);
    for (const int n : ring) {
        EXPECT_FLOAT_EQ(v[n].x, 3.0f) << n;
        EXPECT_FLOAT_EQ(v[n].z, -2.0f) << n;
    }
    // At the surface the radius is 25; the first point is at angle 0x4000
    // (sin 1, cos 0), clamped into the half width 20.
    WaterSurfaceMesh(20.0f, 30.0f, {0.0f, 0.0f, 0.0f}, ring, v);
    EXPECT_FLOAT_EQ(v[4].x, 20.0f);
    EXPECT_NEAR(v[4].z, 0.0f, 1e-3f);
    // 10 below: radius 20, no clamp.
    WaterSurfaceMesh(40.0f, 30.0f, {0.0f, -10.0f, 0.0f}, ring, v);
    EXPECT_NEAR(v[4].x, 20.0f, 1e-3f);
    // The corners and the player's point, with their texture coordinates.
    EXPECT_FLOAT_EQ(v[0].x, -40.0f);
    EXPECT_FLOAT_EQ(v[0].z, 30.0f);
    EXPECT_FLOAT_EQ(v[3].x, 40.0f);
    EXPECT_FLOAT_EQ(v[3].z, -30.0f);
    WaterSurfaceMesh(40.0f, 30.0f, {90.0f, 0.0f, -90.0f}, ring, v);
    EXPECT_FLOAT_EQ(v[7].x, 40.0f);
    EXPECT_FLOAT_EQ(v[7].z, -30.0f);
    // u = (40 + 270) x 4.740741 = 1469.6; v = 255 - (-30 + 270) x 4.740741 = -882.8.
    EXPECT_EQ(v[7].u, 1469);
    EXPECT_EQ(v[7].v, -882);
}

// The background tree's first picture steps through the fifteen water frames
// in the model itself, its two flag bits kept; level 2 has no tree.
TEST_F(WaterTest, TheTreesFirstPictureIsTheFrameModuloFifteen) {
    auto* plist = static_cast<std::uint16_t*>(platform::LowCalloc(4, sizeof(std::uint16_t)));
    plist[0] = 8;      // texture chunk
    plist[1] = 0xC00B; // flag bits and picture 11
    plist[2] = 255;
    auto* model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
    model->plist = plist;
    qzObject tree{};
    tree.model = model;
    tree.scl[0] = tree.scl[1] = tree.scl[2] = 1.0f;
    tree.evalFlags = 0x1F;
    qzObject* const saved = SuimenModels.tree[0];
    SuimenModels.tree[0] = &tree;
    const std::uint8_t savedPose = PoseDisplayMode;
    PoseDisplayMode = 0;
    struct Case {
        std::uint32_t frame;
        std::uint16_t word;
    };
    const Case cases[] = {{47, 0xC002}, {14, 0xC00E}, {15, 0xC000}, {31, 0xC001}};
    WaterLevel = 0;
    for (const Case& c : cases) {
        StageFrameCounter = c.frame;
        SuimenManagerDisplay(nullptr);
        EXPECT_EQ(plist[1], c.word) << c.frame;
    }
    WaterLevel = 2;
    StageFrameCounter = 20;
    SuimenManagerDisplay(nullptr);
    EXPECT_EQ(plist[1], 0xC001) << "level 2 draws nothing";
    PoseDisplayMode = savedPose;
    SuimenModels.tree[0] = saved;
    platform::LowFree(model);
    platform::LowFree(plist);
}

// A plain-quad piece lays its four corners flat at the centre's height, and
// the render-state words come back as they were.
TEST_F(WaterTest, TheQuadsCornersLieFlatAtTheHalfSizes) {
    Task* m = RunningManager();
    ASSERT_NE(m, nullptr);
    auto* positions = static_cast<qzVector*>(platform::LowCalloc(4, sizeof(qzVector)));
    for (int k = 0; k < 4; ++k) positions[k] = {9.0f, 7.0f, 9.0f};
    auto* attrs = static_cast<qzVertexAttr*>(platform::LowCalloc(2, sizeof(qzVertexAttr)));
    attrs[0].kind = 1;
    attrs[0].format = sizeof(qzVector);
    attrs[0].size = 4 * sizeof(qzVector);
    attrs[0].data = positions;
    attrs[1].kind = kQzVertexAttrEnd;
    auto* quad = static_cast<qzModel*>(platform::LowCalloc(1, sizeof(qzModel)));
    quad->vertexAttrs = attrs;
    qzModel* const savedQuad = SuimenModels.quad;
    SuimenModels.quad = quad;
    CameraView view{};
    view.position = {0.0f, -200.0f, 0.0f};
    CameraView* const savedView = CameraViews[0];
    const int savedIndex = CameraViewIndex;
    CameraViews[0] = &view;
    CameraViewIndex = 0;
    const std::uint32_t words[3] = {0x11u, 0x22u, 0x33u};
    std::copy(words, words + 3, RenderStateWords);
    Task* piece = WaterPieceCreate(m, &WaterPieceTable[11]);
    ASSERT_NE(piece, nullptr);
    piece->entity->action = 1;
    // Drawn in the second display pass, after the opaque draws.
    EXPECT_EQ(piece->displaySorted, WaterPieceDisplay);
    EXPECT_EQ(piece->display, nullptr);
    WaterPieceDisplay(piece);
    const qzVector want[4] = {{-50.0f, 0.0f, 30.0f}, {-50.0f, 0.0f, -30.0f}, {50.0f, 0.0f, 30.0f}, {50.0f, 0.0f, -30.0f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(positions[k].x, want[k].x) << k;
        EXPECT_FLOAT_EQ(positions[k].y, 0.0f) << k;
        EXPECT_FLOAT_EQ(positions[k].z, want[k].z) << k;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(RenderStateWords[k], words[k]) << k;
    TaskDelete(piece);
    CameraViews[0] = savedView;
    CameraViewIndex = savedIndex;
    SuimenModels.quad = savedQuad;
    platform::LowFree(quad);
    platform::LowFree(attrs);
    platform::LowFree(positions);
}

} // namespace suimen_test
