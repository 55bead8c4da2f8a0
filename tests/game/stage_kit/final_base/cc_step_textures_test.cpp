// The final base's platforms and their own texture lists with the demo data
// library: every final-base stage hands STEP's and STEPB's lists to the
// binding by name at its load and lets them go at its release, and each
// platform draws with its own list, not the base's common one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_module/stage_services.h"
#include "src/stg34_FinalBaseVexon/stg34.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace cc_step_textures_test {

// The model lists each stage's object table load and free were handed.
std::vector<const qzTexList*> g_loaded;
std::vector<const qzTexList*> g_freed;

// Flattens a two-level table: the outer array ends at a null group and each group ends at a null
// list. With groups {a, b, null} and {c, null}, out gains a, b, c in that order. A null table adds
// nothing, and entries already in out stay.
void Lists(std::vector<const qzTexList*>& out, qzTexList* const* const* models) {
    if (!models) return;
    for (qzTexList* const* const* group = models; *group; ++group)
        for (qzTexList* const* list = *group; *list; ++list) out.push_back(*list);
}
// The pair argument goes unused; just the lists are recorded and no texture is loaded, so the
// check needs no texture files.
void LoadSeen(const TexlistPair*, qzTexList* const* const* models) { Lists(g_loaded, models); }
void FreeSeen(const TexlistPair*, qzTexList* const* const* models) { Lists(g_freed, models); }

// Compares addresses, not contents, so a different list with the same texture names does not count
// as a match.
bool Holds(const std::vector<const qzTexList*>& lists, const qzTexList* list) {
    for (const qzTexList* l : lists)
        if (l == list) return true;
    return false;
}

class CcStepTextures : public drawtest::DrawTest {
protected:
    // The order matters: the base directory has to point at the temporary folder and the library
    // has to be written there before DataLibraryLoad, and the symbols can be looked up only after
    // it has succeeded.
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        // Both pointers lead into the loaded library, so they hold only until TearDown unloads it.
        step_ = static_cast<qzTexList*>(DataLibGetSymbol(kCcStepTexListName));
        stepB_ = static_cast<qzTexList*>(DataLibGetSymbol(kCcStepBTexListName));
        savedTextures_ = CcObjectTextures;
        g_loaded.clear();
        g_freed.clear();
    }
    void TearDown() override {
        // The binding test points this at a local of its own, which is gone by now. Resetting it
        // here also covers a test that left early on a failed ASSERT.
        StageServicesCurrent = &StageServicesDefault;
        CcObjectTextures = savedTextures_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        view_.Restore();
        DrawTest::TearDown();
    }
    drawtest::SavedView view_;
    testsupport::TempDir dir_;
    std::string savedBase_;
    qzTexList* step_ = nullptr;
    qzTexList* stepB_ = nullptr;
    qzTexList* savedTextures_ = nullptr;
};

TEST_F(CcStepTextures, TheDataHoldsEachPlatformsList) {
    struct Row {
        const qzTexList* list;
        std::uint32_t count;
    } const rows[] = {{step_, 9}, {stepB_, 10}};
    for (const Row& r : rows) {
        ASSERT_NE(r.list, nullptr);
        ASSERT_EQ(r.list->count, r.count);
        EXPECT_STREQ(r.list->textures[0].name.get(), "et64_3");
    }
    // Both lists start with the same texture name, so the address is what tells them apart in the
    // tests below.
    EXPECT_NE(step_, stepB_);
}

TEST_F(CcStepTextures, EveryFinalBaseStageBindsThePlatformsListsAndLetsThemGo) {
    struct Row {
        const char* stage;
        void (*load)();
        void (*free)();
    } const rows[] = {
        {"34", Stage34Load, Stage34Free}, {"35", Stage35Load, Stage35Free}, {"36", Stage36Load, Stage36Free},
        {"37", Stage37Load, Stage37Free}, {"38", Stage38Load, Stage38Free},
    };
    ASSERT_NE(step_, nullptr);
    ASSERT_NE(stepB_, nullptr);
    StageServices services{};
    services.symbol = DataLibGetSymbol;
    services.texturesLoad = LoadSeen;
    services.texturesFree = FreeSeen;
    // From here the stages look up symbols in the real data library, while their texture loads and
    // frees end up in the two vectors.
    StageServicesCurrent = &services;
    for (const Row& r : rows) {
        // Without clearing, a list recorded for stage 34 would still satisfy the checks for stage
        // 35.
        g_loaded.clear();
        g_freed.clear();
        CcStepTexListGroup[0] = nullptr; // nothing left from the stage before
        r.load();
        EXPECT_TRUE(Holds(g_loaded, step_)) << r.stage;
        EXPECT_TRUE(Holds(g_loaded, stepB_)) << r.stage;
        r.free();
        EXPECT_TRUE(Holds(g_freed, step_)) << r.stage;
        EXPECT_TRUE(Holds(g_freed, stepB_)) << r.stage;
        // Deletes the tasks still alive so that the next stage in the table starts without them.
        TaskDeleteAll();
    }
}

TEST_F(CcStepTextures, EachPlatformDrawsWithItsOwnList) {
    // The view culls the model by its sphere: a projection and clip of the
    // test's own, not whatever the tests before it left.
    qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 10000.0f);
    // The view looks down negative z, so the platform placed at z -200 below lies between the two
    // limits.
    qzClipRangeSet(-1.0f, -10000.0f);
    void* cube = DataLibGetSymbol("model_democube");
    ASSERT_NE(cube, nullptr);
    // The common list is made current on purpose: a display that drew with it would fail the list
    // check below.
    CcObjectTextures = &CcCommonTexList;
    struct Row {
        const char* name;
        void (*display)(Task*);
        const qzTexList* list;
    } const rows[] = {{"STEP", StepDisplay, step_}, {"STEPB", StepBDisplay, stepB_}};
    for (const Row& r : rows) {
        ASSERT_NE(r.list, nullptr) << r.name;
        Task* platform = TaskCreateWithWork(kTaskEntity, 0, NullTaskFunc, r.name);
        ASSERT_NE(platform, nullptr);
        platform->entity->pos = {0.0f, 0.0f, -200.0f};
        EeStepWork work{};
        work.land.model = cube;
        platform->work2 = &work;
        // Emptied for each row, so the list found afterwards was set by this display call.
        material_.texList = nullptr;
        rec()->ClearCalls();
        r.display(platform);
        EXPECT_FALSE(Draws().empty()) << r.name;
        EXPECT_EQ(material_.texList, r.list) << r.name;
        // The work is a local of this loop pass, so the task lets go of it before it is deleted.
        platform->work2 = nullptr;
        TaskDeleteAll();
    }
}

} // namespace cc_step_textures_test
