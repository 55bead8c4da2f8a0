// A story event's scene as a player sees it: the first story's step after
// stage 03 (movie 409, then event 50) played through the game-mode machine
// on the OpenGL device, two pictures of event 50 left in the build folder
// ("event_scene_50_<n>.png"). The pictures must show the scene (its ground
// fills much of the screen), not a black screen, and differ as the camera
// sweeps; the story then goes on to its next step.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/event/event_module.h"
#include "src/stage/story.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/temp_dir.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

std::uint32_t Be32At(const std::vector<unsigned char>& b, std::size_t o) {
    return static_cast<std::uint32_t>(b[o]) << 24 | static_cast<std::uint32_t>(b[o + 1]) << 16 |
           static_cast<std::uint32_t>(b[o + 2]) << 8 | b[o + 3];
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The 8-bit RGBA, non-interlaced pictures the program saves.
bool PngRead(const std::string& path, Picture* out) {
    const std::vector<unsigned char> file = testsupport::ReadFile(path);
    if (file.size() < 33 || std::memcmp(file.data() + 1, "PNG", 3) != 0) return false;
    std::vector<unsigned char> packed;
    for (std::size_t o = 8; o + 12 <= file.size();) {
        const std::uint32_t length = Be32At(file, o);
        const char* type = reinterpret_cast<const char*>(file.data() + o + 4);
        if (o + 12 + length > file.size()) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            out->width = static_cast<int>(Be32At(file, o + 8));
            out->height = static_cast<int>(Be32At(file, o + 12));
            if (file[o + 16] != 8 || file[o + 17] != 6 || file[o + 20] != 0) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), file.begin() + static_cast<long>(o) + 8,
                          file.begin() + static_cast<long>(o + 8 + length));
        }
        o += 12 + length;
    }
    const std::size_t stride = 4 * static_cast<std::size_t>(out->width);
    std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(out->height));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (out->width <= 0 || uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return false;
    out->rgba.assign(stride * static_cast<std::size_t>(out->height), 0);
    for (int y = 0; y < out->height; ++y) {
        const unsigned char* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
        unsigned char* row = out->rgba.data() + static_cast<std::size_t>(y) * stride;
        const unsigned char* up = y > 0 ? row - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            int v = line[1 + x];
            switch (line[0]) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: break;
            }
            row[x] = static_cast<unsigned char>(v);
        }
    }
    return true;
}

// The share of pixels that are clearly green (the event's ground).
double GroundShare(const Picture& p) {
    long ground = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const int r = p.rgba[i], g = p.rgba[i + 1], b = p.rgba[i + 2];
        if (g > r + 20 && g > b + 20) ++ground;
    }
    return static_cast<double>(ground) / (static_cast<double>(p.width) * p.height);
}

TEST(EventSceneRun, StoryEventFiftyShowsItsSceneAndTheStoryGoesOn) {
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    auto rig = std::make_unique<testsupport::StageRunRig>(build, platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t keptKind = StoryKind, keptStep = StoryStep;
    // Step 13 of the first story: movie 409 and event 50.
    constexpr int kStep = 13;
    const std::string pictures[2] = {build + "/event_scene_50_1.png", build + "/event_scene_50_2.png"};
    for (const std::string& p : pictures) std::filesystem::remove(p);
    StoryKind = 1;
    StoryStep = kStep;
    GameMode = kModeStoryStep;
    long playFrom = -1;
    bool played = false;
    // The rig runs frames without the main loop's clock: the event's closing
    // wait reads the timer, moved on here a 60th of a second a frame.
    const double keptMs = QXVTimer_GetInstance()->currentMs;
    for (long frame = 0; frame < 1500 && StoryStep == kStep; ++frame) {
        FrameScriptFrameSet(frame);
        QXVTimer_GetInstance()->currentMs += 1000.0 / 60.0;
        if (playFrom < 0 && EventCurrent == 50 && EventHookState == 3) {
            playFrom = frame;
            played = true;
            ASSERT_TRUE(FrameScriptParse(std::to_string(frame + 60) + " shot " + pictures[0] + "\n" +
                                         std::to_string(frame + 200) + " shot " + pictures[1] + "\n"));
        }
        AppServicesGet().frame();
    }
    FrameScriptClear();
    QXVTimer_GetInstance()->currentMs = keptMs;
    EXPECT_TRUE(played) << "event 50 never played";
    EXPECT_EQ(StoryStep, kStep + 1) << "the story did not go on";
    Picture shots[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PngRead(pictures[i], &shots[i])) << pictures[i];
        EXPECT_EQ(shots[i].width, 640) << pictures[i];
        EXPECT_GT(GroundShare(shots[i]), 0.10) << pictures[i] << ": the scene's ground is not seen";
    }
    EXPECT_NE(shots[0].rgba, shots[1].rgba);
    for (long frame = 0; frame < 30; ++frame) AppServicesGet().frame();
    StoryKind = keptKind;
    StoryStep = keptStep;
}

} // namespace
