// The common object tests' shared fixture.
#include "tests/game/object/object_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cstring>

namespace objecttest {

namespace {

// Runs in both SetUp and TearDown, so neither an earlier test's values nor this one's leak onward.
// Zeroing PlacementCount along with the table makes the next Place start at entry 0, with no stale
// flags or task pointers.
void ResetCounters() {
    PlayerRings[0] = PlayerRings[1] = 0;
    PlayerLives[0] = PlayerLives[1] = 4;
    Score = 0;
    TimeStopMask = 0;
    HuntersViewMask = 0;
    HudVisible = 1;
    StageFrameCounter = 0;
    PlacementCount = 0;
    std::memset(PlacementTable, 0, sizeof PlacementTable);
    CollisionListsInit();
    CollisionQueryReset();
}

} // namespace

void ObjectTest::SetUp() {
    PlayerTest::SetUp();
    ResetCounters();
}

void ObjectTest::TearDown() {
    // Tasks go first, while the placement entries their setEntry points at still hold their
    // values.
    TaskDeleteAll();
    ResetCounters();
    PlayerTest::TearDown();
}

Task* ObjectTest::AddPlayer(int n, int character, qzVector position) {
    Task* t = MakeCharacter(n, character, 0);
    if (!t) return nullptr;
    t->entity->pos = position;
    t->entity->mode = 1;
    CollisionShape body{};
    body.kind = kShapeSphere;
    body.a = 5.0f;
    // The last argument picks the collision list: 0 for a player's body here, 1 for the attack
    // sphere in AttackOf.
    CollisionInit(t, &body, 1, 0);
    return t;
}

Task* ObjectTest::Place(TaskFunc exec, qzVector position, qzVector parameters, qzAngle3 rotation,
                        std::uint8_t workFlags) {
    Task* t = TaskCreateWithWork(workFlags, 2, exec, "Placed");
    if (!t) return nullptr;
    t->entity->pos = position;
    t->entity->scale = parameters;
    t->entity->rot = rotation;
    // An entry is taken only once the task exists, so a failed creation leaves PlacementCount as
    // it was.
    PlacementEntry& p = PlacementTable[PlacementCount++];
    p.flags = kPlacementPresent | kPlacementLoaded;
    p.task = t;
    // 400 x 400 + 100: the 400-unit range is held as a square, with a little slack.
    p.unloadRange = 160100.0f;
    t->setEntry = &p;
    return t;
}

Task* ObjectTest::PlaceKept(TaskFunc exec, qzVector position, qzVector parameters, qzAngle3 rotation,
                            std::uint8_t workFlags) {
    Task* t = Place(exec, position, parameters, rotation, workFlags);
    if (t) t->setEntry->flags |= kPlacementNoClip;
    return t;
}

void ObjectLandTest::SetUp() {
    ObjectTest::SetUp();
    LandSystemInit();
    SwitchStatesReset();
}

void ObjectLandTest::TearDown() {
    // Deletes the tasks while the land pools still exist; LandSystemExit must come after it.
    ObjectTest::TearDown();
    LandSystemExit();
    SwitchStatesReset();
}

void ObjectTest::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        CollisionListsReset();
        CollisionQueryReset();
        TaskRunAll();
        CollisionQueryReset();
    }
}

void ObjectTest::Touch(Task* object, Task* toucher) {
    CollisionInfo* c = object->entity->colli;
    ASSERT_NE(c, nullptr);
    // Blanks every record, so slot 0 is the only hit the object can find, whatever earlier touches
    // left.
    for (CollisionHitRecord& h : c->hits) h = {0xFF, 0xFF, 0, nullptr};
    c->hits[0] = {0, 0, 0, toucher};
    c->hitCount = 1;
    c->flags |= kColliTouched;
    CollisionQueryReset();
}

// Compares addresses only and never reads through the argument, so a task that has already been
// deleted may be asked about. Each level list is a ring, hence the stop on returning to its head.
bool ObjectTest::Alive(const Task* task) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        const Task* t = head;
        do {
            if (t == task) return true;
            t = t->next;
        } while (t != head);
    }
    return false;
}

Task* ObjectTest::AttackOf(Task* player) {
    // With no exec, the child only carries the sphere.
    Task* a = TaskCreateChild(kTaskEntity, nullptr, player);
    if (!a) return nullptr;
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.a = 8.0f;
    CollisionInit(a, &s, 1, 1);
    return a;
}

int ObjectTest::TakeCommand(int n) {
    EntityData* e = PlayerEntities[n];
    if (!e || !(e->flags & kEntityCommandPending)) return -1;
    // Clears only the pending bit and leaves the code in place, so a second call without a new
    // command gives -1.
    e->flags &= static_cast<std::uint16_t>(~kEntityCommandPending);
    return e->command;
}

} // namespace objecttest
