// The weak-point golem's module data: its row in the module table under
// stage 67, its descriptor, and its object list (the arena's rows with eight
// enemy rows in place of the rings), and the arena's own platform set: every
// name of it in the demo data library and none shared with the golem's ring.
#include "src/BossGolemE/golem_e_module.h"

#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/module.h"
#include "src/stage_kit/golem/o_golem_ashiba.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"
#include "src/stage_kit/golem/golem_object_list.h"
#include "src/stage_module/stage_module.h"
#include "src/world/set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GolemEModule, StageSixtySevenLoadsTheWeakPointGolemDescriptor) {
    char buffer[16];
    const char* name = StageModuleName(67, buffer, sizeof buffer);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "boss_golemE");
    // The name found for stage 67 must also be a key of the module table, since a name without a
    // row there would lead to no descriptor.
    EXPECT_NE(ModuleTableFind("boss_golemE"), nullptr);
    // Exactly eight characters are compared, the two padding spaces included, so the check does
    // not depend on a terminator after them.
    EXPECT_EQ(std::string(GolemEDescriptor.name, 8), "GOLEME  ");
    EXPECT_EQ(GolemEDescriptor.load, GolemELoad);
    EXPECT_EQ(GolemEDescriptor.free, GolemEFree);
    EXPECT_EQ(GolemEDescriptor.hook.exec, GolemEStart);
}

TEST(GolemEModule, ObjectListHasEnemiesWhereTheArenaHasRings) {
    const ObjectList& list = GolemEObjectList();
    // Fatal on a mismatch, because the loops below index the rows directly and a shorter list
    // would be read past its end.
    ASSERT_EQ(list.count, 46u);
    struct Row {
        int index;
        const char* name;
        int flags;
        float rangeSq;
    };
    // Work flags and level are 2 in all ten rows, so they are checked as constants in the loop.
    // Row 38 alone has a non-zero range, 2000 squared.
    const Row rows[] = {
        {32, "LEVUPDAI", 0, 0.0f},       {33, "E KUMI", 4, 0.0f},      {34, "E EMI", 4, 0.0f},
        {35, "E AI", 4, 0.0f},           {36, "E KYOKO", 4, 0.0f},     {37, "E NAMIE", 4, 0.0f},
        {38, "E SHOUKO", 1, 4000000.0f}, {39, "E SW SHOUKO", 0, 0.0f}, {40, "E GHOST", 4, 0.0f},
        {41, "SUDS SW", 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = list.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << "row " << r.index;
        EXPECT_EQ(e.workFlags, 2) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // Every other row is the arena's.
    for (int i = 0; i < kGolemArenaObjectRows; ++i) {
        // The skipped span is half-open. Rows after it are compared at the same index in both
        // lists, so the replacement must fill exactly as many rows as it takes out; one more or
        // one fewer would shift all that follow.
        if (i >= kGolemArenaRingRow && i < kGolemArenaRingRow + kGolemArenaRingRows) continue;
        EXPECT_EQ(list.rows[i].exec, GolemArenaObjectRows[i].exec) << i;
        EXPECT_STREQ(list.rows[i].name, GolemArenaObjectRows[i].name) << i;
    }
}

TEST(GolemEModule, TheArenaPlatformsAreItsOwnAndEndTheirShakeWithSoundTen) {
    const GolemPlatformSet& own = GolemEPlatformSet;
    const GolemPlatformSet& golem = GolemArenaPlatformSet;
    EXPECT_EQ(own.shakeSound, 10);
    EXPECT_EQ(golem.shakeSound, 11);
    EXPECT_STREQ(own.source, "o_golem_e_ashiba");
    testsupport::TempDir dir;
    const std::string savedBase = platform::fs::BaseDirectory();
    // The base directory outlives this test, so the old one is kept above and put back at the end.
    // It must point at the temporary tree before the library is loaded from there.
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const char* const mine[] = {own.texLists[0], own.texLists[1], own.models[0],     own.models[1],
                                own.trees[0],    own.trees[1],    own.sinkMotion,    own.land,
                                own.landFollow,  own.brokenTexList, own.brokenObject};
    // Same order and length as the list above, because one index walks both.
    const char* const theirs[] = {golem.texLists[0], golem.texLists[1], golem.models[0],      golem.models[1],
                                  golem.trees[0],    golem.trees[1],    golem.sinkMotion,     golem.land,
                                  golem.landFollow,  golem.brokenTexList, golem.brokenObject};
    for (std::size_t i = 0; i < std::size(mine); ++i) {
        // Checked apart from the comparison below, which a missing symbol would pass as long as
        // its counterpart exists.
        EXPECT_NE(DataLibGetSymbol(mine[i]), nullptr) << mine[i];
        // Resolved addresses are compared, not names, so two names for the same data would fail.
        // Each entry is held only against the one in the same role.
        EXPECT_NE(DataLibGetSymbol(mine[i]), DataLibGetSymbol(theirs[i])) << mine[i];
    }
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace
