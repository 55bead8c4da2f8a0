// Loading jobs and the loading screen, observed through a recording render
// glue: the job's results reach the caller, both runners keep frames coming,
// and the overlay's icon, tips and guide pet advance and scale as they should.
#include "port/loading_jobs.h"

#include "port/app_shell.h"
#include "port/input_way.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// One recorded draw of the overlay, with its fields in the order the glue's draw callback receives
// them. Positions and sizes are in the overlay's own units, and s and t are texture fractions from
// 0 to 1.
struct Sprite {
    QXVTexBinding* binding;
    float x, y, w, h, depth, s0, t0, s1, t1;
    std::uint32_t rgba;
};

// Stand-ins for texture bindings; only their addresses matter.
int g_pictures[4];
QXVTexBinding* Picture(int i) { return reinterpret_cast<QXVTexBinding*>(&g_pictures[i]); }
// The order matters: the glue's picture callback turns the index it is asked for straight into
// Picture(index), so the caption has to stay 0 and the icon sheet 1. The pet and the tips are
// handed out by the member callback instead.
QXVTexBinding* const kCaption = Picture(0);
QXVTexBinding* const kIcons = Picture(1);
QXVTexBinding* const kPet = Picture(2);
QXVTexBinding* const kTips = Picture(3);

// What the glue was asked to do. Written by the main thread only, except the
// frame counter, which jobs' callbacks watch.
struct Recording {
    // Kept in draw order. The icon test relies on the icon coming first and the caption second.
    std::vector<Sprite> sprites;
    // Atomic because DoWork polls it on the job's thread while the main thread counts up.
    std::atomic<int> frames{0};
    int captures = 0;
    std::vector<int> captureDraws;
    std::vector<std::array<float, 6>> viewportSets;
    // What the glue reports as the current viewport. Setting a viewport is only recorded and never
    // changes this, so a test can compare the restoring call with it.
    std::array<float, 6> viewport = {0, 0, 640, 480, 0, 1};
    // When false, the picture callback returns null and the member callback leaves its output
    // untouched, which is how a failed load looks to the caller.
    bool picturesAvailable = true;
    std::vector<std::string> paks;
    std::vector<std::string> members;
    int pakCloses = 0;
};
// The glue holds plain function pointers, so its lambdas cannot capture the fixture and reach the
// recording through this global.
Recording* g_rec = nullptr;

// Filled by position, so these lambdas must follow the order of the members of QXVLoadingGlue.
const QXVLoadingGlue kRecordingGlue = {
    [](float out[6]) {
        for (int i = 0; i < 6; ++i) out[i] = g_rec->viewport[i];
    },
    [](float x, float y, float w, float h, float zmin, float zmax) {
        g_rec->viewportSets.push_back({x, y, w, h, zmin, zmax});
    },
    [] { g_rec->frames.fetch_add(1); },
    [] { ++g_rec->captures; },
    [](int alpha) { g_rec->captureDraws.push_back(alpha); },
    [](QXVTexBinding* b, float x, float y, float w, float h, float depth, float s0, float t0, float s1, float t1,
       std::uint32_t rgba) { g_rec->sprites.push_back({b, x, y, w, h, depth, s0, t0, s1, t1, rgba}); },
    [](int index) { return g_rec->picturesAvailable ? Picture(index) : nullptr; },
    [](const char* name) { g_rec->paks.emplace_back(name); },
    [](const char* member, QXVTexBinding** out) {
        // Recorded before the availability check, so a load that fails still shows which member
        // was asked for.
        g_rec->members.emplace_back(member);
        if (!g_rec->picturesAvailable) return;
        *out = std::string(member).find("tutvob") != std::string::npos ? kPet : kTips;
    },
    [] { ++g_rec->pakCloses; },
};

