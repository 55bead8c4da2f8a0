// The harbour's demo data: the cloud sheet and the flying rocket's exhaust
// are textured strips whose coordinate lists move them as the stage asks
// (the sheets by their own offsets, the exhaust scrolling with the frame
// number).
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/data_library.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace stg10_demo_data_test {

class Stage10DemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        TextureTest::TearDown();
    }
    // The (u, v) of strip element j (the strip's elements start at word 6).
    static std::pair<int, int> Uv(const qzChunkModel* m, int j) {
        const std::uint16_t* p = m->plist.get();
        return {p[7 + 3 * j], p[8 + 3 * j]};
    }
};

TEST_F(Stage10DemoData, TheCloudSheetTakesItsOffsetsAndTheExhaustScrollsWithTheFrame) {
    auto* sheet = static_cast<qzChunkModel*>(DataLibGetSymbol("mh_cloud_sheet"));
    const auto* sheetUv = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("mh_cloud_sheet_uv"));
    ASSERT_TRUE(sheet && sheetUv);
    MeshFrameOffsetsApply(sheetUv, sheet, 12, -7);
    EXPECT_EQ(Uv(sheet, 0), std::make_pair(12, 0xFFF9));
    EXPECT_EQ(Uv(sheet, 3), std::make_pair(255 + 12, 255 - 7));

    const auto* exhaust = static_cast<const qzObject*>(DataLibGetSymbol("object_mh_missile_exhaust"));
    const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("mh_missile_exhaust_anim"));
    ASSERT_TRUE(exhaust && anim);
    auto* mesh = static_cast<qzChunkModel*>(exhaust->model.get());
    ASSERT_NE(mesh, nullptr);
    // Six along v a frame, the frame number taken modulo 512.
    const struct {
        int frame, v0;
    } rows[] = {{0, 0}, {1, 6}, {511, 3066}, {512, 0}, {513, 6}};
    for (const auto& row : rows) {
        MeshFrameAnimApply(mesh, row.frame, anim);
        EXPECT_EQ(Uv(mesh, 0), std::make_pair(0, row.v0)) << row.frame;
        EXPECT_EQ(Uv(mesh, 1).second, row.v0 + 255) << row.frame;
    }
}

} // namespace stg10_demo_data_test
