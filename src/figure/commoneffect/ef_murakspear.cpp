// The rival's attack special: a fan of twelve spears
// ("EffectMurakSpearExecutor") that fly in from 48 units out onto his body,
// the later seven twelve frames after the first five, then fade.
#include "src/figure/commoneffect/commoneffect.h"

#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

namespace {

// Creates and runs short-lived spear tasks that fly in on a player's body point, hold there and
// fade. SpearFan picks the directions, and SpearCreate turns each into a step and an offset from
// the body. A negative age keeps a spear hidden and still until its turn; then SpearExec1 flies it
// and hands over to SpearExec2, which fades and deletes it.
constexpr const char* kSource = "ef_murakspear";
constexpr int kSpearModel = 101;
constexpr int kSpears = 12;
constexpr int kFlyUpdates = 24;

SpecialModelWork* WorkOf(Task* task) { return static_cast<SpecialModelWork*>(task->work2); }

} // namespace

void SpearFan(int owner, int player) {
    const std::int32_t y0 = static_cast<std::int32_t>(EffectRandom() * 65536.0f);
    for (int n = kSpears - 1, k = 0; n >= 0; --n, ++k) {
        // Angles count 65536 to a full turn, so 5461 is a twelfth of one; the tilt lies within a
        // quarter turn either way.
        const qzAngle3 angles = {static_cast<std::int32_t>(EffectRandom() * 32768.0f) - 0x4000, y0 + k * 5461, 0};
        SpearCreate(&angles, owner, player, n);
    }
}

// Makes spears, not wind cutters, and the same player lends the model and is the one they fly at.
void CreateWindCutterBurst(int user) { SpearFan(user, user); }

Task* SpearCreate(const qzAngle3* angles, int owner, int player, int slot) {
    Task* task = EffectTaskCreate(3, SpearExec1, "EffectMurakSpearExecutor", sizeof(SpecialModelWork), kSource, __LINE__);
    if (!task) return nullptr;
    SpecialModelWork* w = WorkOf(task);
    w->owner = static_cast<std::uint8_t>(owner);
    w->player = static_cast<std::uint8_t>(player);
    w->angles = *angles;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZYX(&m, angles->z, angles->y, angles->x);
    const qzVector ahead = {0.0f, 0.0f, -6.0f};
    qzPointTransform(&m, &ahead, &w->step, 1);
    // Eight steps of 6 back is 48 units out, so adding step eight times brings the offset to zero.
    w->vector = {w->step.x * -8.0f, w->step.y * -8.0f, w->step.z * -8.0f};
    qzVector body;
    PlayerBodyPoint(player, &body);
    w->position = {body.x + w->vector.x, body.y + w->vector.y, body.z + w->vector.z};
    w->alphaOffset = 0.0f;
    // Slots 0 to 4 start at 0 to -12, slots 5 to 11 at -27 to -45.
    w->age = static_cast<std::int16_t>(slot < 5 ? -3 * slot : -3 * slot - 12);
    task->displayAfterSorted = SpearDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void SpearExec1(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    ++w->age;
    if (w->age >= 0 && w->age <= 7) {
        qzVector body;
        // Reading the body point again on each step makes the flight follow a moving player; after
        // age 7 the spear stays where it is.
        PlayerBodyPoint(w->player, &body);
        w->vector = {w->vector.x + w->step.x, w->vector.y + w->step.y, w->vector.z + w->step.z};
        w->position = {body.x + w->vector.x, body.y + w->vector.y, body.z + w->vector.z};
    }
    // The flight's updates count from the end of the delay.
    if (w->age < 0 || ++w->updates < kFlyUpdates) return;
    w->age = 0;
    task->exec = SpearExec2;
}

void SpearExec2(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    // Tested before the fade step, so deletion comes on the update after the offset reaches -1.
    if (w->alphaOffset <= -1.0f) {
        TaskDelete(task);
        return;
    }
    w->alphaOffset = FloatApproach(w->alphaOffset, -1.0f, 0.16f);
}

void SpearDisplay(Task* task) {
    const SpecialModelWork* w = WorkOf(task);
    if (w->age < 0 || !qzMtxPush()) return;
    qzMtxTranslateTopV(&w->position);
    qzMtxRotYOrTop(nullptr, w->angles.y);
    qzMtxRotXOrTop(nullptr, w->angles.x);
    OwnerModelDraw(w->owner, kSpearModel, w->alphaOffset, -0.5f);
    qzMtxPop();
}
