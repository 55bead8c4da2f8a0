// The fire bowls share one flame model: each fire's picture is written into
// its texture word just before that fire's draw, whatever another fire set
// last, and the word's top bits stay.
#include <gtest/gtest.h>

#include "graphics/model/qz_chunk_model.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_kit/sand/stg21_fire.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

namespace o_so_fire_data_test {

class SoFireDemoData : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(SoFireDemoData, EachFireDrawsItsOwnPicture) {
    auto* flame = static_cast<qzChunkModel*>(DataLibGetSymbol(kFire3.flameModel));
    ASSERT_NE(flame, nullptr);
    std::uint16_t* word = Stage16TextureWord(flame);
    ASSERT_NE(word, nullptr);
    Task* fires[2];
    const int pictures[2] = {3, 12};
    for (int i = 0; i < 2; ++i) {
        fires[i] = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "TestFire");
        ASSERT_NE(fires[i], nullptr);
        fires[i]->work4 = const_cast<FireKind*>(&kFire3);
        fires[i]->destructor = FireRelease;
        fires[i]->spare1.i = pictures[i];
    }
    for (const int order : {0, 1, 0}) {
        FireFlamePictureSet(flame, 15); // what another fire left
        FireFlameDraw(fires[order]);
        EXPECT_EQ(*word & 0x3FFFu, static_cast<unsigned>(pictures[order])) << order;
        EXPECT_EQ(*word & 0xC000u, 0x4000u);
    }
}

} // namespace o_so_fire_data_test