// The loading code keeps its state in globals, so each test starts by setting them all to known
// values. The tips pictures are the exception: once loaded, they outlive the fixture.
class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The callbacks use g_rec without a null check, so it is set before the glue goes in and
        // cleared after the glue is taken out.
        g_rec = &rec;
        QXVLoadingGlueSet(&kRecordingGlue);
        LoadingMode = 1;
        LoadingOverlayActive = 0;
        LoadingPresentCount = 0;
        LoadingCaptureRequest = 1;
        LoadingIconVisible = 1;
        LoadingDrawGuard = 1;
        LoadingTipsVisible = 0;
        LoadingTipIndex = 0;
        LoadingTipTimer = 0;
        LoadingPetFrame = 0;
        // The counter runs from 2 to 29, so 2 is the start of the icon's cycle.
        LoadingIconCounter = 2;
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        FullScreenMode = 0;
        InputWay[0] = 1;
    }
    void TearDown() override {
        QXVLoadingGlueSet(nullptr);
        g_rec = nullptr;
    }

    // Loads the tips pictures (once per process) so tips and pet get drawn.
    void LoadTipsPictures() {
        // Goes through the recording glue, so the kept bindings are kPet and kTips. They stay
        // valid for later tests because g_pictures is static. The records are cleared so that a
        // test sees only its own calls.
        QXVLoadingTipsLoad(1);
        rec.paks.clear();
        rec.members.clear();
        rec.pakCloses = 0;
    }

    // Returns copies in draw order, so back() is the latest draw of that picture.
    std::vector<Sprite> SpritesOf(QXVTexBinding* picture) const {
        std::vector<Sprite> out;
        for (const Sprite& s : rec.sprites)
            if (s.binding == picture) out.push_back(s);
        return out;
    }

    Recording rec;
};

using Runner = void (*)(QXVJobCallback, void*);
const struct {
    const char* name;
    Runner run;
} kRunners[] = {{"NowLoading", QXV_AsynDoWithNowLoading}, {"CurrentFrame", QXV_AsynDoWithCurrentFrame}};

// A job's user data: waits for the main thread to present `framesWanted`
// frames (at most two seconds), then fills a block the caller checks.
struct Work {
    // Compared with the recording's running total, not with the frames of this job. A test that
    // runs several jobs must reset the total or add it to this number.
    int framesWanted = 0;
    bool sawFrames = false;
    std::vector<int> block;
    std::thread::id ranOn;
    std::string threadName;
};

// Runs on the job's thread, so it only touches the atomic counter and its own Work and leaves the
// checks to the main thread, which makes them after the runner has returned.
void DoWork(void* data) {
    auto* work = static_cast<Work*>(data);
    work->ranOn = std::this_thread::get_id();
    // On Linux a thread name has at most 15 characters and a terminator.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    work->threadName = name;
    // With a deadline, a runner that presents no frames fails the test through sawFrames instead
    // of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_rec->frames.load() < work->framesWanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    work->sawFrames = g_rec->frames.load() >= work->framesWanted;
    // 65536 values with a known pattern, such as block[3] = 21, so a result that is incomplete
    // when the runner returns shows up as a mismatch.
    work->block.resize(1 << 16);
    for (std::size_t i = 0; i < work->block.size(); ++i) work->block[i] = static_cast<int>(i * 7);
}

TEST_F(LoadingScreen, JobResultsAreVisibleWhenTheRunnerReturns) {
    for (const auto& runner : kRunners) {
        SCOPED_TRACE(runner.name);
        // Both runners share one recording, so without this reset the second job would find its
        // two frames already counted.
        rec.frames = 0;
        Work work;
        work.framesWanted = 2;
        runner.run(DoWork, &work);
        EXPECT_TRUE(work.sawFrames) << "the main thread keeps presenting while the job runs";
        EXPECT_NE(work.ranOn, std::this_thread::get_id());
        EXPECT_EQ(work.threadName, "AsynDo");
        ASSERT_EQ(work.block.size(), 1u << 16);
        bool intact = true;
        // Folded into one flag so that a broken block gives one failure, not up to 65536.
        for (std::size_t i = 0; i < work.block.size(); ++i) intact = intact && work.block[i] == static_cast<int>(i * 7);
        EXPECT_TRUE(intact);
        EXPECT_EQ(LoadingOverlayActive, 1) << "the present step ends the overlay, not the runner";
        EXPECT_EQ(LoadingDrawGuard, 1);
    }
}

