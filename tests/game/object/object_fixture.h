// Shared fixture of the common object tests: the player-layer world with
// players that carry a list-0 collision sphere, tasks placed the way the
// placement layer places them, one-frame steps and injected touches.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"
#include "tests/game/player_fixture.h"

namespace objecttest {

class ObjectTest : public playertest::PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Player n (character id) at the position, entity kind 1, a list-0 sphere.
    Task* AddPlayer(int n, int character, qzVector position);
    // A level-2 task with entity data, a placement entry of the default range
    // (400 units) and the placement's parameters in the scale fields.
    Task* Place(TaskFunc exec, qzVector position, qzVector parameters = {}, qzAngle3 rotation = {},
                std::uint8_t workFlags = kTaskEntity);
    // As Place, kept whatever the distance (no player needed to keep it).
    Task* PlaceKept(TaskFunc exec, qzVector position, qzVector parameters = {}, qzAngle3 rotation = {},
                    std::uint8_t workFlags = kTaskEntity);
    // Empties the collision lists and runs every exec once, `count` times.
    void Frame(int count = 1);
    // A hit of `toucher` on the object's collision, read in the next frame.
    static void Touch(Task* object, Task* toucher);
    // Whether the task is still linked in a level list.
    static bool Alive(const Task* task);
    // A list-1 attack task of the player (a child of its task).
    static Task* AttackOf(Task* player);
    // Takes a pending command off player n: its code, or -1 when none.
    static int TakeCommand(int n);
};

// For objects with moving land and switches: the land pools made and freed,
// the switch states cleared around each test.
class ObjectLandTest : public ObjectTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace objecttest
