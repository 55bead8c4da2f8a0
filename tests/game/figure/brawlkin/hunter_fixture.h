// A treasure hunter as its loader leaves it, without archives: a level-1 task
// with entity data, move work and the family's work through PlayerInitCommon,
// and the five collision shapes of the family.
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "tests/game/player_fixture.h"

namespace playertest {

// The hunter's task for player 0, character 4, with its shapes registered.
inline void HunterTaskCreate(Task** task, BrawlkinWork** work) {
    Task* t = *task = TaskCreate(1, nullptr, "Hunter");
    ASSERT_NE(t, nullptr);
    t->entity = TaskAllocEntityData();
    t->work2 = MemCallocTagged(1, sizeof(PlayerMoveWork), "test", __LINE__);
    BrawlkinWork* w = *work = static_cast<BrawlkinWork*>(MemCallocTagged(1, sizeof(BrawlkinWork), "test", __LINE__));
    t->work4 = w;
    w->head.playerIndex = 0;
    w->head.characterId = 4;
    w->head.physicsKind = 4;
    ASSERT_EQ(PlayerInitCommon(t, 0), 0);
    ASSERT_EQ(CollisionInit(t, BrawlkinShapes, 5, 0), 1);
}

class HunterTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(HunterTaskCreate(&task_, &w_));
        e_ = task_->entity;
        work_ = &w_->head;
    }
    void TearDown() override {
        PlayerExitCommon(0, work_);
        PlayerTest::TearDown();
    }
    Task* task_ = nullptr;
    BrawlkinWork* w_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerWork* work_ = nullptr;
};

} // namespace playertest
