// The jungle pieces' demo data: every placement names the stage 03 row of the
// object it means and stays off the recorded demo's run, and the data library
// holds the land and drawn nodes, the fence's shape and the cliff's pieces
// under the names the code looks up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/set.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/jungle_piece_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace jungle_piece_demo_data_test {

// Checks two separate things by two routes. The first test works on compiled tables alone: it ties
// each demo row number to the entry function found at that index of the stage's object list, then
// walks the demo placements. The second copies the built data library into the test's directory,
// loads it and looks symbols up by names put together from short stems. The loaded library is
// shared state, so the fixture unloads it after the test.
TEST(JunglePieceDemoRowsTest, EveryRowIsItsObjectsRowAndOffTheRun) {
    const struct {
        std::uint16_t id;
        void (*entry)(Task*);
    } expected[] = {
        {demodata::kJungleRowShoukou, ObjectShoukou},       {demodata::kJungleRowGake, ObjectGake},
        {demodata::kJungleRowToboku, ObjectToboku},         {demodata::kJungleRowJp, ObjectJp},
        {demodata::kJungleRowJpFar, ObjectJpFar},           {demodata::kJungleRowJo, ObjectJo},
        {demodata::kJungleRowJoFar, ObjectJoFar},           {demodata::kJungleRowTestWood, ObjectTestWood},
        {demodata::kJungleRowTobokuFar, ObjectTobokuFar},   {demodata::kJungleRowShoukouK, ObjectShoukouK},
        {demodata::kJungleRowSaku, ObjectSaku},             {demodata::kJungleRowPic, ObjectPic},
        {demodata::kJungleRowBoxShoukou, ObjectBoxShoukou},
    };
    for (const auto& e : expected) {
        // This has to stop the test, because the next line uses the id as an index into the list's
        // rows.
        ASSERT_LT(e.id, Stage03ObjectList.count);
        EXPECT_EQ(Stage03ObjectList.rows[e.id].exec, e.entry) << e.id;
    }
    int seen[sizeof expected / sizeof expected[0]] = {};
    for (const demodata::SetRow& r : demodata::JunglePieceDemoRows()) {
        // A placement passes on either condition: at z = 10 it needs x below -40, while at z = -60
        // or z = 60 any x will do.
        EXPECT_TRUE(std::fabs(r.position[2]) >= 60.0f || r.position[0] < -40.0f) << r.id;
        // The comparison adds 1 on a match and 0 otherwise, so each counter ends as the number of
        // placements of its object.
        for (std::size_t k = 0; k < sizeof expected / sizeof expected[0]; ++k) seen[k] += r.id == expected[k].id;
    }
    for (int n : seen) EXPECT_GE(n, 1);
}

class JunglePieceDemoData : public textest::TextureTest {
protected:
    // GoogleTest also calls this after a failed ASSERT in the test body, so the library is
    // unloaded on that path too, before the base fixture is taken down.
    void TearDown() override {
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(JunglePieceDemoData, TheLibraryHoldsTheNodesTheCodeLooksUp) {
    // The copy must be in place before the load below, which is expected to return 1.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    std::vector<std::string> lands, drawn = {"stg03_jp0", "stg04_jp0", "stg03_saku", "stg03_pic", "stg04_pic",
                                             "stg03_testwood"};
    for (const char* stage : {"stg03", "stg04"}) {
        for (const char* m : {"jo0", "jo1", "jo2", "toboku", "shoukou0", "shoukou1", "shoukou2"})
            lands.push_back(std::string(stage) + "_" + m);
    }
    // With the two stages' seven stems each, these six bring the land list to 20.
    for (int k = 0; k < 6; ++k) lands.push_back("stg03_gake" + std::to_string(k));
    for (const std::string& stem : lands) {
        const auto* land = static_cast<const qzObject*>(DataLibGetSymbol(("object_" + stem + "_land").c_str()));
        ASSERT_NE(land, nullptr) << stem;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        ASSERT_NE(model, nullptr) << stem;
        EXPECT_GT(model->radius, 20.0f) << stem;
        EXPECT_NE(model->vertices.get(), nullptr) << stem;
        // Each land stem needs a second node without the "_land" suffix, so it joins the six
        // drawn-only stems and the next loop checks 26.
        drawn.push_back(stem);
    }
    for (const std::string& stem : drawn) {
        const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(("object_" + stem).c_str()));
        ASSERT_NE(node, nullptr) << stem;
        EXPECT_NE(node->model.get(), nullptr) << stem;
    }
    // The fence's shape is looked up by its full name, without the "object_" prefix, and is read
    // as a collision shape instead of a node.
    const auto* fence = static_cast<const CollisionShape*>(DataLibGetSymbol("colli_stg03_saku"));
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->kind, kShapeBox);
    EXPECT_GT(fence->a, 0.0f);
}

} // namespace jungle_piece_demo_data_test
