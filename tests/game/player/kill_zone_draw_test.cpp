// The kill-zone task's drawn zones on the recording device: each reaches the
// device once for each player the task tests, in table order, and nothing is
// drawn for an empty table, with no player or once the stage is over.
#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Saves and puts back the game state the kill-zone task reads; both players
// play character 0.
class ZoneState {
public:
    ZoneState() : stageOver_(StageOver), twoPlayers_(TwoPlayerMode), first_(Player1Character), second_(Player2Character) {
        StageOver = 0;
        TwoPlayerMode = 0;
        Player1Character = Player2Character = 0;
    }
    ~ZoneState() {
        StageOver = stageOver_;
        TwoPlayerMode = twoPlayers_;
        Player1Character = first_;
        Player2Character = second_;
    }

private:
    std::uint8_t stageOver_, twoPlayers_;
    std::int32_t first_, second_;
};

// Runs the kill-zone task once over the table; its task, which the caller
// deletes.
Task* RunZones(const KillZoneEntry* table) {
    if (!CreateKillPlayerFallingDownStageP(table)) return nullptr;
    Task* task = KillZoneTask;
    KillPlayerFallingDownStageP(task);
    return task;
}

class KillZoneDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        for (int n = 0; n < 2; ++n) {
            saved_[n] = PlayerEntities[n];
            PlayerEntities[n] = nullptr;
            entities_[n] = {};
            entities_[n].pos = {1000.0f, 1000.0f, 1000.0f};
        }
    }
    void TearDown() override {
        for (int n = 0; n < 2; ++n) PlayerEntities[n] = saved_[n];
        DrawTest::TearDown();
    }
    // A node holding a one-triangle model told apart by `id`.
    qzObject* Zone(float id) {
        auto* node = Low<qzObject>();
        node->model = Model(id, true, false);
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
        return node;
    }
    std::vector<float> Run(const KillZoneEntry* table) {
        rec()->ClearCalls();
        Task* task = RunZones(table);
        EXPECT_NE(task, nullptr);
        if (task) TaskDelete(task);
        return DrawnIds();
    }
    ZoneState state_;
    EntityData entities_[2];
    EntityData* saved_[2] = {};
};

TEST_F(KillZoneDrawTest, DrawnZonesReachTheDeviceOnceForEachPlayerTested) {
    qzObject* first = Zone(10.0f);
    qzObject* tested = Zone(20.0f);
    qzObject* second = Zone(30.0f);
    // Flag 31 draws; the zone between them is a tested one (of a character
    // nobody plays, so it is passed over), not drawn.
    constexpr std::uint32_t kOtherCharacter = 1u << 5;
    const KillZoneEntry table[] = {
        {kKillZoneDrawn, first}, {kOtherCharacter, tested}, {kKillZoneDrawn | kKillZoneCharacters, second}, {0, nullptr}};
    const KillZoneEntry empty[] = {{kKillZoneDrawn, nullptr}, {kKillZoneDrawn, first}};
    const KillZoneEntry onlyTested[] = {{kOtherCharacter, tested}, {0, nullptr}};
    struct Row {
        const char* what;
        const KillZoneEntry* table;
        bool first, second;
        std::vector<float> ids;
    };
    const Row rows[] = {
        {"one player", table, true, false, {10.0f, 30.0f}},
        {"the second player alone", table, false, true, {10.0f, 30.0f}},
        {"two players", table, true, true, {10.0f, 30.0f, 10.0f, 30.0f}},
        {"no player", table, false, false, {}},
        {"a table ended by its first row", empty, true, true, {}},
        {"only tested zones", onlyTested, true, true, {}},
        {"no table", nullptr, true, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PlayerEntities[0] = r.first ? &entities_[0] : nullptr;
        PlayerEntities[1] = r.second ? &entities_[1] : nullptr;
        EXPECT_EQ(Run(r.table), r.ids);
    }
}

TEST_F(KillZoneDrawTest, NothingIsDrawnOnceTheStageIsOver) {
    const KillZoneEntry table[] = {{kKillZoneDrawn, Zone(10.0f)}, {0, nullptr}};
    PlayerEntities[0] = &entities_[0];
    StageOver = 1;
    EXPECT_TRUE(Run(table).empty());
    StageOver = 0;
    EXPECT_EQ(Run(table), std::vector<float>{10.0f});
}

} // namespace
