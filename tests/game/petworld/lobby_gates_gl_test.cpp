// The lobby's sprites drawn for real on OpenGL (SDL's offscreen driver) from
// the demo set's lobby list: the dark gate's two portal planes beside its
// doorway, and the exit's four sparkles around it while it can be seen.
#include "tests/game/gl_draw_fixture.h"

#include "graphics/texture/qz_texture.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/petworld/lobby/lobby_gates.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/pet_world_lists_writer.h"
#include "tools/testing/temp_dir.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class LobbyGlTest : public drawtest::GlDrawTest {
  protected:
    void SetUp() override {
        GlDrawTest::SetUp();
        if (IsSkipped()) return;
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        savedIndex_ = CameraViewIndex;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        CameraViewIndex = -1;
        LookAhead();
        qzMtxIdentityTop();
        qzTextureTableInit(Low<qzTextureRecord>(kTextureTableRecords));
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        qzTexturesInUse = 0;
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ASSERT_TRUE(demodata::WriteLobbyList(dir_.path() + "/resource/gd_PC/prs", 47700));
        TaskDeleteAll();
        AL_ClearTexListRegistry();
        ASSERT_NE(AL_LoadTexList(1, "AL_LOBBY_OBJ_TEX"), nullptr);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            TaskDeleteAll();
            AL_ReleaseTexLists(1);
            AL_ClearTexListRegistry();
            qzTextureReleaseAll();
            qzTextureTableInit(nullptr);
            qzTextureListInit(nullptr);
            platform::fs::SetBaseDirectory(savedBase_);
            ScreenWidth = savedWidth_;
            ScreenHeight = savedHeight_;
            CameraViewIndex = savedIndex_;
        }
        GlDrawTest::TearDown();
    }
    // Saves the picture when LOBBY_GL_PNG names a file.
    static void Keep(const std::vector<std::uint32_t>& pixels) {
        const char* path = std::getenv("LOBBY_GL_PNG");
        if (!path) return;
        std::vector<std::uint32_t> argb(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = pixels[i]; // A B G R in memory order
            argb[i] = (p & 0xFF000000u) | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
        }
        const demodata::Bytes png = demodata::PngFile(argb, 640, 480);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * 640 + x];
    }
    static int R(std::uint32_t p) { return p & 0xFF; }
    static int G(std::uint32_t p) { return p >> 8 & 0xFF; }
    static int B(std::uint32_t p) { return p >> 16 & 0xFF; }
    // Where a point of the camera's space lands on the screen.
    static void Screen(const qzVector& v, int* x, int* y) {
        const float a = qzCurrentScreen.distance / -v.z;
        *x = static_cast<int>(std::lround(320.0f + v.x * a * qzCurrentScreen.aspectX));
        *y = static_cast<int>(std::lround(240.0f - v.y * a * qzCurrentScreen.aspectY));
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    float savedWidth_ = 0.0f, savedHeight_ = 0.0f;
    int savedIndex_ = -1;
};

// The dark gate 60 ahead, facing the camera: its planes at x -15.8 and
// 15.8, 22 up, show the portal's violet; its doorway between them is left
// as it was (the gate's models are not in this test's data).
TEST_F(LobbyGlTest, TheDarkGatesPortalPlanesShowBesideItsDoorway) {
    const qzVector at = {0.0f, -22.0f, -62.77f};
    Task* gate = ALO_CreateLobbyGateDark(&at);
    ASSERT_NE(gate, nullptr);
    gate->entity->rot.y = 0;
    ClearScreen();
    gate->display(gate);
    const std::vector<std::uint32_t> pixels = EndAndRead();
    Keep(pixels);
    for (int plane = 0; plane < 2; ++plane) {
        SCOPED_TRACE(plane);
        int x = 0, y = 0;
        Screen({kLobbyPortalX[plane], 0.0f, -60.0f}, &x, &y);
        ASSERT_GT(x, 20);
        ASSERT_LT(x, 620);
        const std::uint32_t p = At(pixels, x, y);
        EXPECT_NE(p, kClear);
        EXPECT_GT(B(p), G(p) + 40) << "the portal's violet";
        EXPECT_GT(B(p), 0x60);
    }
    EXPECT_EQ(At(pixels, 320, 240), kClear) << "nothing in the doorway";
}

// The exit 60 ahead: a sparkle's white heart at each of its four points (the
// near and far ones in line with its centre).
TEST_F(LobbyGlTest, TheExitsSparklesShineAtItsFourPointsWhileItIsSeen) {
    const qzVector at = {0.0f, -15.0f, -60.0f};
    Task* exit = ALO_CreateLobbyExit(&at);
    ASSERT_NE(exit, nullptr);
    ClearScreen();
    exit->displayAfterSorted(exit);
    const std::vector<std::uint32_t> pixels = EndAndRead();
    Keep(pixels);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const qzVector& p = kLobbySparklePoints[k];
        int x = 0, y = 0;
        Screen({p.x, 0.0f, -60.0f + p.z}, &x, &y);
        const std::uint32_t c = At(pixels, x, y);
        EXPECT_GT(R(c), 0xE0);
        EXPECT_GT(G(c), 0xE0);
        EXPECT_GT(B(c), 0x90);
    }
    // Between the left sparkle and the two in line with the centre, nothing.
    int x = 0, y = 0;
    Screen({-9.0f, 0.0f, -60.0f}, &x, &y);
    EXPECT_EQ(At(pixels, x, y), kClear) << "nothing between the sparkles";
}

} // namespace
