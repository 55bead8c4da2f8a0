// Stage 55's background as the demo data library holds it: the stage draws it
// where it stands, around the players' start at the origin, so its box must
// reach well past the start on every side; a small box there once closed the
// players and their cameras in (the camera sits some 60 to 100 from its
// player).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg55_bg_data_test {

class Stage55BgData : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(Stage55BgData, TheBackgroundStandsAroundTheStartNotAtIt) {
    const auto* bg = static_cast<const qzObject*>(DataLibGetSymbol("lc55_bg_object"));
    ASSERT_NE(bg, nullptr);
    const auto* model = static_cast<const qzChunkModel*>(bg->model.get());
    ASSERT_NE(model, nullptr);
    const std::uint32_t* v = model->vlist.get();
    ASSERT_NE(v, nullptr);
    // One position-and-normal chunk: its header, then six floats a vertex.
    ASSERT_EQ(v[0] & 0xFFu, 41u);
    const std::uint32_t count = v[1] >> 16;
    ASSERT_GT(count, 0u);
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const float*>(v + 2 + 6 * i);
        for (int k = 0; k < 3; ++k) {
            const float c = bg->pos[k] + p[k] * bg->scl[k];
            lo[k] = std::min(lo[k], c);
            hi[k] = std::max(hi[k], c);
        }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(lo[k], -300.0f) << "axis " << k;
        EXPECT_GE(hi[k], 300.0f) << "axis " << k;
    }
}

} // namespace stg55_bg_data_test
