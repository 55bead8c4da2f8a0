// The pet key and its objects: what each broken pet container releases in
// turn, the key's bounce and pick-up that sets the found flag, the key that
// expires far from the players, and the pet pipe's one animal of its slot
// class.
#include "src/object/o_vobikey.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/object/minimal.h"
#include "src/object/o_gwkdai.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using objecttest::ObjectTest;

class VobiTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        StageNumber = 1;
        Reset();
    }
    void TearDown() override {
        TaskDeleteAll();
        MinimalFreeStage();
        Reset();
        ObjectTest::TearDown();
    }
    static void Reset() {
        PetKeyFound = 0;
        VobiKeyFlying = nullptr;
        GwkDaiPlayedFlags = 0;
    }
    static std::vector<Task*> Tasks(TaskFunc exec) {
        std::vector<Task*> out;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            do {
                if (t->exec == exec) out.push_back(t);
                t = t->next;
            } while (t != head);
        }
        return out;
    }
    // Breaks a pet container at x with a spin attack and lets it run out.
    void BreakContainer(Task* player, float x) {
        Task* c = Place(ObjectContVobi, {x, 0, 0});
        Frame();
        Touch(c, player);
        Frame(6);
    }
};

TEST_F(VobiTest, ContainersReleaseTheKeyThenFourAnimalsThenTheRareOne) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->action = 62;  // spin attack
    BreakContainer(p, 0);
    ASSERT_EQ(Tasks(ObjectVobiKeyExec).size(), 1u);
    EXPECT_EQ(Score, 20u);
    // A key still lying unclaimed: the next container gives a further key.
    BreakContainer(p, 10);
    EXPECT_EQ(Tasks(ObjectVobiKeyExec).size(), 2u);
    EXPECT_EQ(Tasks(MinimalExec).size(), 0u);

    PetKeyFound = 1;  // taken
    BreakContainer(p, 20);
    std::vector<Task*> animals = Tasks(MinimalExec);
    EXPECT_EQ(animals.size(), 4u);
    EXPECT_EQ(GwkDaiPlayedFlags, 1u << 8);
    BreakContainer(p, 30);
    animals = Tasks(MinimalExec);
    ASSERT_EQ(animals.size(), 5u);
    EXPECT_EQ(static_cast<MinimalWork*>(animals.back()->work2)->slot, 4);
    EXPECT_EQ(GwkDaiPlayedFlags, 3u << 8);
    BreakContainer(p, 40);
    EXPECT_EQ(Tasks(MinimalExec).size(), 5u);
    // Each broken container's placement is opened and used for good.
    for (int i = 0; i < PlacementCount; ++i) {
        EXPECT_EQ(PlacementTable[i].flags & 0x24, 0x24) << i;
        EXPECT_FALSE(PlacementTable[i].flags & kPlacementPresent) << i;
    }
}

TEST_F(VobiTest, ATouchWithoutAnAttackLeavesTheContainerWhole) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->action = 1;
    Task* c = Place(ObjectContVobi, {0, 0, 0});
    Frame();
    Touch(c, p);
    Frame(3);
    EXPECT_EQ(c->entity->command, 0);
    EXPECT_TRUE(Tasks(ObjectVobiKeyExec).empty());
}

TEST_F(VobiTest, KeyBouncesRestsAndFliesToTheCornerWhenTaken) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* key = ObjectVobiKeyCreate(&at, 0.0f, 2.5f);
    ASSERT_NE(key, nullptr);
    // First frame: y 2.5, speed 2.5 x 0.985 - 0.08.
    Frame();
    EXPECT_FLOAT_EQ(key->entity->pos.y, 2.5f);
    EXPECT_FLOAT_EQ(key->entity->scale.y, 2.5f * 0.985f - 0.08f);
    int frames = 1;
    while (key->entity->command == 1 && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(key->entity->command, 2);
    EXPECT_FLOAT_EQ(key->entity->pos.y, 0.0f);
    EXPECT_EQ(VobiKeyTaken(), 0);
    Touch(key, p);
    Frame();
    EXPECT_EQ(key->exec, TaskDelete);
    ASSERT_NE(VobiKeyFlying, nullptr);
    EXPECT_EQ(VobiKeyTaken(), 1);
    EXPECT_EQ(PetKeyFound, 0);
    // A second key cannot fly while one does.
    Task* first = VobiKeyFlying;
    VobiKeyTaskCreate(nullptr);
    EXPECT_EQ(VobiKeyFlying, first);
    for (int i = 0; i < 200 && VobiKeyFlying; ++i) Frame();
    EXPECT_EQ(VobiKeyFlying, nullptr);
    EXPECT_EQ(PetKeyFound, 1);
}

TEST_F(VobiTest, AKeyLeftLyingExpiresOnceNoPlayerIsNear) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* key = ObjectVobiKeyCreate(&at, 0.0f, 0.0f);
    ASSERT_NE(key, nullptr);
    p->entity->pos = {799.0f, 0, 0};
    Frame(3601);
    EXPECT_EQ(key->exec, ObjectVobiKeyExec);
    Frame(5);
    EXPECT_EQ(key->exec, ObjectVobiKeyExec);  // still near
    p->entity->pos = {801.0f, 0, 0};
    Frame();
    EXPECT_EQ(key->exec, TaskDelete);
}

TEST_F(VobiTest, KeyAfterTheFlagIsSetGoesAtOnce) {
    AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* key = ObjectVobiKeyCreate(&at, 0.0f, 0.0f);
    PetKeyFound = 1;
    Frame();
    EXPECT_EQ(key->exec, TaskDelete);
}

TEST_F(VobiTest, PipeReleasesOneAnimalOfItsSlotClass) {
    struct Case {
        float scale;
        int slots[2];
    } cases[] = {{4.0f, {2, 3}}, {3.0f, {4, 4}}, {2.9f, {0, 1}}, {5.0f, {0, 1}}, {0.0f, {4, 4}}};
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {0, 0, 0});
        Task* pipe = Place(ObjectVobiPipe, {0, 0, 0}, {c.scale, 0, 0});
        Frame(2);
        EXPECT_EQ(WorkOf(p)->objectSignal, 42);  // offered
        WorkOf(p)->currentAction = 42;
        Frame();
        EXPECT_EQ(pipe->entity->counter, 300);
        Frame(30);  // 300 down to 270
        EXPECT_TRUE(Tasks(MinimalExec).empty()) << c.scale;
        Frame();
        std::vector<Task*> animals = Tasks(MinimalExec);
        ASSERT_EQ(animals.size(), 1u) << c.scale;
        const int slot = static_cast<MinimalWork*>(animals[0]->work2)->slot;
        EXPECT_TRUE(slot == c.slots[0] || slot == c.slots[1]) << c.scale << " " << slot;
        EXPECT_EQ(pipe->setEntry->user, 1);
        EXPECT_TRUE(pipe->setEntry->flags & 0x20);
        // Used for good: the countdown stops and nothing more is offered.
        WorkOf(p)->objectSignal = 0;
        Frame(300);
        EXPECT_EQ(pipe->entity->counter, 269);
        EXPECT_EQ(WorkOf(p)->objectSignal, 0);
        TaskDeleteAll();
        PlacementCount = 0;
    }
}

} // namespace
