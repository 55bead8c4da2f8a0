// The demo set's jungle placements through stage 03's object list: each
// object is placed when a player comes near and its entry leaves it running
// its own exec; none of them stands on the recorded demo's run.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/stage_kit/jungle/flock.h"
#include "src/stg03_Jungle/o_gf_dragonf.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
#include "tools/demodata/stg03_jungle_writer.h"

namespace stg03_jungle_set_test {

class JungleSetTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStage_ = StageNumber;
        savedMission_ = MissionNumber;
        StageNumber = 3;
        MissionNumber = 0;
    }
    void TearDown() override {
        SetObjectDelete();
        if (buffer_) SetFilesFree(buffer_);
        StageNumber = savedStage_;
        MissionNumber = savedMission_;
        ObjectTest::TearDown();
    }
    static const PlacementEntry* Entry(std::uint16_t row) {
        for (int i = 0; i < PlacementCount; ++i)
            if (PlacementTable[i].entry->id == row) return &PlacementTable[i];
        return nullptr;
    }
    void* buffer_ = nullptr;
    decltype(StageNumber) savedStage_{};
    decltype(MissionNumber) savedMission_{};
};

TEST_F(JungleSetTest, EachObjectIsPlacedNearThePlayerAndRuns) {
    const std::vector<demodata::SetRow> rows = demodata::Stage03JungleRowsAppended({});
    for (const demodata::SetRow& row : rows) {
        // Off the run: the recorded demo runs along z = 0 from x = 0 on; the
        // enemies stand behind its start.
        EXPECT_TRUE(std::fabs(row.position[2]) >= 75.0f || row.position[0] <= -90.0f) << row.id;
    }
    Put("set0003_s.bin", demodata::SetFile(rows));
    Put("set0003_u.bin", demodata::SetFile({}));
    buffer_ = SetFilesLoad(nullptr, 0);
    ASSERT_NE(buffer_, nullptr);
    ASSERT_NE(AddPlayer(0, 0, {200.0f, 0.0f, 0.0f}), nullptr);
    ASSERT_EQ(SetObject(&Stage03ObjectList, buffer_), 1);
    Frame(3);
    struct Case {
        std::uint16_t row;
        TaskFunc exec; // null: any exec but the entry's
    };
    const Case cases[] = {
        {demodata::kStage03RowDfly, DragonflyExec},
        {demodata::kStage03RowKazani, FlockExec},
        {demodata::kStage03RowYaji, nullptr},
        {demodata::kStage03RowYaji2, nullptr},
        {demodata::kStage03RowTest, nullptr},
    };
    for (const Case& c : cases) {
        const PlacementEntry* e = Entry(c.row);
        ASSERT_NE(e, nullptr) << c.row;
        ASSERT_TRUE(e->flags & kPlacementLoaded) << c.row;
        const Task* t = e->task;
        ASSERT_NE(t, nullptr) << c.row;
        if (c.exec) {
            EXPECT_EQ(t->exec, c.exec) << c.row;
        }
        EXPECT_NE(t->exec, Stage03ObjectList.rows[c.row].exec) << c.row << ": still on its entry";
        EXPECT_NE(t->exec, TaskDelete) << c.row;
        EXPECT_NE(t->display, nullptr) << c.row;
    }
}

} // namespace stg03_jungle_set_test
