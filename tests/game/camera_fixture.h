// Shared fixture of the camera tests: land (for the sweeps), a player 1 with
// a head height of 10 and a position history, empty camera areas, and the
// demo stage's camera files put into the areas the way the file loader does.
#pragma once
#include "graphics/view/qz_view.h"
#include "src/camera/camera_file.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/keyed_curve.h"
#include "src/core/pad.h"
#include "src/core/viewport.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/camera_writer.h"

#include <cstring>

namespace cameratest {

inline void ExpectNear(const qzVector& v, float x, float y, float z, float eps = 0.05f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Runs the top level's mode function of camera c once on its loaded view.
inline void RunTop(int c = 0) {
    CameraWork& w = CameraWorks[c];
    CameraWorking.position = w.view.position;
    CameraWorking.target = w.view.target;
    CameraWorking.angles = w.view.angles;
    CameraWorking.distance = w.view.distance;
    CameraWorking.direction = w.view.direction;
    CameraLevel& top = w.levels[w.top];
    top.function(&w, &top);
    ++top.counter;
}

class CameraFixture : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        CubicWeightTablesBuild();
        savedStage_ = StageNumber;
        savedLayout2_ = CameraLayout2;
        savedScreen_ = qzCurrentScreen;
        savedViewport_ = ViewportState;
        savedProjection_ = qzProjection;
        savedFov_ = qzProjectionFov;
        StageNumber = 1;
        work_ = {};
        work_.characterId = 0;
        work_.physics.headHeight = 10.0f;
        PlayerWorks[0] = &work_;
        PlayerEntities[1] = nullptr;
        PlayerWorks[1] = nullptr;
        std::memset(rings_, 0, sizeof rings_);
        PlayerPositionHistory = rings_;
        std::memset(PlayerHistoryIndex, 0, sizeof PlayerHistoryIndex);
        for (GamePad& pad : GamePads) pad = {};
        unsigned char* areas = CameraRecordSet(0);
        std::memset(areas, 0, static_cast<std::size_t>(CameraRecordSet(3) - areas) + 2 * kCameraLineTableSize);
        CameraSkipInitOnce = 1;
        CameraCollisionOff = 0;
        CameraFrozen = 0;
    }
    void TearDown() override {
        CameraDestroy();
        PlayerWorks[0] = PlayerWorks[1] = nullptr;
        PlayerPositionHistory = nullptr;
        StageNumber = savedStage_;
        CameraLayout2 = savedLayout2_;
        // A split-screen frame leaves its half of the screen set up.
        ViewportState = savedViewport_;
        qzCurrentScreen = savedScreen_;
        qzProjection = savedProjection_;
        qzProjectionFov = savedFov_;
        LandFixture::TearDown();
    }

    // The player's position, with its history entries (newest first).
    void Place(qzVector now, qzVector before) {
        reference_.pos = now;
        PlayerHistoryIndex[0] = 1;
        rings_[0][1] = now;
        rings_[0][0] = before;
    }
    // Region set 0 from the demo stage's camera file, converted as loaded.
    static void LoadDemoRegions() {
        const demodata::Bytes file = demodata::CameraRecordsFile(demodata::DemoStageCameraRegions());
        std::memcpy(CameraRecordSet(0), file.data(), file.size());
        CameraRecordsSwap(0);
    }
    static CameraRegionRecord* Region(int i) { return CameraRegionListBegin(0) + i; }
    // Line table 0 from lines written by the demo writer.
    static CameraLinePoint* LoadLines(const std::vector<demodata::CameraLine>& lines) {
        const demodata::Bytes file = demodata::CameraLinesFile(lines);
        std::memcpy(CameraLineTable(0), file.data(), file.size());
        CameraLinesSwap(static_cast<int>(file.size()), CameraLineTable(0));
        return reinterpret_cast<CameraLinePoint*>(CameraLineTable(0));
    }
    // One frame of the camera task.
    static void Frame() { TaskRunLevel(0); }

    PlayerWork work_{};
    PlayerPositionRing rings_[8]{};
    std::int16_t savedStage_ = 0;
    std::uint8_t savedLayout2_ = 0;
    qzScreen savedScreen_{};
    ViewportStateRecord savedViewport_{};
    qzProjectionState savedProjection_{};
    std::int32_t savedFov_ = 0;
};

} // namespace cameratest
