// The press's display on the recording device with the demo data library:
// the highway's press queues its body depth-sorted and its glow in the
// pulsing colour, then puts back the control flags and the normal alpha
// blending.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "platform/gpu/gpu_types.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_ce_hammer_draw_test {

TEST(CePressGlow, PulsesFromHalfToFullWhiteEverySixtyFourFrames) {
    struct Row {
        std::uint32_t frame;
        std::uint32_t colour;
    };
    // sin(frame x 512): 0 at 0 and 64 (a half turn), 1 at 32.
    const Row rows[] = {{0, 0x7F7F7F7Fu}, {32, 0xFFFFFFFFu}, {64, 0x7F7F7F7Fu}, {96, 0xFFFFFFFFu}, {128, 0x7F7F7F7Fu}};
    for (const Row& r : rows) EXPECT_EQ(CePressGlowColour(r.frame), r.colour) << r.frame;
    // Between the ends it lies strictly between them, the same on each side.
    EXPECT_EQ(CePressGlowColour(16), CePressGlowColour(48));
    EXPECT_GT(CePressGlowColour(16) >> 24, 0x7Fu);
    EXPECT_LT(CePressGlowColour(16) >> 24, 0xFFu);
}

class CePressDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        savedStage_ = StageNumber;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        SortedQueueFree();
        StageNumber = savedStage_;
        FrameCounter = savedFrame_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // A press 40 in front of the camera, without land.
    Task* Press() {
        Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork3 | kTaskWork4, 2, NullTaskFunc, "HAMMER");
        if (!t) return nullptr;
        t->entity->pos = {0.0f, 0.0f, -40.0f};
        t->entity->rot = {0x100, 0, 0x100};
        t->entity->scale = {0.0f, 0.0f, 10.0f};
        return CeHammerStart(t, nullptr) == 1 ? t : nullptr;
    }
    // The library's box made see-through, so its draws wait in the queue.
    static const qzModel* Queued(const char* name) {
        auto* model = static_cast<qzModel*>(DataLibGetSymbol(name));
        if (!model) return nullptr;
        model->translucentMeshes = model->opaqueMeshes;
        model->translucentCount = model->opaqueCount;
        model->opaqueMeshes = nullptr;
        model->opaqueCount = 0;
        return model;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
    int savedStage_ = 0;
};

TEST_F(CePressDrawTest, HighwayPressQueuesItsBodyAndItsPulsingGlow) {
    StageNumber = 14;
    const qzModel* body = Queued("rh_hammer_body");
    const qzModel* glow = Queued("rh_hammer_glow");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(glow, nullptr);
    Task* press = Press();
    ASSERT_NE(press, nullptr);
    SortedQueueCreate(8);
    for (const std::uint32_t frame : {0u, 32u, 16u}) {
        FrameCounter = frame;
        qzControlFlags = 0x1u;
        material_.attr = 0x08000000u | 0x123u;
        press->display(press);
        ASSERT_EQ(SortedQueue.count, 2) << frame;
        EXPECT_EQ(SortedQueue.items[0].model, body) << frame;
        EXPECT_EQ(SortedQueue.items[0].kind, kSortedModel) << frame;
        EXPECT_EQ(SortedQueue.items[1].model, glow) << frame;
        EXPECT_EQ(static_cast<std::uint32_t>(SortedQueue.items[1].kind), CePressGlowColour(frame)) << frame;
        EXPECT_EQ(qzControlFlags, 0x1u) << frame << ": control bits off again";
        EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123u) << frame << ": the blend bits only";
        SortedQueue.count = 0;
    }
}

