// The reel lift's drawing and the fog: in a stage lit by light bombs the
// handle alone is drawn with the fog off and the fog comes back after it;
// elsewhere every part is drawn in the stage's fog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace golem_udreel_draw_test {

constexpr int kFogRegister = 50; // pixel register: x is the fog mode the device draws with

class GolemReelDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        savedFog_ = qzFog;
        savedSuppressed_ = FogSuppressed;
        savedFlag_ = LightStageFlag;
        qzFog.mode = 3;
        FogSuppressed = 0;
        qzMtxIdentityTop();
    }
    void TearDown() override {
        TaskDeleteAll();
        qzFog = savedFog_;
        FogSuppressed = savedSuppressed_;
        LightStageFlag = savedFlag_;
        FogOnFlag = 1;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // The fog mode each draw of the display reached the device with.
    std::vector<float> FogModes(Task* reel) {
        FogOnFlag = 1;
        qzFogApply();
        float fog[4];
        QXVPixelVectorGet(kFogRegister, fog);
        rec()->ClearCalls();
        reel->display(reel);
        std::vector<float> out;
        float mode = fog[0];
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetPixelShaderConstantF) {
                if (c.args[0] <= kFogRegister && kFogRegister < c.args[0] + c.args[1])
                    std::memcpy(&mode, &c.data[(kFogRegister - c.args[0]) * 4], sizeof mode);
            } else if (c.call == platform::gpu::Call::DrawPrimitiveUP || c.call == platform::gpu::Call::DrawPrimitive ||
                       c.call == platform::gpu::Call::DrawIndexedPrimitive) {
                out.push_back(mode);
            }
        }
        return out;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    qzFogRecord savedFog_{};
    int savedSuppressed_ = 0;
    std::int32_t savedFlag_ = 0;
};

TEST_F(GolemReelDraw, InALightBombStageTheHandleAloneIsDrawnWithoutFog) {
    Task* reel = TaskCreateWithWork(kTaskEntity, 2, ObjectGolemUdreel, "ObjectGolemUdreel");
    ASSERT_NE(reel, nullptr);
    reel->entity->pos = {250.0f, 237.5f, 0.0f};
    reel->entity->scale = {0.0f, 9.0f, 1.0f};
    ObjectGolemUdreel(reel);
    ASSERT_NE(reel->display, nullptr);

    LightStageFlag = 0;
    const std::vector<float> fogged = FogModes(reel);
    // Body, rope and handle at least; every one in the stage's fog.
    ASSERT_GE(fogged.size(), 3u);
    for (float m : fogged) EXPECT_NE(m, 0.0f);

    LightStageFlag = 1;
    const std::vector<float> lit = FogModes(reel);
    ASSERT_EQ(lit.size(), fogged.size());
    // The handle's draws, after the body's and the rope's, are the only ones
    // without fog, and they come in one run.
    std::vector<std::size_t> off;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        if (lit[i] == 0.0f) {
            off.push_back(i);
        } else {
            EXPECT_EQ(lit[i], fogged[i]) << "draw " << i;
        }
    }
    ASSERT_FALSE(off.empty()) << "the handle drawn without fog";
    EXPECT_GE(off.front(), 2u) << "the body and the rope keep their fog";
    EXPECT_EQ(off.back() - off.front() + 1, off.size()) << "one run of draws";
    EXPECT_EQ(FogOnFlag, 1) << "the fog is back on after the handle";
}

} // namespace golem_udreel_draw_test
