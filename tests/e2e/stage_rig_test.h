// Shared fixture of the tests that play the demo stage: the program started
// on a small hidden window for each test (skipped where it cannot start), and
// the frame script cleared when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_demo_rig.h"

namespace testsupport {

class StageRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig_ = std::make_unique<StageDemoRig>(BuildFolderOf(testsupport::DataDllPath()), 160, 120); // small: see StageDemoRig
        if (!rig_->started()) GTEST_SKIP() << "the program cannot start here";
    }
    void TearDown() override {
        FrameScriptClear();
        rig_.reset();
    }
    std::unique_ptr<StageDemoRig> rig_;
};

} // namespace testsupport
