// Objects' own texture lists by name in the data library: the fallback
// without a library, a null name or a name the library lacks; the gathered
// group in name order without the missing ones; the group forgotten when the
// library goes; a library table of 32-bit list addresses copied into a
// native group within its room; and the stage load binding a gathered list's pictures by
// name and the release clearing them.
#include <gtest/gtest.h>

#include <string>

#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/texture.h"
#include "src/stage_module/stage_object_texlists.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stage_object_texlists_test {

// Groups are remembered for good, as the stages' own are: kept at file scope.
qzTexList* g_orderGroup[5];
qzTexList* g_bindGroup[2];
qzTexList* g_tableGroup[6];

class StageObjectTexListTest : public ::testing::Test {
protected:
    void LoadLibrary() {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        loaded_ = true;
    }
    void TearDown() override {
        if (!loaded_) return;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    bool loaded_ = false;
};

TEST_F(StageObjectTexListTest, TheLibraryListIsTakenWhereItExistsElseTheFallback) {
    qzTexList fallback{};
    // Without a library every name falls back.
    EXPECT_EQ(StageObjectTexList("texlist_pp_tim", &fallback), &fallback);
    LoadLibrary();
    auto* tim = static_cast<qzTexList*>(DataLibGetSymbol("texlist_pp_tim"));
    ASSERT_NE(tim, nullptr);
    struct Row {
        const char* name;
        qzTexList* expected;
    };
    const Row rows[] = {
        {"texlist_pp_tim", tim},
        {"texlist_pp_no_such_list", &fallback},
        {nullptr, &fallback},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StageObjectTexList(r.name, &fallback), r.expected) << (r.name ? r.name : "(null)");
    EXPECT_EQ(StageObjectTexList("texlist_pp_no_such_list", nullptr), nullptr);
}

TEST_F(StageObjectTexListTest, TheGroupKeepsNameOrderLeavesOutMissingNamesAndIsForgottenWithTheLibrary) {
    qzTexList** group = g_orderGroup;
    qzTexList stale{};
    group[0] = &stale;
    const char* names[] = {"texlist_cm_mitool", "texlist_cm_none", "texlist_pp_tim", nullptr};
    // Without a library the group is empty.
    StageObjectTexListsGather(names, 4, group);
    EXPECT_EQ(group[0], nullptr);

    LoadLibrary();
    StageObjectTexListsGather(names, 4, group);
    EXPECT_EQ(group[0], DataLibGetSymbol("texlist_cm_mitool"));
    EXPECT_EQ(group[1], DataLibGetSymbol("texlist_pp_tim"));
    EXPECT_EQ(group[2], nullptr);
    ASSERT_NE(group[0], nullptr);
    ASSERT_NE(group[1], nullptr);

    // Gathering the same group again does not use up another record.
    for (int i = 0; i < kStageObjectTexGroups + 1; ++i) StageObjectTexListsGather(names, 4, group);
    EXPECT_NE(group[0], nullptr);

    DataLibraryUnload();
    loaded_ = false;
    platform::fs::SetBaseDirectory(savedBase_);
    EXPECT_EQ(group[0], nullptr) << "the group outlived the library";
}

TEST_F(StageObjectTexListTest, ALibraryTableOfListAddressesBecomesANativeGroupWithinItsRoom) {
    qzTexList** group = g_tableGroup;
    qzTexList stale{};
    group[0] = &stale;
    // Without a library the group is empty.
    EXPECT_EQ(StageLibraryTexListGroup("gGolemTexlists_boss_golem", group, 6), 0);
    EXPECT_EQ(group[0], nullptr);

    LoadLibrary();
    const char* golem[] = {"texlist_kihon2_golem", "texlist_stand0_emecha1", "texlist_stand0_effectring1",
                           "texlist_stand0_particle_boss_golem"};
    struct Case {
        int room;
        int taken;
    };
    // Room for all four and their end, exactly that, one short, and the end only.
    for (const Case c : {Case{6, 4}, Case{5, 4}, Case{4, 3}, Case{1, 0}}) {
        for (int i = 0; i < 6; ++i) group[i] = &stale;
        ASSERT_EQ(StageLibraryTexListGroup("gGolemTexlists_boss_golem", group, c.room), c.taken) << c.room;
        for (int i = 0; i < c.taken; ++i) {
            ASSERT_NE(DataLibGetSymbol(golem[i]), nullptr) << golem[i];
            EXPECT_EQ(group[i], DataLibGetSymbol(golem[i])) << "room " << c.room << " row " << i;
        }
        EXPECT_EQ(group[c.taken], nullptr) << "room " << c.room;
        if (c.taken + 1 < 6) {
            EXPECT_EQ(group[c.taken + 1], &stale) << "written past its room " << c.room;
        }
    }
    // The weak-point golem's table holds its own seven lists.
    EXPECT_EQ(StageLibraryTexListGroup("gGolemTexlists_boss_golemE", group, 6), 5);
    EXPECT_EQ(group[0], DataLibGetSymbol("texlist_weakpoint_golem"));
    // A table the library lacks leaves the group empty.
    group[0] = &stale;
    EXPECT_EQ(StageLibraryTexListGroup("gGolemTexlists_no_such_table", group, 6), 0);
    EXPECT_EQ(group[0], nullptr);

    ASSERT_EQ(StageLibraryTexListGroup("gGolemTexlists_boss_golem", group, 6), 4);
    DataLibraryUnload();
    loaded_ = false;
    platform::fs::SetBaseDirectory(savedBase_);
    EXPECT_EQ(group[0], nullptr) << "the group outlived the library";
}

TEST_F(StageObjectTexListTest, TheLoadBindsAGatheredListByPictureNameAndTheReleaseClearsIt) {
    LoadLibrary();
    qzTexList** group = g_bindGroup;
    const char* names[] = {"texlist_pp_picpum1"};
    StageObjectTexListsGather(names, 1, group);
    ASSERT_NE(group[0], nullptr);
    ASSERT_EQ(group[0]->count, 1u);
    const char* picture = group[0]->textures.get()[0].name.get();

    // The stage's list holds the picture second, after another one (records
    // kept where 4-byte pointers reach them).
    auto* texture = static_cast<qzTextureMemRecord*>(platform::LowAlloc(64));
    auto* entries = static_cast<qzTexName*>(platform::LowAlloc(2 * sizeof(qzTexName)));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(entries, nullptr);
    entries[0] = {"pum32_1", 3, nullptr};
    entries[1] = {picture, 7, texture};
    qzTexList stageList = {entries, 2};
    const TexlistPair pairs[] = {{nullptr, &stageList}, {nullptr, nullptr}};
    qzTexList* const* const models[] = {group, nullptr};
    TexlistTableLoad(pairs, models);
    EXPECT_EQ(group[0]->textures.get()[0].texture.get(), texture);
    EXPECT_EQ(group[0]->textures.get()[0].attr, 7u);
    TexlistTableFree(pairs, models);
    EXPECT_EQ(group[0]->textures.get()[0].texture.get(), nullptr);
    EXPECT_EQ(group[0]->textures.get()[0].attr, 0u);
    EXPECT_EQ(entries[1].texture.get(), texture) << "an unnamed pair's list is not released";
    platform::LowFree(entries);
    platform::LowFree(texture);
}

} // namespace stage_object_texlists_test
