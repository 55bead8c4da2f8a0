// The lying hats against the demo data library: every made hat finds its
// model there and keeps the model it found when it was made (the library is
// not asked again while it is drawn); only egg-shell kinds draw as shells.
#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/objects/alo_obake_head.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

namespace hat_library_test {

class HatLibrary : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        ALW_InitWorld();
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
    }
    void TearDown() override {
        AL_CurrentKind() = AL_NextKind() = -1;
        DataLibraryUnload();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
};

TEST_F(HatLibrary, EveryMadeHatHasItsModelAndKeepsTheOneFoundWhenMade) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    for (int kind = 1; kind <= kHatMadeLast; ++kind) {
        const qzObject* model = AL_HatLyingModel(kind);
        EXPECT_NE(model, nullptr) << AL_HatLyingName(kind);
        Task* hat = ALO_CreateObakeHead(kind, &at, 0, nullptr, nullptr);
        ASSERT_NE(hat, nullptr);
        EXPECT_EQ(hat->spare1.p, model) << kind;
        TaskDelete(hat);
    }
    for (int kind : {0, 16, 84, 85}) EXPECT_EQ(AL_HatLyingModel(kind), nullptr) << kind;
}

// Drawn on the recording device: a shell kind draws the shell in its
// colour, a kind that is no hat (0, past the last shell) draws nothing.
class HatDrawn : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        ALW_InitWorld();
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
    }
    void TearDown() override {
        AL_CurrentKind() = AL_NextKind() = -1;
        DllDrawTest::TearDown();
    }
    std::size_t DrawsOf(int kind) {
        const qzVector at = {0.0f, 0.0f, 0.0f};
        Task* hat = ALO_CreateObakeHead(kind, &at, 0, nullptr, nullptr);
        EXPECT_NE(hat, nullptr);
        if (!hat) return 0;
        const std::size_t before = drawtrace::Draws(*rec()).size();
        hat->display(hat);
        const std::size_t after = drawtrace::Draws(*rec()).size();
        TaskDelete(hat);
        return after - before;
    }
};

TEST_F(HatDrawn, OnlyKinds16To84AreDrawnAsEggShells) {
    struct Row {
        int kind;
        bool drawn;
    };
    const Row rows[] = {{0, false}, {16, true}, {50, true}, {84, true}, {85, false}, {255, false}};
    for (const Row& r : rows) EXPECT_EQ(DrawsOf(r.kind) > 0, r.drawn) << r.kind;
}

} // namespace hat_library_test
