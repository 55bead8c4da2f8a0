// A treasure hunter as its loader leaves it, without archives: a level-1 task
// with entity data, move work and the family's work through PlayerInitCommon,
// and the five collision shapes of the family.
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/c_colli.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "tests/game/player_fixture.h"

namespace playertest {

class HunterTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        task_ = TaskCreate(1, nullptr, "Hunter");
        ASSERT_NE(task_, nullptr);
        task_->entity = TaskAllocEntityData();
        task_->work2 = MemCallocTagged(1, sizeof(PlayerMoveWork), "test", __LINE__);
        w_ = static_cast<BrawlkinWork*>(MemCallocTagged(1, sizeof(BrawlkinWork), "test", __LINE__));
        task_->work4 = w_;
        w_->head.playerIndex = 0;
        w_->head.characterId = 4;
        w_->head.physicsKind = 4;
        ASSERT_EQ(PlayerInitCommon(task_, 0), 0);
        e_ = task_->entity;
        work_ = &w_->head;
        ASSERT_EQ(CollisionInit(task_, BrawlkinShapes, 5, 0), 1);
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
