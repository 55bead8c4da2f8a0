// The stage set-up's tables from the demo data library: a start table for
// each character kind that has one (kinds 3, 8 and 9 none: kind 9 reads kind
// 0's), each two-player stage placing the two players apart on its floor, and
// every address forgotten when the library goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/stage/stage_setup.h"
#include "src/stage/stage_tables.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace {

class StageTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        for (auto& t : StartPositionTables) t = nullptr;
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        for (auto& t : StartPositionTables) t = nullptr;
        platform::fs::SetBaseDirectory(savedBase_);
    }
    const StartPositionRow* Find(int kind, int stage) {
        for (const StartPositionRow* r = StartPositionTables[kind]; r && r->stage != kStartTableEnd; ++r)
            if (r->stage == stage) return r;
        return nullptr;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(StageTablesTest, EveryKindWithATableGetsItsOwn) {
    StageTablesInstall();
    for (int kind = 0; kind < kCharacterKinds; ++kind) {
        const bool has = kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 7 ||
                         kind == 10;
        EXPECT_EQ(StartPositionTables[kind] != nullptr, has) << "kind " << kind;
    }
    // Each table ends inside the library.
    for (const StartPositionRow* t : StartPositionTables) {
        if (!t) continue;
        std::size_t n = 0;
        while (t[n].stage != kStartTableEnd) ++n;
        EXPECT_LE((n + 1) * sizeof(StartPositionRow), DataLibRoom(t));
    }
}

TEST_F(StageTablesTest, TheTwoPlayersOfEveryBattleStageStartApartAndTheOnePlayerStartStays) {
    StageTablesInstall();
    // The battle grid's stages, the random battles' and the rival battles'.
    const int stages[] = {3,  4,  5,  6,  8,  13, 14, 15, 26, 30, 32, 39, 40, 41, 44, 45, 46,
                          47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 20, 29, 33};
    for (int kind : {0, 1, 2, 4, 5, 6, 7, 10}) {
        for (int stage : stages) {
            const StartPositionRow* r = Find(kind, stage);
            ASSERT_NE(r, nullptr) << "kind " << kind << " stage " << stage;
            const float dx = r->pos[1][0] - r->pos[2][0], dz = r->pos[1][2] - r->pos[2][2];
            EXPECT_GE(std::sqrt(dx * dx + dz * dz), 40.0f) << "kind " << kind << " stage " << stage;
            EXPECT_EQ(r->pos[1][1], r->pos[2][1]) << "one floor for both, stage " << stage;
            // One-player play starts where the course begins.
            EXPECT_EQ(r->pos[0][0], 0.0f);
            EXPECT_EQ(r->pos[0][1], 0.0f);
            EXPECT_EQ(r->pos[0][2], 0.0f);
            EXPECT_EQ(r->angle[0], 0);
        }
    }
    // The walkers' rival arena of story 1: both on its floor at -150.
    const StartPositionRow* r20 = Find(6, 20);
    ASSERT_NE(r20, nullptr);
    EXPECT_EQ(r20->pos[1][1], -150.0f);
    EXPECT_EQ(r20->pos[2][1], -150.0f);
}

TEST_F(StageTablesTest, TheLibrarysTablesGoWithItAndATableOfOthersStays) {
    static const StartPositionRow kOwn[] = {{15, {0, 0, 0}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
                                            {kStartTableEnd, {0, 0, 0}, {}}};
    StartPositionTables[3] = kOwn;  // a kind the library has no table for
    StageTablesInstall();
    ASSERT_NE(StartPositionTables[0], nullptr);
    DataLibraryUnload();
    for (int kind = 0; kind < kCharacterKinds; ++kind) {
        if (kind != 3) {
            EXPECT_EQ(StartPositionTables[kind], nullptr) << "kind " << kind;
        }
    }
    EXPECT_EQ(StartPositionTables[3], kOwn);
    // Installing without a library keeps what is there.
    StageTablesInstall();
    EXPECT_EQ(StartPositionTables[3], kOwn);
    EXPECT_EQ(StartPositionTables[0], nullptr);
    ASSERT_EQ(DataLibraryLoad(), 1);
}

} // namespace
