// Which texture list each object of stages 05, 06 and 07 draws with: the
// rows with named pictures (drums, flames, wheels, rotors) take their own
// lists, which each stage's load binds; the rows whose lists the data
// library holds (decorations, placed land models, the heavy wheel, the
// pumpkin) take those where the library has them, else their stage's list.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "graphics/texture/qz_texlist.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_kit/mine/breakable.h"
#include "src/stage_kit/mine/deco.h"
#include "src/stage_kit/mine/fire_statue.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/rotor.h"
#include "src/stage_kit/mine/wheel.h"
#include "src/stage_module/stage_services.h"
#include "src/stg05_pumpkin/o_pp_graveyard.h"
#include "src/stg05_pumpkin/stg05.h"
#include "src/stg06_mountain/stg06.h"
#include "src/stg07_coalmine/stg07.h"
#include "src/stg49_FloodedMine2P/stg49.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace object_texlists_test {

using Names = std::vector<std::string>;

// Copies the picture names in list order, so comparing the result checks count, order and spelling
// at once. The list is dereferenced without a check; callers rule out null first.
Names NamesOf(const qzTexList* list) {
    Names out;
    for (std::uint32_t i = 0; i < list->count; ++i) out.emplace_back(list->textures.get()[i].name.get());
    return out;
}

// Walks a group up to its null end and compares addresses, not names. That matters because
// separate lists can hold the same names, as those of RAILOBJBR and RAILOBJBL do.
bool InGroup(qzTexList* const* group, const qzTexList* list) {
    for (; *group; ++group)
        if (*group == list) return true;
    return false;
}

// Expected for stages 05, 06 and 07 alike: the names are the same, but each stage has a list
// object of its own.
const Names kFlames = {"flame01", "flame02", "flame03", "flame04", "flame05",
                       "flame06", "flame07", "flame08", "flame09", "flame10"};

TEST(ObjectTexLists, RowsWithNamedPicturesDrawFromTheirOwnBoundLists) {
    struct Row {
        const char* what;
        const qzTexList* list;
        qzTexList* const* group; // the group the stage's load binds
        Names names;
    };
    // Each group is the one of the stage that places the object, so a list that is right in its
    // names but left out of that stage's group still fails.
    const Row rows[] = {
        {"drum 06", BreakableRows[1].texList, Stage06ObjectTexLists,
         {"miu32_ms001", "miu64_loco004", "miu64_mo004", "miu64_mo014", "pum32_1"}},
        {"drum 07", BreakableRows[2].texList, Stage07ObjectTexLists,
         {"miu64_loco004", "miu64_mo014", "miu64_ms003", "pum32_1"}},
        {"flames 05", FireStatueRowOf(5)->flameTexList, Stage05ObjectTexLists, kFlames},
        {"flames 06", FireStatueRowOf(6)->flameTexList, Stage06ObjectTexLists, kFlames},
        {"flames 07", FireStatueRowOf(7)->flameTexList, Stage07ObjectTexLists, kFlames},
        {"MOTOOL", WheelRowMotool.texList, Stage06ObjectTexLists,
         {"miu128_loco002", "miu64_mo011", "miu64_ms001", "miu64_ms002", "miu64_ms003", "miu64_ms004", "pum64_4"}},
        {"RAILOBJBR", WheelRowRailR.texList, Stage06ObjectTexLists,
         {"miu64_loco002", "miu64_ms002", "miu64_ms006", "miu64_ms008", "pum128_13", "pum64_4"}},
        {"RAILOBJBL", WheelRowRailL.texList, Stage06ObjectTexLists,
         {"miu64_loco002", "miu64_ms002", "miu64_ms006", "miu64_ms008", "pum128_13", "pum64_4"}},
        {"MOVENT", RotorRows[0].texList, Stage06ObjectTexLists,
         {"miu128_loco002", "miu32_mo004", "miu64_mo014", "miu64_ms003", "miu64_ms004", "miu64_ms009", "pum128_1",
          "pum32_1"}},
        {"MIMOCL", RotorRows[1].texList, Stage07ObjectTexLists,
         {"miu128_loco002", "miu64_mo014", "miu64_ms003", "miu64_ms004", "miu64_ms009", "pum128_7", "pum32_1"}},
    };
    for (const Row& r : rows) {
        // Stops the test before NamesOf would read through a null list.
        ASSERT_NE(r.list, nullptr) << r.what;
        EXPECT_EQ(NamesOf(r.list), r.names) << r.what;
        EXPECT_TRUE(InGroup(r.group, r.list)) << r.what << " is not bound by its stage's load";
    }
    // The rows above are picked by bare index. These checks tie each index to its stage, so a
    // reordered table shows up here and not only as puzzling name differences.
    EXPECT_EQ(BreakableRows[1].stage, 6);
    EXPECT_EQ(BreakableRows[2].stage, 7);
    EXPECT_EQ(RotorRows[0].stage, 6);
    EXPECT_EQ(RotorRows[1].stage, 7);
    // Each stage binds its own flames; the statues themselves keep the stage's list.
    EXPECT_NE(FireStatueRowOf(5)->flameTexList, FireStatueRowOf(6)->flameTexList);
    // Compared by address, since the name check above passes for all three flame lists even if two
    // stages shared one.
    EXPECT_NE(FireStatueRowOf(6)->flameTexList, FireStatueRowOf(7)->flameTexList);
    EXPECT_EQ(FireStatueRowOf(5)->texList, &Stage05ObjTex);
    EXPECT_EQ(FireStatueRowOf(6)->texList, &Stage06ObjTex);
    EXPECT_EQ(FireStatueRowOf(7)->texList, &Stage07ObjTex);
}

