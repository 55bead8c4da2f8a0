// A temporary folder that relative game paths resolve against for one test.
#pragma once
#include "platform/fs/host_path.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

class GameFolderTest : public testing::Test {
protected:
    void SetUp() override { platform::fs::SetBaseDirectory(dir.path()); }
    void TearDown() override { platform::fs::SetBaseDirectory(""); }

    testsupport::TempDir dir;
};