TEST_F(LoadingScreen, ACallbackThatReturnsAtOnce) {
    int calls = 0;
    for (int i = 0; i < 50; ++i) {
        // A leftover value, so that the 0 expected below can only come from the runner's own
        // reset.
        LoadingPresentCount = 3;
        // Such a job may end before the main thread presents anything, and 50 rounds give that
        // race many chances to appear. The plain int needs no lock as long as each runner returns
        // only after its job is done. Two runners times 50 rounds make the 100 calls.
        QXV_AsynDoWithNowLoading([](void* n) { ++*static_cast<int*>(n); }, &calls);
        EXPECT_EQ(LoadingPresentCount, 0);
        QXV_AsynDoWithCurrentFrame([](void* n) { ++*static_cast<int*>(n); }, &calls);
    }
    EXPECT_EQ(calls, 100);
}

TEST_F(LoadingScreen, NowLoadingFramesUseTheWholeScreenAndPutTheViewportBack) {
    // Differs from both the fixture's default and the full screen, so putting back the wrong
    // viewport cannot pass.
    rec.viewport = {10, 20, 300, 200, 0, 1};
    Work work;
    work.framesWanted = 3;
    QXV_AsynDoWithNowLoading(DoWork, &work);
    ASSERT_TRUE(work.sawFrames);

    const int frames = rec.frames.load();
    // Each frame sets the viewport twice, first the whole screen and then the saved one. Three
    // frames give six entries: 0, 2 and 4 are the full screen, 1, 3 and 5 the restore.
    ASSERT_EQ(rec.viewportSets.size(), 2u * frames);
    for (int f = 0; f < frames; ++f) {
        EXPECT_EQ(rec.viewportSets[2 * f], (std::array<float, 6>{0, 0, 1280, 720, 0, 1}));
        EXPECT_EQ(rec.viewportSets[2 * f + 1], rec.viewport);
    }
    EXPECT_EQ(SpritesOf(kIcons).size(), static_cast<std::size_t>(frames)) << "one overlay per frame";
    EXPECT_TRUE(rec.captureDraws.empty());
    EXPECT_EQ(rec.captures, 0);
}

TEST_F(LoadingScreen, CurrentFrameKeepsTheCapturedImageOnScreen) {
    Work work;
    work.framesWanted = 2;
    QXV_AsynDoWithCurrentFrame(DoWork, &work);
    ASSERT_TRUE(work.sawFrames);
    EXPECT_EQ(rec.captures, 1);
    EXPECT_EQ(LoadingCaptureRequest, 0);
    // The parentheses choose the count-and-value constructor: 3 frames expect {255, 255, 255}, one
    // opaque draw of the capture per frame.
    EXPECT_EQ(rec.captureDraws, std::vector<int>(rec.frames.load(), 255));

    // Without a new request the last capture is drawn again.
    rec.frames = 0;
    // The first run has left LoadingCaptureRequest at 0, so the capture count must stay at 1.
    QXV_AsynDoWithCurrentFrame(DoWork, &work);
    EXPECT_EQ(rec.captures, 1);
}

