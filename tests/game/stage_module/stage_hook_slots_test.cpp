// The stage hook slots by number: a stage that names the hunt's, the skull's
// or the ripple's slot gives the common code that calls it a function that
// makes the object, and its release takes it out again.
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_water.h"
#include "src/figure/brawlkin/dig_hooks.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_emerald.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Installs hook slots, calls through the global hook pointers as common code would, and looks for
// the result in the task lists by name. The first test runs one table row per object-making slot;
// the second reads the call's arguments back from the made tasks; the last covers a slot that
// already holds another function. The pointers are shared by all the tests, so the fixture empties
// them after each one.
const qzVector kAt = {10.0f, 20.0f, 30.0f};

// Each level's list is a ring, so the walk ends on coming back to its head, not on null. The first
// match in level order is returned, or null when no task has the name.
Task* FindTask(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) return t;
            t = t->next;
        } while (t != head);
    }
    return nullptr;
}

class StageHookSlotTest : public objecttest::ObjectTest {
protected:
    // Runs even when a failed ASSERT leaves a test before its own clear, so no hook reaches the
    // next test.
    void TearDown() override {
        PieceSpawnHook = nullptr;
        PieceSignHook = nullptr;
        SkullObjectHook = nullptr;
        StageRippleHook = nullptr;
        GlowDrawHook = nullptr;
        ObjectTest::TearDown();
    }
};

struct SlotCase {
    StageHookSlot slot;
    const char* task;     // what the hook makes
    bool (*installed)();  // whether the slot holds a function
    void (*call)();       // the call the common code makes
};

// The lambdas capture nothing, so they convert to plain function pointers, and they read the hook
// when called, not when the table is built.
const SlotCase kSlotCases[] = {
    {kHookEmeraldPiece, "ObjectEmerald", [] { return PieceSpawnHook != nullptr; },
     [] { PieceSpawnHook(&kAt, 2, 5); }},
    {kHookEmeraldSign, "EmeraldGetSign", [] { return PieceSignHook != nullptr; },
     [] { PieceSignHook(1, 2); }},
    {kHookSkull, "ObjectSkullObj", [] { return SkullObjectHook != nullptr; },
     [] { SkullObjectHook(&kAt, 3.0f); }},
    {kHookWaterRipple, "ObjectWaterripple", [] { return StageRippleHook != nullptr; },
     [] {
         const qzVector shape = {0.05f, 0.0f, 3.0f};
         StageRippleHook(&kAt, &shape, 1.5f);
     }},
};

TEST_F(StageHookSlotTest, EachSlotGivesAFunctionThatMakesItsObject) {
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(kHookSlotNames[c.slot]);
        ASSERT_FALSE(c.installed());
        StageHookSlotInstall(c.slot);
        ASSERT_TRUE(c.installed()) << "the slot's common function";
        // Installing alone must make no object; this also proves that the task found below came
        // from the call.
        EXPECT_EQ(FindTask(c.task), nullptr);
        c.call();
        EXPECT_NE(FindTask(c.task), nullptr);
        StageHookSlotClear(c.slot);
        EXPECT_FALSE(c.installed());
    }
}

TEST_F(StageHookSlotTest, TheMadeObjectsTakeWhatTheCallerGives) {
    StageHookSlotInstall(kHookEmeraldPiece);
    StageHookSlotInstall(kHookEmeraldSign);
    StageHookSlotInstall(kHookSkull);
    // A call through a null hook would crash the run, so these stop the test first.
    ASSERT_NE(PieceSpawnHook, nullptr);
    ASSERT_NE(PieceSignHook, nullptr);
    ASSERT_NE(SkullObjectHook, nullptr);
    PieceSpawnHook(&kAt, 2, 5);
    const Task* piece = FindTask("ObjectEmerald");
    ASSERT_NE(piece, nullptr);
    // The second argument, 2, comes back as the kind and the third, 5, as the id; differing values
    // would show a swap.
    EXPECT_EQ(EmeraldKindOf(piece), 2);
    EXPECT_EQ(EmeraldIdOf(piece), 5);
    EXPECT_FLOAT_EQ(piece->entity->pos.x, kAt.x);
    EXPECT_FLOAT_EQ(piece->entity->pos.z, kAt.z);
    PieceSignHook(1, 2);
    const Task* sign = FindTask("EmeraldGetSign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->entity->index, 1); // the taker
    EXPECT_EQ(sign->spare2.i, 2);      // the appearance
    SkullObjectHook(&kAt, 3.0f);
    const Task* skull = FindTask("ObjectSkullObj");
    ASSERT_NE(skull, nullptr);
    EXPECT_FLOAT_EQ(skull->entity->pos.y, kAt.y);
}

// Serves only as an address that differs from ExplosionSphereDraw.
void OtherGlow(float, float) {}

TEST_F(StageHookSlotTest, TheGlowDrawSlotTakesTheExplosionSphereOnlyWhenEmpty) {
    ASSERT_EQ(std::string(kHookSlotNames[kHookGlowDraw]), "glow draw");
    GlowDrawHook = nullptr;
    StageHookSlotInstall(kHookGlowDraw);
    EXPECT_EQ(GlowDrawHook, ExplosionSphereDraw);
    StageHookSlotClear(kHookGlowDraw);
    EXPECT_EQ(GlowDrawHook, nullptr);

    // A slot another module filled keeps its function through a load and a
    // release.
    GlowDrawHook = OtherGlow;
    // Install must not overwrite a filled slot, and the clear after it must not empty one holding
    // another's function.
    StageHookSlotInstall(kHookGlowDraw);
    EXPECT_EQ(GlowDrawHook, OtherGlow);
    StageHookSlotClear(kHookGlowDraw);
    EXPECT_EQ(GlowDrawHook, OtherGlow);
}

} // namespace