// The data library of the demo data, loaded for a test and unloaded after.
class LibraryTexListTest : public objecttest::ObjectLandTest {
protected:
    // The order matters: the base directory has to point at the temporary directory, and the
    // library has to lie there under its resource path, before the load looks for it. If the load
    // fails, the fatal check keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    // The services are reset first because a test may have pointed them at a local object and left
    // early through a failed ASSERT. The tasks go before the library, as their work can hold lists
    // that belong to it. The base directory is put back last, for the tests that follow.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        TaskDeleteAll();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        ObjectLandTest::TearDown();
    }
    // Looks the symbol up anew on each call, so no address is kept across an unload and reload.
    // The cast is unchecked: the name must be that of a texture list.
    static qzTexList* Library(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
    // A member, so the directory outlives TearDown and is still there while the library is being
    // unloaded.
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(LibraryTexListTest, DecorationsPlacedModelsTheHeavyWheelAndThePumpkinTakeTheLibraryListOrTheStages) {
    // The choice is kept as a function and not as its result, because the same rows are asked
    // twice: once with the library loaded and once without. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    struct Row {
        const char* what;
        qzTexList* (*choose)();
        const char* name;
        qzTexList* stageList;
    };
    const Row rows[] = {
        {"05 TIM", [] { return DecoTexListOf(&DecoRows[kDeco05Tim]); }, "texlist_pp_tim", &Stage05ObjTex},
        {"05 KUSA", [] { return DecoTexListOf(&DecoRows[kDeco05Kusa]); }, "texlist_pp_kusa", &Stage05ObjTex},
        {"05 KAKASI", [] { return DecoTexListOf(&DecoRows[kDeco05Kakasi]); }, "texlist_pp_kakasi", &Stage05ObjTex},
        {"05 FENCES", [] { return DecoTexListOf(&DecoRows[kDeco05Fences]); }, "texlist_pp_fences", &Stage05ObjTex},
        {"05 FENCE", [] { return DecoTexListOf(&DecoRows[kDeco05Fence]); }, "texlist_pp_fence", &Stage05ObjTex},
        {"05 WOODEAD", [] { return DecoTexListOf(&DecoRows[kDeco05Woodead]); }, "texlist_pp_woodead", &Stage05ObjTex},
        {"05 PPK_SM", [] { return DecoTexListOf(&DecoRows[kDeco05PpkSm]); }, "texlist_pp_ppk_sm", &Stage05ObjTex},
        {"05 PPK_BG", [] { return DecoTexListOf(&DecoRows[kDeco05PpkBg]); }, "texlist_pp_ppk_bg", &Stage05ObjTex},
        {"06 TIM", [] { return DecoTexListOf(&DecoRows[kDeco06Tim]); }, "texlist_pm_tim", &Stage06ObjTex},
        {"06 KUSA", [] { return DecoTexListOf(&DecoRows[kDeco06Kusa]); }, "texlist_pm_kusa", &Stage06ObjTex},
        {"06 KAKASI", [] { return DecoTexListOf(&DecoRows[kDeco06Kakasi]); }, "texlist_pm_kakasi", &Stage06ObjTex},
        {"06 FENCE", [] { return DecoTexListOf(&DecoRows[kDeco06Fence]); }, "texlist_pm_fence", &Stage06ObjTex},
        {"06 WOODEAD", [] { return DecoTexListOf(&DecoRows[kDeco06Woodead]); }, "texlist_pm_woodead", &Stage06ObjTex},
        {"06 RCROSS", [] { return DecoTexListOf(&DecoRows[kDeco06Rcross]); }, "texlist_pm_rcross", &Stage06ObjTex},
        {"06 RAILOBJCL", [] { return DecoTexListOf(&DecoRows[kDeco06ArmL]); }, "texlist_pm_railobjcl", &Stage06ObjTex},
        {"06 RAILOBJCR", [] { return DecoTexListOf(&DecoRows[kDeco06ArmR]); }, "texlist_pm_railobjcr", &Stage06ObjTex},
        {"RAILOBJA", [] { return MomoclTexListOf(MomoclRows[0]); }, "texlist_pm_railobja", &Stage06ObjTex},
        {"MOASIBA", [] { return MomoclTexListOf(MomoclRows[1]); }, "texlist_pm_moasiba", &Stage06ObjTex},
        {"MIFRAME", [] { return MomoclTexListOf(MomoclRows[2]); }, "texlist_cm_miframe", &Stage07ObjTex},
        {"MILIFT", [] { return MomoclTexListOf(MomoclRows[3]); }, "texlist_cm_milift", &Stage07ObjTex},
        {"MIBAR", [] { return MomoclTexListOf(MomoclRows[4]); }, "texlist_cm_mibar", &Stage07ObjTex},
        {"MIWOOD", [] { return MomoclTexListOf(MomoclRows[5]); }, "texlist_cm_miwood", &Stage07ObjTex},
        {"MIWOODY", [] { return MomoclTexListOf(MomoclRows[6]); }, "texlist_cm_miwoody", &Stage07ObjTex},
        {"MITOOL", HeavyWheelTexList, "texlist_cm_mitool", &Stage07ObjTex},
        {"PICPUM1", PicPumTexList, "texlist_pp_picpum1", &Stage05ObjTex},
    };
    for (const Row& r : rows) {
        qzTexList* own = Library(r.name);
        // Without this check a missing symbol could pass as a match between two nulls, or be
        // mistaken for a wrong choice.
        ASSERT_NE(own, nullptr) << r.what << ": the demo library has no " << r.name;
        EXPECT_EQ(r.choose(), own) << r.what;
    }
    // Without the library each falls back to its stage's list.
    DataLibraryUnload();
    // The same functions now have to give another answer, so the choice must be made at the call
    // and not remembered from the first loop. For 05 TIM it moves from texlist_pp_tim to
    // Stage05ObjTex.
    for (const Row& r : rows) EXPECT_EQ(r.choose(), r.stageList) << r.what;
    // Puts the library back as SetUp left it, since TearDown unloads it.
    ASSERT_EQ(DataLibraryLoad(), 1);
}

