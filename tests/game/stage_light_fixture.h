// A stage load with a light file that reads twelve known words (1.5, 3.0,
// ... 18.0) into the first loaded light record and 0x77 bytes into the
// next, and a saved copy filled with 0xAB beforehand. The stage's release
// runs at tear-down; the light records, services and player mode are put back.
#pragma once

#include <cstdint>
#include <cstring>

#include "src/core/game_state.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

namespace stagelighttest {

class StageLightFileTest : public tasktest::TaskTest {
protected:
    static void FakeLightFile(const char*) {
        float words[12];
        for (int i = 0; i < 12; ++i) words[i] = static_cast<float>(i + 1) * 1.5f;
        std::memcpy(StageLightExtended[0], words, sizeof words);
        std::memset(StageLightExtended[1], 0x77, sizeof StageLightExtended[1]);
    }
    // The stage's release, run at tear-down.
    virtual void FreeStage() = 0;
    void SetUp() override {
        TaskTest::SetUp();
        std::memcpy(savedCopy_, StageLightSaved, sizeof savedCopy_);
        std::memcpy(savedLoaded_, StageLightExtended, sizeof savedLoaded_);
        savedTwo_ = TwoPlayerMode;
        services_.lightFileLoad = FakeLightFile;
        StageServicesCurrent = &services_;
        std::memset(StageLightSaved, 0xAB, sizeof StageLightSaved);
    }
    void TearDown() override {
        FreeStage();
        StageServicesCurrent = &StageServicesDefault;
        std::memcpy(StageLightSaved, savedCopy_, sizeof savedCopy_);
        std::memcpy(StageLightExtended, savedLoaded_, sizeof savedLoaded_);
        TwoPlayerMode = savedTwo_;
        TaskTest::TearDown();
    }
    // The saved copy holds all twelve words of the loaded record and none of
    // the next.
    static void ExpectKept(int two) {
        EXPECT_EQ(std::memcmp(StageLightSaved, StageLightExtended[0], sizeof StageLightSaved), 0) << two;
        float first = 0.0f, last = 0.0f;
        std::memcpy(&first, StageLightSaved, 4);
        std::memcpy(&last, StageLightSaved + 44, 4);
        EXPECT_EQ(first, 1.5f) << two;
        EXPECT_EQ(last, 18.0f) << two << ": all twelve words, none of the next record";
    }
    StageServices services_{};
    std::uint8_t savedCopy_[sizeof StageLightSaved]{};
    std::uint8_t savedLoaded_[sizeof StageLightExtended]{};
    int savedTwo_ = 0;
};

} // namespace stagelighttest
