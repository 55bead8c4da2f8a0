// The steps the characters on foot share: the squeezed object's growth by
// family (the villain's twice the fox's a motion frame), and the put-down
// that frees the object and empties the hands, with or without a body.
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/figure/foot_machine.h"
#include "src/figure/gorvak/gorvak.h"
#include "src/figure/kitso/kitso.h"
#include "src/player/player.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

class FootStepsTest : public CharacterTest {
protected:
    // An object in the hands with a move work whose first words are its scale.
    Task* Carry(bool body) {
        Task* object = TaskCreate(2, nullptr, "TestObject");
        object->work2 = MemCallocTagged(1, sizeof(PlayerMoveWork), "test", __LINE__);
        if (body) {
            object->entity = TaskAllocEntityData();
            object->entity->flags = 0x8000 | 0x0001;
        }
        work_->carriedTask = object;
        entity_->flags |= kEntityCarrying;
        return object;
    }
};

TEST_F(FootStepsTest, TheSqueezedObjectGrowsByTheFamilysRate) {
    struct Row {
        void (*move)(EntityData*, PlayerMoveWork*, PlayerWork*);
        float frame;
        float scale;
    };
    const Row rows[] = {{GorvakActionMove, 10.0f, 0.2f}, {KitsoActionMove, 10.0f, 0.1f}, {KitsoActionMove, 0.0f, 0.0f}};
    for (const Row& r : rows) {
        Task* object = Carry(true);
        entity_->action = 35;
        work_->motion.frame = r.frame;
        r.move(entity_, move_, work_);
        EXPECT_FLOAT_EQ(static_cast<qzVector*>(object->work2)->x, r.scale) << r.frame;
        EXPECT_EQ(work_->carriedTask, object);
        TaskDelete(object);
    }
}

TEST_F(FootStepsTest, PuttingDownFreesTheObjectAndEmptiesTheHands) {
    for (const bool body : {true, false}) {
        SCOPED_TRACE(body);
        Task* object = Carry(body);
        FootPutDown(entity_, work_);
        EXPECT_EQ(work_->carriedTask, nullptr);
        EXPECT_EQ(entity_->flags & kEntityCarrying, 0);
        if (body) {
            EXPECT_EQ(object->entity->flags, 0x0001); // only the held bit goes
        }
        TaskDelete(object);
    }
}

} // namespace
} // namespace playertest