TEST_F(LibraryTexListTest, DecorationsAndPlacedModelsKeepTheListChosenAtTheirPlacement) {
    // One decoration from each stage's rows. What is checked is the list stored in the task's
    // work, not a fresh call of the chooser as in the test above.
    for (int row : {kDeco05PpkSm, kDeco06Rcross}) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        DecoCreate(t, &DecoRows[row]);
        const auto* w = static_cast<const DecoWork*>(t->work2);
        ASSERT_NE(w, nullptr) << row;
        EXPECT_EQ(w->texList, Library(DecoRows[row].texName)) << row;
        TaskDeleteAll();
    }
    struct Piece {
        void (*entry)(Task*);
        const char* name;
    };
    // The first and the last row of the placed models, one for stage 06 and one for stage 07,
    // reached through their entry functions as a placement would do.
    const Piece pieces[] = {{ObjectPmRailObjA, "texlist_pm_railobja"}, {ObjectMiWoodY, "texlist_cm_miwoody"}};
    for (const Piece& p : pieces) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        p.entry(t);
        const auto* w = static_cast<const MomoclWork*>(t->work2);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->texList, Library(p.name)) << p.name;
        TaskDeleteAll();
    }
}

// What the last stage load handed the texture service as model lists.
qzTexList* const* const* g_models = nullptr;

