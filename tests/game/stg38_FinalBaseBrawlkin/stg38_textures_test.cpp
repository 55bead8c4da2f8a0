// Stage 38 draws the final base's objects with the base's one common list:
// the load binds "objtex_cc_common" to it and the release lets it go.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/texture.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "tests/game/task_fixture.h"

namespace stg38_textures_test {

// Swaps the stage's texture loading service for a function that only records what it is asked to
// bind, then runs the stage's load and release. The two globals carry the result from that plain
// function to the test, and SetUp clears them.
const qzTexList* g_bound = nullptr;
int g_loads = 0;

void Capture(const TexlistPair* table, qzTexList* const* const*) {
    ++g_loads;
    // The table ends at a row with neither name nor list. A row with only a list is passed over,
    // so its null name never reaches strcmp.
    for (const TexlistPair* row = table; row->name || row->list; ++row)
        if (row->name && std::strcmp(row->name, "objtex_cc_common") == 0) g_bound = row->list;
}

class Stage38Textures : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        services_ = {};
        services_.texturesLoad = Capture;
        StageServicesCurrent = &services_;
        savedTextures_ = CcObjectTextures;
        g_bound = nullptr;
        g_loads = 0;
    }
    void TearDown() override {
        // Runs while services_ is still current, even after a test that has already released the
        // stage.
        Stage38Free();
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        CcObjectTextures = savedTextures_;
        TaskTest::TearDown();
    }
    StageServices services_{};
    qzTexList* savedTextures_ = nullptr;
};

TEST_F(Stage38Textures, TheCommonListIsTheBaseOneAndIsLetGoAtTheRelease) {
    Stage38Load();
    ASSERT_GT(g_loads, 0);
    EXPECT_EQ(g_bound, &CcCommonTexList);
    EXPECT_EQ(CcObjectTextures, &CcCommonTexList);
    Stage38Free();
    EXPECT_EQ(CcObjectTextures, nullptr);
}

} // namespace stg38_textures_test
