// The light bombs that flashes light on lights 3 and 4, and the sending of
// the colony's lights. Each light is set in view space with the camera matrix
// current and sent to the renderer, which has a device slot for each of
// lights 0 to 4.
#include "src/stage_kit/final_base/light_bomb.h"

#include <algorithm>
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

// Turns flashes into short-lived spot lights. LightBombAdd feeds a burning bomb or starts a task
// on a free light; LightBombStep then fades it, LightBombDisplay fills the light's record and
// sends it through Apply, and LightBombRelease gives the light back. The light number travels in
// the entity's command, the level in scale.x and the power in spare1. The mask and the task table
// must agree on who holds a light.
Stage55Light Stage55Lights[kStage55Lights];
Task* Stage55LightTask;
// A set bit whose LightBombTasks entry is null means that another user holds the light;
// LightBombAdd counts those apart and does not feed them.
std::uint32_t LightBombMask;
Task* LightBombTasks[kStage55Lights];

namespace {

constexpr float kBombJoinRange = 130.0f;
constexpr float kBombFar = 100000.0f;
constexpr float kBombPowerMax = 2.0f;
constexpr float kBombPowerCap = 5.0f;
constexpr float kBombPowerEnd = 0.1f;

bool InUse(int n) { return (LightBombMask >> n & 1u) != 0; }

} // namespace

namespace stage55 {

std::uint32_t Bit(int light) { return 1u << light; }

qzMatrix CameraMatrix() {
    qzMatrix m;
    qzMtxGet(&m);
    return m;
}

// Sends light n with its enable bit, direction, colour, position, cone and
// distance terms as they stand.
void Apply(int n) {
    // The enable bit is set before the range test, so light 0 is switched on too, although no
    // record is sent for it.
    qzLightEnableBits |= Bit(n);
    if (n < 1 || n >= kQzLights) return;
    const Stage55Light& l = Stage55Lights[n];
    qzLightVectorSet(n, l.direction.x, l.direction.y, l.direction.z);
    qzLightColorSet(n, l.colour[0], l.colour[1], l.colour[2]);
    QXVLightRecord& rec = qzLights[n].record;
    rec.position[0] = l.position.x;
    rec.position[1] = l.position.y;
    rec.position[2] = l.position.z;
    std::copy(l.cone, l.cone + 4, rec.angular);
    std::copy(l.distance, l.distance + 3, rec.distance);
    qzLightApply(n);
}

qzVector Down(const qzMatrix& camera) { return qzMtxApply(camera, {0.0f, -1.0f, 0.0f}, false); }

float LightBombLevel(const Task* task) { return task->entity->scale.x; }
float LightBombPower(const Task* task) { return task->spare1.f; }

// A flash of size 8 adds 0.8, so a bomb at power 1.5 stops at 2.0. The nearest bomb is fed when it
// is within 130, or at a greater distance when no other user holds a light. Otherwise a free light
// is needed, and with none the flash is dropped.
void LightBombAdd(const qzVector* point, const qzVector*, float size, float) {
    const float v = size * 0.1f;
    // The nearest bomb, and the lights taken by another user.
    Task* nearest = nullptr;
    float best = kBombFar;
    int others = 0;
    for (int n = kLightBombFirst; n <= kLightBombLast; ++n) {
        if (!InUse(n)) continue;
        Task* bomb = LightBombTasks[n];
        if (!bomb || !bomb->entity) {
            ++others;
            continue;
        }
        const float d = qzVecDistance(&bomb->entity->pos, point);
        if (d < best) {
            best = d;
            nearest = bomb;
        }
    }
    if (v <= 0.1f) return;
    if (nearest && (best < kBombJoinRange || others == 0)) {
        float& power = nearest->spare1.f;
        if (power < kBombPowerMax) power = std::min(power + v, kBombPowerMax);
        return;
    }
    int n = kLightBombFirst;
    while (n <= kLightBombLast && InUse(n)) ++n;
    if (n > kLightBombLast) return;
    Task* task = Stage55LightTask ? TaskCreateChild(kTaskEntity, LightBombExec, Stage55LightTask)
                                  : TaskCreateWithWork(kTaskEntity, 1, LightBombExec, "LightBombExec");
    if (!task) return;
    // The destructor and mask bit are not set yet, so deleting here leaves no light claimed.
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = LightBombDisplay;
    task->destructor = LightBombRelease;
    LightBombMask |= Bit(n);
    task->entity->command = static_cast<std::uint8_t>(n);
    task->spare1.f = std::min(v, kBombPowerMax);
    task->entity->pos = *point;
    LightBombTasks[n] = task;
}

void LightBombExec(Task* task) {
    if (LightBombStep(task)) TaskDelete(task);
}

bool LightBombStep(Task* task) {
    EntityData* e = task->entity;
    float& power = task->spare1.f;
    // The level moves half way to the power before the power decays: from level 0 and power 1, one
    // step gives 0.5 and 0.97, the next 0.735 and 0.9409. Left unfed, a power of 1 falls below 0.1
    // on step 76.
    e->scale.x += (power - e->scale.x) * 0.5f;
    power *= 0.97f;
    const int n = e->command;
    if (n >= kLightBombFirst && n <= kLightBombLast) {
        LightBombTasks[n] = task;
        LightBombMask |= Bit(n);
    }
    power = std::min(power, kBombPowerCap);
    return power < kBombPowerEnd;
}

void LightBombDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int n = e->command;
    if (n < kLightBombFirst || n > kLightBombLast) return;
    const qzMatrix camera = CameraMatrix();
    const float b = e->scale.x;
    const float s = std::min(b, 1.0f);
    Stage55Light& l = Stage55Lights[n];
    l.direction = Down(camera);
    l.position = qzMtxApply(camera, {e->pos.x, e->pos.y + 180.0f, e->pos.z}, true);
    const float a = 25.0f * b + 3.0f;
    const float c = std::cos(a * 3.14159265f / 180.0f);
    // The terms make a ramp over the cosine, 0 at the cone's edge and 1 on its axis. Level 1 gives
    // 28 degrees, c about 0.883 and terms of about -7.54 and 8.54. An angle of 0 would divide by
    // zero, hence the other branch.
    if (a > 0.0f && a <= 90.0f) {
        l.cone[0] = 0.0f;
        l.cone[1] = -c / (1.0f - c);
        l.cone[2] = 1.0f / (1.0f - c);
    } else {
        l.cone[0] = 1.0f;
        l.cone[1] = 0.0f;
        l.cone[2] = 0.0f;
    }
    l.cone[3] = c;
    l.distance[0] = 1.0f;
    l.distance[1] = 0.000714286f;
    l.distance[2] = 0.00000102041f;
    l.colour[0] = s;
    l.colour[1] = s;
    l.colour[2] = 0.9f * s;
    Apply(n);
}

void LightBombRelease(Task* task) {
    const int n = task->entity ? task->entity->command : 0;
    if (n < kLightBombFirst || n > kLightBombLast) return;
    qzLightEnableBits &= ~Bit(n);
    // The table entry is cleared only if it still names this task, so another task's entry
    // survives; the mask bit is cleared either way.
    if (LightBombTasks[n] == task) LightBombTasks[n] = nullptr;
    LightBombMask &= ~Bit(n);
}

} // namespace stage55
