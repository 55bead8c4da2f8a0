// A pet garden over the demo data library: the library loaded from a
// temporary data folder, the collision lists and the world entity table
// fresh, garden 1 current and the world active; all put back afterwards.
#pragma once
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace petlibtest {

class PetLibraryTest : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        CollisionListsInit();
        ALW_InitWorld();
        AL_CurrentKind() = AL_NextKind() = 1;
        AlwControl.worldActive = 1;
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        TaskDeleteAll();
        DataLibraryUnload();
        AlwControl.worldActive = 0;
        AL_CurrentKind() = AL_NextKind() = -1;
        ALW_InitWorld();
        CollisionListsReset();
        TextureTest::TearDown();
    }
};

} // namespace petlibtest