TEST_F(LoadingScreen, NowLoadingJobsStillPresentAfterACurrentFrameJob) {
    LoadingMode = 0;
    Work first;
    first.framesWanted = 1;
    QXV_AsynDoWithCurrentFrame(DoWork, &first);
    ASSERT_TRUE(first.sawFrames);
    EXPECT_EQ(LoadingDrawGuard, 1);

    LoadingMode = 1;
    // The total still holds the first job's frames. If that job ended at 3, the second one waits
    // for 5, which it reaches only if its own runner presents.
    const int before = rec.frames.load();
    Work second;
    second.framesWanted = before + 2;
    QXV_AsynDoWithNowLoading(DoWork, &second);
    EXPECT_TRUE(second.sawFrames) << "the Now Loading runner must draw its own frames";
}

TEST_F(LoadingScreen, IconCyclesThroughItsFourteenCellsTwoCallsEach) {
    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingIconCounter, 3);
    ASSERT_EQ(rec.sprites.size(), 2u);
    const Sprite icon = rec.sprites[0];
    EXPECT_EQ(icon.binding, kIcons);
    EXPECT_FLOAT_EQ(icon.x, 340.0f);
    EXPECT_FLOAT_EQ(icon.y, 400.0f);
    EXPECT_FLOAT_EQ(icon.w, 54.4f);
    EXPECT_FLOAT_EQ(icon.h, 54.4f);
    EXPECT_EQ(icon.depth, 0.0f);
    EXPECT_EQ(icon.rgba, 0xFFFFFFFFu);
    EXPECT_EQ((std::array<float, 4>{icon.s0, icon.t0, icon.s1, icon.t1}), (std::array<float, 4>{0, 0, 0.25f, 0.25f}));
    const Sprite caption = rec.sprites[1];
    EXPECT_EQ(caption.binding, kCaption);
    EXPECT_EQ((std::array<float, 8>{caption.x, caption.y, caption.w, caption.h, caption.s0, caption.t0, caption.s1,
                                    caption.t1}),
              (std::array<float, 8>{403, 412, 256, 64, 0, 0, 1, 1}));

    // Up to counter 29, which shows the last cell (column 1, row 3).
    for (int i = 0; i < 26; ++i) QXVLoadingOverlayDraw();
    // The first draw took the counter from 2 to 3 and 26 more take it to 29. Two counts share a
    // cell, so 29 shows cell (29 - 2) / 2 = 13, which in a grid four cells wide is column 1, row
    // 3.
    EXPECT_EQ(LoadingIconCounter, 29);
    // Copied by value, since SpritesOf returns a temporary vector and a reference into it would
    // dangle.
    const Sprite last = SpritesOf(kIcons).back();
    EXPECT_EQ((std::array<float, 4>{last.s0, last.t0, last.s1, last.t1}), (std::array<float, 4>{0.25f, 0.75f, 0.5f, 1}));
    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingIconCounter, 2) << "wraps back to the first cell";

    // A full cycle shows every cell exactly twice.
    rec.sprites.clear();
    // 14 cells at two draws each make 28 draws, which bring the counter back to where it started.
    for (int i = 0; i < 28; ++i) {
        QXVLoadingOverlayDraw();
        EXPECT_GE(LoadingIconCounter, 2);
        EXPECT_LE(LoadingIconCounter, 29);
    }
    int shown[16] = {};
    // Turns the texture corner back into a cell number: s0 = 0.25 and t0 = 0.75 give 3 * 4 + 1 =
    // 13. Quarters are exact in floating point, so the casts lose nothing.
    for (const Sprite& s : SpritesOf(kIcons)) ++shown[static_cast<int>(s.t0 * 4) * 4 + static_cast<int>(s.s0 * 4)];
    for (int cell = 0; cell < 14; ++cell) EXPECT_EQ(shown[cell], 2) << "cell " << cell;
    // The sheet has room for 16 cells, but the last two are not part of the cycle.
    EXPECT_EQ(shown[14] + shown[15], 0);
}

