// The fortune teller's figure on the demo library: its object, its four
// motions and their shape motions are found under the names the room asks
// for (the run test sees the shapes swell the figure).
#include "src/petworld/stg_kinder/kinder_fortune.h"

#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FortuneFigureLibrary : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
};

TEST_F(FortuneFigureLibrary, TheObjectAndEveryMotionWithItsShapeAreInTheLibrary) {
    for (const char* part : {"idle", "a", "divine", "show"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(StageSymbol((std::string("motion_al_kinder_fortune_") + part).c_str()), nullptr);
        EXPECT_NE(StageSymbol((std::string("shape_al_kinder_fortune_") + part).c_str()), nullptr);
    }
    EXPECT_NE(StageSymbol("object_al_kinder_fortune"), nullptr);
}

} // namespace
