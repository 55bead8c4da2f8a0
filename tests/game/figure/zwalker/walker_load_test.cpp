// The villain on foot's and the walkers' loaders and tasks: files, kinds,
// upgrade words and health by play and stage, and the restart of a missed
// walker.
#include "src/figure/gorvak/gorvak.h"
#include "src/figure/zwalker/zwalker.h"

#include "src/core/game_state.h"
#include "src/figure/characters.h"
#include "src/player/pl_archive.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <cstring>

namespace playertest {
namespace {

class WalkerLoadTest : public PlayerTest {
protected:
    // Stores a compressed archive holding a single model under the given id, in place of the real
    // game file.
    void PutModels(const std::string& name, std::int32_t id) {
        Put(name, demodata::PrsCompress(demodata::PlayerModelArchive({{id, demodata::kFigureHips}})));
    }
    // The cast relies on the player work being the head at the start of WalkerWork, so a walker
    // must be loaded for player n.
    static WalkerWork* Walker(int n) { return reinterpret_cast<WalkerWork*>(PlayerWorks[n]); }
};

TEST_F(WalkerLoadTest, TheVillainOnFootComesWithItsFiles) {
    PutModels("GRVMDL.PRS", 230);
    GorvakLoad(0);
    Task* task = PlayerTasks[0];
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "Gorvak");
    EXPECT_EQ(task->exec, Gorvak);
    EXPECT_EQ(task->destructor, GorvakDestroy);
    auto* w = reinterpret_cast<GorvakWork*>(PlayerWorks[0]);
    EXPECT_EQ(w->head.characterId, 3);
    EXPECT_EQ(w->head.physicsKind, 3);
    EXPECT_EQ(w->head.motion.table, GorvakMotionTable.data());
    EXPECT_NE(w->modelArchive, nullptr);
    // No motion file was put, so the load has to go through with this pointer null.
    EXPECT_EQ(w->motionArchive, nullptr);
    Gorvak(task);
    TaskDelete(task);
    // Deleting the task must also clear the model table entry of the archive's id, or it would
    // point at a model that is gone.
    EXPECT_EQ(PlayerModelTable[230].object, nullptr);
}

TEST_F(WalkerLoadTest, KindsUpgradesAndHealthByPlayAndStage) {
    struct Case {
        bool villains;  // GorvakWalkerLoad, else KitsoWalkerLoad
        int player;
        std::uint8_t twoPlayer, alternate, demo;
        std::int16_t stage;
        int kind;
        std::uint32_t bits;
        float health;
    };
    // The alternate flag in two-player play moves the kind from 7 to 14 and from 6 to 13. At stage
    // 29 the villain's word is 0x800000 | 0x100000 and the fox's is 0x40 | 0x100. Health is 12 in
    // the rows with 0x800000 or 0x100 and 10 in the others; at stage 20 player 1 gets no bits and
    // so 10, while player 0 keeps 0x800000 and 12.
    const Case cases[] = {
        {true, 0, 0, 0, 0, 10, 7, 0x800000u, 12.0f},  {false, 0, 0, 0, 0, 10, 6, 0x40u, 10.0f},
        {true, 0, 1, 0, 0, 10, 7, 0x100000u, 10.0f},  {true, 1, 1, 1, 0, 10, 14, 0x100000u, 10.0f},
        {false, 1, 1, 1, 0, 10, 13, 0x40u, 10.0f},    {false, 0, 0, 0, 1, 10, 6, 0x40u, 10.0f},
        {true, 1, 0, 0, 0, 29, 7, 0x900000u, 12.0f},  {false, 1, 0, 0, 0, 29, 6, 0x140u, 12.0f},
        {true, 1, 0, 0, 0, 20, 7, 0u, 10.0f},         {true, 0, 0, 0, 0, 20, 7, 0x800000u, 12.0f},
    };
    ProgressBlock[23] = 1;  // the villain's walker's armour
    ProgressBlock[6] = 1;   // the fox's walker's jet
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        DemoMode = c.demo;
        StageNumber = c.stage;
        // Clears both players' flags, since an alternate set for player 1 in one case would
        // otherwise last into the next.
        std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
        PlayerAlternate[c.player] = c.alternate;
        (c.villains ? GorvakWalkerLoad : KitsoWalkerLoad)(c.player);
        ASSERT_NE(PlayerTasks[c.player], nullptr);
        // Both loaders give their task the same name, so the kind is what tells the two walkers
        // apart.
        EXPECT_STREQ(PlayerTasks[c.player]->name, "GorvakWalker");
        EXPECT_EQ(PlayerWorks[c.player]->physicsKind, c.kind) << c.villains << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->upgradeBits, c.bits) << c.villains << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->walkerHealth, c.health) << c.villains << "/" << c.stage;
        // Frees the player's slot, so that the next case's checks see a newly loaded walker.
        TaskDelete(PlayerTasks[c.player]);
    }
}

TEST_F(WalkerLoadTest, CostumeOneLoadsItsOwnFilesAndHigherValuesLoadNone) {
    PutModels("ZWALK2MDL.PRS", 248);
    PutModels("ZWALKMDL.PRS", 248);
    TwoPlayerMode = 1;
    struct Case {
        std::uint8_t costume;
        bool loaded;
        std::uint8_t workCostume;
    };
    // Costume 2 comes straight after a costume that loads, so an archive pointer kept from the
    // earlier walker would show. It must end with no archive and with costume 0 in the work.
    for (const Case c : {Case{1, true, 1}, Case{2, false, 0}, Case{0, true, 0}}) {
        PlayerCostume[0] = c.costume;
        GorvakWalkerLoad(0);
        ASSERT_NE(PlayerTasks[0], nullptr);
        EXPECT_EQ(Walker(0)->modelArchive != nullptr, c.loaded) << int(c.costume);
        EXPECT_EQ(Walker(0)->head.costume, c.workCostume) << int(c.costume);
        TaskDelete(PlayerTasks[0]);
    }
}

TEST_F(WalkerLoadTest, AMissedWalkerTakesOnlyTheRestartAndGetsItsHealthBack) {
    GorvakWalkerLoad(0);
    Task* task = PlayerTasks[0];
    WalkerWork* w = Walker(0);
    w->head.walkerHealth = 0.0f;
    // The flags, action and entity bits get values other than 0, so that the checks after the
    // restart can tell a reset from a field that was never touched.
    w->head.powerUpFlags = 0xC003;
    task->entity->action = 57;
    task->entity->flags = 0x3C;
    // Without a posted restart a run must leave the health at 0, which shows that the exec alone
    // does not revive the walker.
    GorvakWalker(task);
    EXPECT_EQ(w->head.walkerHealth, 0.0f);  // no restart pending
    // The restart as the miss posts it: the health comes back with it and
    // the pre-update stands the walker.
    PlayerResetForRestart(0);
    GorvakWalker(task);
    // The health comes back to 10, the value the table above gives a walker without the upgrades
    // that raise it to 12.
    EXPECT_EQ(w->head.walkerHealth, 10.0f);
    EXPECT_EQ(w->head.powerUpFlags, 0);
    // The mask limits the check to the four bits set above; other entity flags may be set by the
    // run.
    EXPECT_EQ(task->entity->flags & 0x3C, 0);
    EXPECT_EQ(task->entity->action, 0);
}

} // namespace
} // namespace playertest
