// A fixture for tests of the file loaders and what they load: a temporary
// resource folder, the swap-once registry reset around each test, and small
// byte helpers for the files and buffers.
#pragma once
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "tools/demodata/prs_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        StageNumber = 0;
        DemoMode = 0;
        TwoPlayerMode = 0;
        ResetRegistry();
    }
    void TearDown() override {
        for (void* b : blocks_) FileFree(b);
        DeferredReleaseTick(1);
        ResetRegistry();
        StageNumber = 0;
        DemoMode = 0;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    // Opening a scope forgets every address; closing only lowers the depth.
    static void ResetRegistry() {
        QXVSwapMarksClear();
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
    }
    void Put(const std::string& name, const demodata::Bytes& bytes) const {
        dir_.Write("resource/gd_PC/" + name, bytes);
    }
    void* Keep(void* block) {
        if (block) blocks_.push_back(block);
        return block;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::vector<void*> blocks_;
};

inline demodata::Bytes Pattern(std::size_t n, unsigned seed = 1) {
    demodata::Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 31 + seed) ^ (i >> 5));
    return b;
}

inline bool AllZero(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

inline std::uint32_t U32(const void* p, std::size_t offset = 0) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, 4);
    return v;
}
inline std::uint16_t U16(const void* p, std::size_t offset) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, 2);
    return v;
}