TEST_F(LoadingScreen, HiddenIconOrMissingPicturesDrawNothing) {
    LoadingIconVisible = 0;
    QXVLoadingOverlayDraw();
    EXPECT_TRUE(rec.sprites.empty());
    EXPECT_EQ(LoadingIconCounter, 3) << "the counter runs on while hidden";

    LoadingIconVisible = 1;
    rec.picturesAvailable = false;
    QXVLoadingOverlayDraw();
    EXPECT_TRUE(rec.sprites.empty());
}

TEST_F(LoadingScreen, TipsLoadUsesTheVariantOfTheInputDeviceAndEndsTheOverlay) {
    // The pictures are kept for the whole run; with them already loaded by an
    // earlier test in this process, the member loads cannot be observed.
    LoadingTipsVisible = 1;
    // Used as a probe: with tips visible, the pet is drawn only if its picture is already loaded.
    QXVLoadingOverlayDraw();
    // GoogleTest runs a suite in order of definition unless told to shuffle, so this test has to
    // stay above those that call LoadTipsPictures, or it is skipped in a full run.
    if (!SpritesOf(kPet).empty()) GTEST_SKIP() << "tips pictures already loaded in this process";
    LoadingTipsVisible = 0;

    rec.picturesAvailable = false;
    InputWay[0] = 1;
    LoadingOverlayActive = 1;
    LoadingPresentCount = 4;
    QXVLoadingTipsLoad(3);
    EXPECT_EQ(rec.paks, std::vector<std::string>{"\\QXV\\tips3.pak"});
    EXPECT_EQ(rec.members, (std::vector<std::string>{"\\tips3\\tutvob.dds", "\\tips3\\tips.dds"}));
    // The pak is closed even though neither member could be loaded.
    EXPECT_EQ(rec.pakCloses, 1);
    EXPECT_EQ(LoadingOverlayActive, 0);
    EXPECT_EQ(LoadingPresentCount, 0);
    EXPECT_EQ(LoadingIconVisible, 1);
    EXPECT_EQ(LoadingTipsVisible, 0);

    // Nothing was loaded, so the next call tries again, now for the keyboard.
    rec.picturesAvailable = true;
    rec.paks.clear();
    rec.members.clear();
    InputWay[0] = 0;
    QXVLoadingTipsLoad(2);
    EXPECT_EQ(rec.paks, std::vector<std::string>{"\\QXV\\tipsK2.pak"});
    EXPECT_EQ(rec.members, (std::vector<std::string>{"\\tipsK2\\tutvob.dds", "\\tipsK2\\tips.dds"}));

    // Once loaded, the pictures stay.
    rec.members.clear();
    QXVLoadingTipsLoad(2);
    EXPECT_TRUE(rec.members.empty());
}

TEST_F(LoadingScreen, TipsAdvanceEvery180FramesAndWrap) {
    LoadTipsPictures();
    LoadingTipsVisible = 1;

    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingTipIndex, 1) << "the first overlay frame shows tip 1";
    // A timer of 0 advances the tip before it is drawn, and the timer then starts counting.
    EXPECT_EQ(LoadingTipTimer, 1);
    ASSERT_EQ(SpritesOf(kTips).size(), 1u);
    Sprite tip = SpritesOf(kTips)[0];
    // The sheet is cut into text rows of 30 texels. Tip 1 covers rows 3 and 4, so t runs from
    // 90/1024 to 150/1024.
    EXPECT_FLOAT_EQ(tip.t0, 3 * 30 / 1024.0f);
    EXPECT_FLOAT_EQ(tip.t1, 5 * 30 / 1024.0f);
    EXPECT_FLOAT_EQ(tip.s0, 30 / 1024.0f);
    EXPECT_FLOAT_EQ(tip.s1, 920 / 1024.0f);
    // Two rows of 30, times 0.9 for the 4:3 window the fixture sets, times 2/3 to get to overlay
    // units: 36.
    EXPECT_FLOAT_EQ(tip.h, 2 * 30 * 0.9f * 2 / 3);

    // With the first draw these make 180, which brings the timer back to 0. The tip changes only
    // on the draw after that.
    for (int i = 0; i < 179; ++i) QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingTipIndex, 1);
    EXPECT_EQ(LoadingTipTimer, 0);
    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingTipIndex, 2);

    // There are 13 tips, 0 to 12, so advancing from the last one must give 0.
    LoadingTipIndex = 12;
    LoadingTipTimer = 0;
    rec.sprites.clear();
    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingTipIndex, 0) << "the 13th advance wraps to tip 0";
    tip = SpritesOf(kTips)[0];
    EXPECT_FLOAT_EQ(tip.t0, 0.0f);
    EXPECT_FLOAT_EQ(tip.t1, 3 * 30 / 1024.0f);
}

