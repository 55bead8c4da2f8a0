// Shared fixture of the stage machine and stage set-up tests: a clean stage
// world around a fake stage module (its load, free and manager hook counted),
// an empty data folder so no real module is switched in, and helpers that run
// the machine until a state or a result is reached.
#pragma once
#include "src/stage/stage_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {
class TempDir;
}

namespace stagetest {

struct FakeStageCalls {
    int loads;
    int frees;
    int hookRuns;
};
extern FakeStageCalls g_fake;

// One start row for stage 13 with three distinct variants, installed for
// character kind 0 (and so 9); the test stage has no other rows.
extern const StartPositionRow kStartRows[];

class StageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The states the machine moves to from now on (each listed once per
    // arrival), until `stop` is reached or a frame returns a non-zero result;
    // at most `frames` frames.
    struct Trace {
        std::vector<int> states;
        int result = 0;
    };
    static Trace RunUntil(int stop, int frames = 400);
    // Stage entry as the mode machine does it, then frames until play runs.
    static void EnterPlay();
    // The pad press of player 1 that the next play frame sees.
    static void PressOnPad1(std::uint32_t buttons);

private:
    testsupport::TempDir* dir_ = nullptr;
    std::string savedBase_;
};

} // namespace stagetest
