// The speed-character tests' fixture: the lead hero loaded in player slot 0
// (no archives needed), standing at the origin under normal gravity, with
// helpers that make objects with one collision shape and put them in the
// player's proximity lists.
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"
#include "tests/game/player_fixture.h"

#include <cstring>

namespace vexontest {

class SpeedTest : public playertest::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ClearLists();
        TimeStopMask = 0;
        EventHoldMask = 0;
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        std::memset(ButtonBXHeld, 0, sizeof ButtonBXHeld);
        std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
        std::memset(ButtonBXReleased, 0, sizeof ButtonBXReleased);
        VexonLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        e_ = task_->entity;
        m_ = static_cast<PlayerMoveWork*>(task_->work2);
        f_ = static_cast<VexonWork*>(task_->work4);
        w_ = &f_->head;
        e_->pos = {0, 0, 0};
        e_->rot = {0, 0, 0};
        e_->colli->shapes[0].centre = {0, 0, 0};
    }
    void TearDown() override {
        ClearLists();
        TimeStopMask = 0;
        PlayerTest::TearDown();
    }
    static void ClearLists() {
        std::memset(CollisionProximityOther, 0, sizeof CollisionProximityOther);
        std::memset(CollisionProximityKind17, 0, sizeof CollisionProximityKind17);
    }
    // An object at `pos` with one sphere whose centre is `centre` (world when
    // `world`), in collision list type `type`, with entity kind `kind`.
    static Task* MakeObject(const qzVector& pos, const qzVector& centre, int type, int kind, bool world = false) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, nullptr, "object");
        if (!t) return nullptr;
        t->entity->pos = pos;
        t->entity->scale = {1, 1, 1};
        t->entity->mode = static_cast<std::uint8_t>(kind);
        CollisionShape s{};
        s.kind = kShapeSphere;
        s.flags = world ? kShapeWorldCentre : 0;
        s.centre = centre;
        s.a = 2.0f;
        CollisionInit(t, &s, 1, type);
        return t;
    }
    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerMoveWork* m_ = nullptr;
    VexonWork* f_ = nullptr;
    PlayerWork* w_ = nullptr;
};

} // namespace vexontest
