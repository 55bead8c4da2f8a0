// The demo set's cocoons: "MayuObjectList" holds a model for each cocoon
// kind, read through the accessor only as far as the list goes.
#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_cocoon.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace al_cocoon_data_test {

class CocoonDemoData : public textest::TextureTest {
  protected:
    // The base fixture goes first, then the library file is written into the test's directory,
    // since the load that follows has to find it there.
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    // Tasks are deleted while the library is still loaded, and the base fixture goes last.
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(CocoonDemoData, EachKindHasAModelAndNoEntryLiesPastTheList) {
    const qzObject* seen[kCocoonKinds] = {};
    for (int kind = 0; kind < kCocoonKinds; ++kind) {
        seen[kind] = AL_CocoonObject(kind);
        ASSERT_NE(seen[kind], nullptr) << kind;
        EXPECT_NE(seen[kind]->model.get(), nullptr) << kind;
    }
    // Comparing entries 0, 1 and 2 needs kCocoonKinds to be at least 3.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    // kCocoonKinds itself is the first index past the end.
    EXPECT_EQ(AL_CocoonObject(kCocoonKinds), nullptr);
    EXPECT_EQ(AL_CocoonObject(-1), nullptr);
    // TearDown unloads again after this, so a second unload has to be harmless.
    DataLibraryUnload();
    EXPECT_EQ(AL_CocoonObject(0), nullptr) << "no library";
}

} // namespace al_cocoon_data_test
