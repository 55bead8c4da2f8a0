// The drawing behaviour on the behaviour rig: the chooser's pictures by the
// record's drawing flags and type, the learned picture behind bit 0x100, the
// 100-doodle limit; the behaviour's steps with the crayons in the hands, the
// crayon field and the doodle three ahead of the creature, its 1,800-frame
// drawing and the crayons leaving the hands with it.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/al_toy/al_toy_models.h"
#include "src/petworld/al_toy/alo_rakugaki.h"
#include "src/petworld/behavior/al_doodle.h"
#include "src/petworld/behavior/al_perform.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/world/pet_field.h"

#include <cmath>
#include <vector>

namespace al_doodle_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;

class DoodleBehaviorTest : public BehaviorRig {
  protected:
    void TearDown() override {
        for (Task* t : doodles_) TaskDelete(t);
        BehaviorRig::TearDown();
    }
    void Flags(int drawing, unsigned word, int type) {
        VobiRecord* r = Record(task_);
        r->bytes[kDoodleFlagsByte] = static_cast<std::uint8_t>(drawing);
        vobi::Set<std::uint32_t>(r, kDoodleFlagWord, word);
        r->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
    }
    // The item shown in a hand slot (null when none).
    const qzObject* Held(int slot) { return W()->attached[slot == kCrayonSlotA ? 0 : 1].tree; }
    std::vector<Task*> doodles_;
};

// The chooser: a drawing flag's picture half the time (first draw below 0.5),
// the learned picture when bit 0x100 is set and the draw misses or there is
// no flag, else nothing. The flag bits' pictures, with bit 1's by the form.
TEST_F(DoodleBehaviorTest, TheChooserTakesTheDrawingFlagsPictureOrTheLearnedOne) {
    struct Case {
        const char* name;
        int drawing;
        unsigned word;
        int type;
        float first; // the first draw
        int kind;    // -1: nothing starts
    };
    const Case cases[] = {
        {"bit 0", 0x01, 0, 5, 0.1f, 9},
        {"bit 1, form A type 6", 0x02, 0, 6, 0.1f, 11},
        {"bit 1, form A type 21", 0x02, 0, 21, 0.1f, 11},
        {"bit 1, form B type 7", 0x02, 0, 7, 0.1f, 12},
        {"bit 1, form B type 22", 0x02, 0, 22, 0.1f, 12},
        {"bit 1, neither form (type 5)", 0x02, 0, 5, 0.1f, 10},
        {"bit 1, neither form (type 8)", 0x02, 0, 8, 0.1f, 10},
        {"bit 2", 0x04, 0, 5, 0.49f, 13},
        {"bit 3", 0x08, 0, 5, 0.2f, 15},
        {"bit 4", 0x10, 0, 5, 0.2f, 14},
        {"bit 5 is no drawing flag", 0x20, 0, 5, 0.1f, -1},
        {"a flag, the draw misses, no learned bit", 0x01, 0, 5, 0.5f, -1},
        {"a flag, the draw misses, learned bit: the type's own", 0x01, 0x100, 6, 0.5f, 7},
        {"no flag, learned bit, form B", 0, 0x100, 10, 0.1f, 8},
        {"no flag, learned bit, neither form", 0, 0x100, 5, 0.1f, 6},
        {"no flag, other bits of the word", 0, 0xFEFF, 5, 0.1f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Flags(c.drawing, c.word, c.type);
        // The learned picker draws once more (0.8 for a learned entry; none here).
        ASSERT_NE(SeedDraws({{c.first, c.first + 0.005f}, {0.0f, 1.0f}, {0.0f, 1.0f}}), 0u);
        const int started = AL_DoodleTry(task_);
        EXPECT_EQ(started, c.kind >= 0 ? 1 : 0);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.kind >= 0 ? AL_BehaviorDoodle : AL_BehaviorIdle);
        if (c.kind >= 0) {
            EXPECT_EQ(static_cast<int>(W()->doodleKind), c.kind);
        }
    }
}

// With several flags, the second draw picks among them in bit order.
TEST_F(DoodleBehaviorTest, SeveralFlagsArePickedEvenly) {
    Flags(0x1F, 0, 5);
    const int kinds[5] = {9, 10, 13, 15, 14};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float lo = static_cast<float>(i) / 5.0f + 0.01f;
        ASSERT_NE(SeedDraws({{0.0f, 0.5f}, {lo, lo + 0.15f}}), 0u);
        ASSERT_EQ(AL_DoodleTry(task_), 1);
        EXPECT_EQ(static_cast<int>(W()->doodleKind), kinds[i]);
    }
}