// The streets' platform draws its chunk body straight away and queues only
// its glow part, lit black to white as the highway's.
TEST_F(CePressDrawTest, StreetsPlatformQueuesItsGlowPartAfterItsChunkBody) {
    StageNumber = 17;
    const qzModel* glow = Queued("ms_hammer_glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(DataLibGetSymbol("ms_hammer_body"), nullptr);
    Task* press = Press();
    ASSERT_NE(press, nullptr);
    SortedQueueCreate(8);
    for (const std::uint32_t frame : {0u, 32u, 16u}) {
        FrameCounter = frame;
        qzControlFlags = 0x1u;
        material_.attr = 0x08000000u | 0x123u;
        press->display(press);
        ASSERT_EQ(SortedQueue.count, 1) << frame;
        EXPECT_EQ(SortedQueue.items[0].model, glow) << frame;
        EXPECT_EQ(static_cast<std::uint32_t>(SortedQueue.items[0].kind), CePressGlowColour(frame)) << frame;
        EXPECT_EQ(qzControlFlags, 0x1u) << frame;
        EXPECT_EQ(material_.attr, kMaterialBlendAlpha | 0x123u) << frame;
        SortedQueue.count = 0;
    }
}

// A streets' platform with its shade bit draws one fan on the ground below
// it: 16 rim points about its position, black fading from the middle to
// nothing at the rim. At 100 above the ground the disc is 25 x (1 - 100 /
// 250) = 15 across its radius; at 250 and without the bit there is none.
TEST_F(CePressDrawTest, StreetsPlatformShadeDiscOnTheGroundBelowIt) {
    StageNumber = 17;
    struct Row {
        const char* what;
        std::int32_t rotZ;
        float below; // the ground's depth under the platform
        bool disc;
    };
    const Row rows[] = {
        {"shaded, 100 up", 0x1100, 100.0f, true},
        {"shaded, 250 up", 0x1100, 250.0f, false},
        {"shaded, 249 up", 0x8100, 249.0f, true},
        {"no shade bit", 0x0100, 100.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* press = Press();
        ASSERT_NE(press, nullptr);
        press->entity->rot.z = r.rotZ;
        auto* w = static_cast<CeHammerWork*>(press->work4);
        w->ground = (r.rotZ & 0xF000) ? press->entity->pos.y - r.below : kCePressNoGround;
        SortedQueueCreate(8);
        rec()->ClearCalls();
        press->display(press);
        SortedQueue.count = 0;
        int fans = 0;
        for (const auto& d : Draws()) {
            if (d.args[0] != static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleFan)) continue;
            ++fans;
            EXPECT_EQ(d.args[1], 16u) << "triangles";
            const auto* f = Vertices<float>(d);
            const std::size_t stride = d.args[2] / sizeof(float);
            std::uint32_t middle, rim;
            std::memcpy(&middle, &f[3], sizeof middle);
            std::memcpy(&rim, &f[stride + 3], sizeof rim);
            EXPECT_EQ(middle, kCePressShadeColour);
            EXPECT_EQ(rim, 0u);
            // The middle on the ground under the press, the first rim point
            // one radius further along z.
            EXPECT_NEAR(f[0], 0.0f, 1e-4f);
            EXPECT_NEAR(f[1], -r.below + 0.2f, 1e-4f);
            EXPECT_NEAR(f[2], -40.0f, 1e-4f);
            const float radius = 25.0f * (1.0f - r.below / 250.0f);
            EXPECT_NEAR(f[stride + 2], -40.0f + radius, 1e-3f);
            EXPECT_NEAR(f[stride + 1], -r.below + 0.2f, 1e-4f);
        }
        EXPECT_EQ(fans, r.disc ? 1 : 0);
        TaskDeleteAll();
    }
}

// The shade disc: the platform's half width of 25 times its width factor,
// shrinking linearly with the height above the ground to nothing at 250.
TEST(CePressShade, DiscRadiusByWidthAndHeight) {
    struct Row {
        float width, height, radius;
    };
    const Row rows[] = {
        {1.0f, 0.0f, 25.0f},  {1.0f, 125.0f, 12.5f}, {2.0f, 50.0f, 40.0f}, {3.0f, 200.0f, 15.0f},
        {1.0f, 249.0f, 0.1f}, {1.0f, 250.0f, 0.0f},  {2.0f, 400.0f, 0.0f}, {1.0f, -1.0f, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(CePressShadeRadius(r.width, r.height), r.radius, 1e-4f) << r.width << " " << r.height;
}

} // namespace o_ce_hammer_draw_test