// Runs each stage's real load with a recording texture service in place, then checks two things:
// that both groups were handed over for binding, and that the load filled the library group with
// the right lists in the right order.
TEST_F(LibraryTexListTest, EachStageLoadGathersAndBindsItsObjectsLists) {
    struct Row {
        const char* what;
        void (*load)();
        void (*release)();
        qzTexList* const* ownLists;
        // Unlike the fixed group of own lists, this array is writable: the load fills it from the
        // library and ends it with a null.
        qzTexList** libraryLists;
        Names libraryNames;
    };
    const Row rows[] = {
        {"stage 05", Stage05Load, Stage05Free, Stage05ObjectTexLists, Stage05LibraryTexLists,
         {"texlist_pp_tim", "texlist_pp_kusa", "texlist_pp_kakasi", "texlist_pp_fences", "texlist_pp_fence",
          "texlist_pp_woodead", "texlist_pp_ppk_sm", "texlist_pp_ppk_bg", "texlist_pp_picpum1"}},
        {"stage 06", Stage06Load, Stage06Free, Stage06ObjectTexLists, Stage06LibraryTexLists,
         {"texlist_pm_tim", "texlist_pm_kusa", "texlist_pm_kakasi", "texlist_pm_fence", "texlist_pm_woodead",
          "texlist_pm_rcross", "texlist_pm_railobjcl", "texlist_pm_railobjcr", "texlist_pm_railobja",
          "texlist_pm_moasiba"}},
        {"stage 07", Stage07Load, Stage07Free, Stage07ObjectTexLists, Stage07LibraryTexLists,
         {"texlist_cm_miframe", "texlist_cm_milift", "texlist_cm_mibar", "texlist_cm_miwood", "texlist_cm_miwoody",
          "texlist_cm_mitool"}},
        {"stage 49", Stage49Load, Stage49Free, Stage07ObjectTexLists, Stage07LibraryTexLists,
         {"texlist_cm_miframe", "texlist_cm_milift", "texlist_cm_mibar", "texlist_cm_miwood", "texlist_cm_miwoody",
          "texlist_cm_mitool"}},
    };
    // Only the texture load is set and the other members stay zero. The callback captures nothing
    // so that it fits a plain function pointer, which is why its result goes into a global.
    StageServices s{};
    s.texturesLoad = [](const TexlistPair* table, qzTexList* const* const* models) {
        // The background archive binds the sky's own lists; the objects' come with the stage's.
        const bool background = table && table->name && std::strncmp(table->name, "bgtex", 5) == 0;
        // The last call that passes models and is not for the background wins. A table that is
        // null or has no name counts as not being the background.
        if (models && !background) g_models = models;
    };
    StageServicesCurrent = &s;
    for (const Row& r : rows) {
        // Stages 07 and 49 share one library array. Without emptying it here, stage 49 would pass
        // on the lists that stage 07 gathered even if its own load gathered none.
        r.libraryLists[0] = nullptr;
        g_models = nullptr;
        r.load();
        // The release comes before the checks, which therefore also need it to leave the recorded
        // groups and the library array readable. The library itself stays loaded, so its addresses
        // can still be compared.
        r.release();
        ASSERT_NE(g_models, nullptr) << r.what;
        bool own = false, library = false;
        // Three levels: a null-ended array of groups, each group being a null-ended array of
        // lists. The comparison is on the group's address, so a copy of the group with equal
        // contents would not count.
        for (qzTexList* const* const* group = g_models; *group; ++group) {
            own = own || *group == r.ownLists;
            library = library || *group == r.libraryLists;
        }
        EXPECT_TRUE(own) << r.what << " does not bind its objects' own lists";
        EXPECT_TRUE(library) << r.what << " does not bind the library's lists";
        std::size_t n = 0;
        for (; r.libraryLists[n]; ++n) {
            // Keeps an array that is too long, or lacks its null end, from indexing past the
            // expected names. One that is too short passes this loop and is caught by the count
            // after it: stage 06 must stop at 10.
            ASSERT_LT(n, r.libraryNames.size()) << r.what;
            EXPECT_EQ(r.libraryLists[n], Library(r.libraryNames[n].c_str())) << r.what << " " << n;
        }
        EXPECT_EQ(n, r.libraryNames.size()) << r.what;
    }
    // Done before the local services object goes out of scope; on an early exit through an ASSERT,
    // TearDown does the same.
    StageServicesCurrent = &StageServicesDefault;
}

} // namespace object_texlists_test
