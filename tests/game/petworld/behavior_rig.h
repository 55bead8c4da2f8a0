// The behaviour families' rig: the creature rig with the program's table rows
// installed, one creature, and the means to drive a behaviour's state machine
// by hand: the motion player's end and hold flags, the pose, the conditions,
// and rand seeded so that its next draws fall where a case needs them.
#pragma once
#include "tests/game/petworld/creature_rig.h"

#include "platform/crt/crt_rand.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/world/move.h"

#include <initializer_list>
#include <utility>

namespace creaturetest {

// Seeds rand so that its next draws u = rand() / 32768 fall, in order, in the
// half-open ranges given; the seed, or 0 when none below the bound does.
inline unsigned SeedDraws(std::initializer_list<std::pair<float, float>> ranges) {
    for (unsigned seed = 1; seed < 2000000; ++seed) {
        platform::crt::Srand(seed);
        bool fits = true;
        for (const auto& [lo, hi] : ranges) {
            const float u = platform::crt::Rand01();
            if (u < lo || u >= hi) {
                fits = false;
                break;
            }
        }
        if (fits) {
            platform::crt::Srand(seed);
            return seed;
        }
    }
    return 0;
}

// The next draw after seeding with `seed`, without moving rand on.
inline float PeekDraw(unsigned seed, int skip = 0) {
    platform::crt::Srand(seed);
    for (int i = 0; i < skip; ++i)
        platform::crt::Rand();
    const float u = platform::crt::Rand01();
    platform::crt::Srand(seed);
    return u;
}

class BehaviorRig : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        AL_InstallBehaviorRows();
        task_ = Spawn();
        ASSERT_NE(task_, nullptr);
        OncePending();
    }

    VobiBehaviorBlock& B() { return Behavior(task_); }
    VobiWork* W() { return Work(task_); }
    MoveWork* M() { return Move(task_); }
    // The row the main motion player plays or blends into.
    int Row() {
        const MotionCtrl& m = W()->motion;
        return (m.flags & kMotionCtrlBlending) ? m.nextIndex : m.index;
    }
    void SetPose(int pose) { W()->motion.kind = static_cast<std::uint16_t>(pose); }
    // The motion flags as the last update left them.
    void MotionFlags(std::uint16_t flags) { W()->motion.flags = flags; }
    int Cond(int n) { return albehavior::Condition(task_, n); }
    void SetCond(int n, int v) {
        if (n >= 8 && n <= 18) vobi::Set<std::uint16_t>(Record(task_), vobi::kConditionsB + 2 * (n - 8),
                                                        static_cast<std::uint16_t>(v));
        else albehavior::SetCondition(task_, n, v);
    }
    void SetPersonality(int k, int v) {
        Record(task_)->bytes[vobi::kPersonality + k] = static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
    }
    void SetAbility(int i, int points) {
        vobi::Set<std::uint16_t>(Record(task_), vobi::kPoints + 2 * i, static_cast<std::uint16_t>(points));
    }
    // The parameter timer's period has not acted yet: the once-a-period steps run.
    void OncePending() { vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, 0); }
    // Sets the behaviour as the engine would, then its state by hand.
    void Enter(VobiBehavior behavior, int step = 0, int timerA = 0, int timerB = 0) {
        AL_SetBehavior(task_, behavior, -1);
        B().step = static_cast<std::uint16_t>(step);
        B().timerA = timerA;
        B().timerB = timerB;
    }

    // An object with one sphere of `attribute` touching the creature, as the
    // collision pass leaves it.
    Task* Touch(int attribute) {
        Task* other = PutEntity(-1, task_->entity->pos);
        const CollisionShape shape{static_cast<std::uint8_t>(attribute), kShapeSphere, 0x77, 0, 0, {0, 0, 0}, 2.0f,
                                   0.0f, 0.0f, 0, 0, 0, 0};
        CollisionInit(other, &shape, 1, 0);
        Hit(task_, other);
        task_->entity->colli->flags |= kColliTouched;
        return other;
    }
    // The hits entered so far are gone: nothing touches the creature.
    void Untouch() {
        CollisionInfo* c = task_->entity->colli;
        for (CollisionHitRecord& h : c->hits)
            h = CollisionHitRecord{0xFF, 0xFF, 0, nullptr};
        c->hitCount = 0;
    }
    // The move work's readings as the collision step leaves them.
    void Ground(bool on, float normalY = 1.0f, float height = 0.0f) {
        if (on) M()->flags |= kMoveTouchedGround;
        else M()->flags &= static_cast<std::uint16_t>(~kMoveTouchedGround);
        M()->probes[kLandAxisFloor].normal = {0.0f, normalY, 0.0f};
        M()->probes[kLandAxisFloor].coordinate = height;
    }
    void Wall(bool on) {
        if (on) M()->flags |= kMoveFacingWall;
        else M()->flags &= static_cast<std::uint16_t>(~kMoveFacingWall);
    }

    Task* task_ = nullptr;
};

} // namespace creaturetest