TEST_F(LoadingScreen, GuidePetWalksThroughItsGrid) {
    LoadTipsPictures();
    LoadingTipsVisible = 1;
    LoadingPetFrame = 9;  // the next frame, 10, is column 1 of row 1
    QXVLoadingOverlayDraw();
    ASSERT_EQ(SpritesOf(kPet).size(), 1u);
    const Sprite pet = SpritesOf(kPet)[0];
    // The grid is nine cells wide with rows of 76 texels: 10 % 9 = 1 is the column and 10 / 9 = 1
    // the row.
    EXPECT_FLOAT_EQ(pet.s0, 1 / 9.0f);
    EXPECT_FLOAT_EQ(pet.s1, 2 / 9.0f);
    EXPECT_FLOAT_EQ(pet.t0, 76 / 256.0f);
    EXPECT_FLOAT_EQ(pet.t1, 152 / 256.0f);

    // The walk has 24 frames, 0 to 23, so the third row uses only six of its nine cells.
    LoadingPetFrame = 23;
    QXVLoadingOverlayDraw();
    EXPECT_EQ(LoadingPetFrame, 0);

    LoadingTipsVisible = 0;
    rec.sprites.clear();
    QXVLoadingOverlayDraw();
    EXPECT_TRUE(SpritesOf(kPet).empty());
    EXPECT_TRUE(SpritesOf(kTips).empty());
}

TEST_F(LoadingScreen, NarrowWindowsShowTheTipsAtNineTenths) {
    LoadTipsPictures();
    // Windows of 4:3 or narrower get 0.9 and 16:9 ones get 1.0. No case lies between, so the exact
    // switching point is not pinned down.
    const struct {
        float w, h, scale;
    } cases[] = {{640, 480, 0.9f}, {1024, 768, 0.9f}, {1280, 960, 0.9f},
                 {1280, 1024, 0.9f}, {1280, 720, 1.0f}, {853, 480, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        LoadingTipsVisible = 1;
        rec.sprites.clear();
        QXVLoadingOverlayDraw();
        ASSERT_EQ(SpritesOf(kTips).size(), 1u);
        // Centres a panel 947 wide in a layout 960 wide: x0 is 53.85 at 0.9 and 6.5 at 1.0. The
        // factor 2/3 below turns layout units into overlay units, so the tip starts at x = 69.23
        // or 37.67.
        const float x0 = (960 - 947 * c.scale) / 2;
        const Sprite tip = SpritesOf(kTips)[0];
        EXPECT_FLOAT_EQ(tip.w, 890 * c.scale * 2 / 3);
        EXPECT_FLOAT_EQ(tip.x, (x0 + 50) * 2 / 3);
        // Half the scaled height is taken off, so the box stays centred on y = 240 at either
        // scale.
        EXPECT_FLOAT_EQ(tip.y, 240 - 52 * c.scale * 0.5f * 2 / 3);
        const Sprite pet = SpritesOf(kPet)[0];
        EXPECT_FLOAT_EQ(pet.x, (x0 - 5) * 2 / 3);
        EXPECT_FLOAT_EQ(pet.h, 67.6f * c.scale * 2 / 3);
    }
}

} // namespace