// At 99 live doodles the creature may still start; at 100 it may not, even
// with the learned bit. The play chooser's start is the same choice.
TEST_F(DoodleBehaviorTest, AHundredLiveDoodlesStopEveryStart) {
    Flags(0x01, 0x100, 5);
    const qzVector far = {500.0f, 0.0f, 500.0f};
    while (AL_DoodleCount() < kDoodleMax - 1) doodles_.push_back(ALO_CreateDoodle(&far, 0, 0));
    ASSERT_NE(SeedDraws({{0.0f, 0.5f}, {0.0f, 1.0f}}), 0u);
    EXPECT_EQ(AL_BeginDoodle(task_), 1) << "99 live";
    doodles_.push_back(ALO_CreateDoodle(&far, 0, 0));
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    EXPECT_EQ(AL_DoodleTry(task_), 0) << "100 live";
    EXPECT_EQ(AL_BeginDoodle(task_), 0);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

// The behaviour: the first crayon and motion 323 (blended over 20), the
// second crayon when that motion ends, then at its hold the crayon field
// (attribute 169, radius 2) and the doodle of the chosen picture three ahead
// with the creature's yaw, motion 325 and 1,800 frames of drawing; over on
// the frame after the timer ran below 1. The crayons go with the behaviour.
TEST_F(DoodleBehaviorTest, TheCreatureTakesItsCrayonsDrawsAndLetsThemGo) {
    task_->entity->pos = {10.0f, 0.0f, -4.0f};
    task_->entity->rot.y = 0x4000; // facing +x
    Flags(0x08, 0, 5);
    ASSERT_NE(SeedDraws({{0.0f, 0.5f}, {0.0f, 1.0f}}), 0u);
    ASSERT_EQ(AL_DoodleTry(task_), 1);
    const int before = AL_DoodleCount();

    MotionFlags(0);
    EXPECT_EQ(AL_BehaviorDoodle(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 323);
    EXPECT_EQ(W()->face.eye, 4);
    EXPECT_EQ(AL_DoodleCrayonsHeld(task_), 1) << "the first crayon in slot 4";
    EXPECT_EQ(Held(kCrayonSlotA), AL_ToyModel(ToyModel::CrayonA)) << "the first hand shows it";
    EXPECT_EQ(Held(kCrayonSlotB), nullptr);
    ASSERT_GT(task_->entity->colli->shapeCount, 1);
    EXPECT_EQ(task_->entity->colli->shapes[1].contact & 0x70, 0x70);

    AL_BehaviorDoodle(task_);
    EXPECT_EQ(AL_DoodleCrayonsHeld(task_), 1) << "the motion has not ended";
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorDoodle(task_);
    EXPECT_EQ(AL_DoodleCrayonsHeld(task_), 3) << "the second crayon in slot 11";
    EXPECT_EQ(Held(kCrayonSlotB), AL_ToyModel(ToyModel::CrayonB)) << "the second hand shows it";
    ASSERT_NE(Held(kCrayonSlotB), nullptr);
    EXPECT_FLOAT_EQ(W()->attached[1].scale, 1.0f) << "at its own size";
    EXPECT_EQ(AL_DoodleCount(), before) << "no doodle before the hold";

    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorDoodle(task_);
    EXPECT_EQ(AL_DoodleCount(), before) << "ended but not held";
    MotionFlags(kMotionCtrlEnd | kMotionCtrlHeld);
    AL_BehaviorDoodle(task_);
    ASSERT_EQ(AL_DoodleCount(), before + 1);
    EXPECT_EQ(Row(), 325);
    EXPECT_EQ(B().timerA, kDoodleFrames);
    Task* field = W()->ownField;
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->entity->colli, nullptr);
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, kCrayonAttribute);
    EXPECT_FLOAT_EQ(field->entity->colli->shapes[0].a, 2.0f);
    EXPECT_NEAR(field->entity->pos.x, 13.0f, 1e-4f);
    EXPECT_NEAR(field->entity->pos.z, -4.0f, 1e-4f);
    // The doodle: the level-2 task with the doodle's exec, at the same point.
    Task* doodle = nullptr;
    if (Task* head = TaskLevelHeads[2]) {
        Task* t = head;
        do {
            if (t->exec == AL_DoodleExec) doodle = t;
            t = t->next;
        } while (t && t != head);
    }
    ASSERT_NE(doodle, nullptr);
    doodles_.push_back(doodle);
    EXPECT_EQ(doodle->entity->index, 15);
    EXPECT_EQ(doodle->entity->rot.y, 0x4000);
    EXPECT_NEAR(doodle->entity->pos.x, 13.0f, 1e-4f);
    EXPECT_NEAR(doodle->entity->pos.z, -4.0f, 1e-4f);

    // 1,800 frames of drawing count the timer down to 0; the next ends it.
    for (int i = 0; i < kDoodleFrames; ++i) ASSERT_EQ(AL_BehaviorDoodle(task_), kBehaviorKeep) << i;
    EXPECT_EQ(B().timerA, 0);
    EXPECT_EQ(AL_BehaviorDoodle(task_), kBehaviorDone);
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    EXPECT_EQ(AL_DoodleCrayonsHeld(task_), 0) << "the crayons leave with the behaviour";
    // The crayons' task goes when the creature's children next run.
    TaskRunChildren(task_);
    EXPECT_EQ(Held(kCrayonSlotA), nullptr) << "the hands are empty again";
    EXPECT_EQ(Held(kCrayonSlotB), nullptr);
    EXPECT_EQ(field->exec, AL_FieldExecutor) << "the field lives out its own life";
}

} // namespace al_doodle_test
