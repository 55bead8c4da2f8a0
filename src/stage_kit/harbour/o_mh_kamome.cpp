// The harbour's gull flock: gulls wheeling inside the flock's box toward
// goals they choose now and then, calling at random.
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/harbour/stg10_birds.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Flies a flock around its placement. Init allocates one work block with an array of gulls, the
// exec steps each gull on its own and sometimes plays a call, and the display draws each at its
// offset in the flock's frame. Offsets, goals and velocities are all local to that frame, so only
// the sound's position is converted to the world. A gull steers by adding a pull toward its goal
// to its velocity; its speed value sets the strength of that pull, fades by itself and is fed by
// bursts of flapping.
constexpr const char* kSource = "o_mh_kazani";
constexpr int kFlapFrames = 9;

using platform::crt::Rand01;
float Uniform(float lo, float hi) { return lo + (hi - lo) * Rand01(); }

// Heading 0 is along +z, and +x gives about 16384, a quarter turn.
std::int32_t Heading(float x, float z) { return static_cast<std::int32_t>(std::atan2(x, z) * 10430.378f); }
std::int32_t Wrap16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a & 0xFFFF)); }

// Takes the shorter way round: from 65000 to 100 the wrapped difference is 636, so a step of 1456
// lands on 65636, the same angle as 100.
std::int32_t Approach(std::int32_t from, std::int32_t to, std::int32_t step) {
    const std::int32_t d = Wrap16(to - from);
    if (d > step) return from + step;
    if (d < -step) return from - step;
    return from + d;
}

// The goal lies on the local x or z axis, since the angle is a multiple of a quarter turn; both
// distances come from half.z. Speed is added to, not set, so each new goal also gives a small
// push.
void NewTarget(Gull& g, const qzVector& half) {
    const float y = Uniform(-1.0f, 1.0f) * half.y;
    const float z = Uniform(-0.95f, 0.95f) * half.z;
    const int quarter = static_cast<int>(Rand01() * 16.0f) % 16;
    const std::int32_t a = quarter * 0x4000;
    const float s = qzSinAng(a), c = qzCosAng(a);
    g.target[0] = z * s;
    g.target[1] = y;
    g.target[2] = z * c;
    g.speed += 0.003f * (1.0f + Rand01());
    g.targetTimer = 120 + static_cast<int>(Rand01() * 1000.0f);
}

void GullStep(Gull& g, const qzVector& half) {
    float step = g.speed * 5.0f;
    // Past frame 1 the motion keeps creeping on, so a slow gull does not stop in the middle of a
    // stroke.
    if (g.flapFrame > 1.0f && step < 0.01f) step = 0.01f;
    g.flapFrame = std::fmod(g.flapFrame + step, static_cast<float>(kFlapFrames));
    const float dx0 = g.target[0] - g.offset[0], dy0 = g.target[1] - g.offset[1], dz0 = g.target[2] - g.offset[2];
    const float before = std::sqrt(dx0 * dx0 + dy0 * dy0 + dz0 * dz0);
    if (g.flapTimer > 0) {
        --g.flapTimer;
        g.speed += 0.007f;
    }
    // The approach this frame: how much nearer the velocity brings it.
    const float nx = dx0 - g.velocity[0], ny = dy0 - g.velocity[1], nz = dz0 - g.velocity[2];
    const float approach = before - std::sqrt(nx * nx + ny * ny + nz * nz);
    // A gull that nears its goal by less than 0.2 a frame has a one in ten chance to start a burst
    // of flapping; in every other case its velocity is damped.
    if (approach < 0.2f && Rand01() < 0.1f && g.flapTimer == 0) {
        g.flapTimer = 6 + static_cast<int>(12.0f * Rand01());
    } else {
        for (float& v : g.velocity) v *= 0.993f;
    }
    g.velocity[1] -= 0.001f;
    float D[3] = {dx0, dy0, dz0};
    std::int32_t desiredRoll;
    // Below a horizontal speed of 0.01 the heading means little, so the roll just fades by 3
    // percent a frame.
    if (g.velocity[0] * g.velocity[0] + g.velocity[2] * g.velocity[2] > 0.0001f) {
        const std::int32_t hv = Heading(g.velocity[0], g.velocity[2]);
        std::int32_t t = Wrap16(Heading(D[0], D[2]) - hv);
        // 9102 units are 50 degrees. A goal further round is replaced by one 50 degrees off the
        // heading at the same horizontal distance, so the gull flies a curve; it rolls against the
        // turn.
        if (t > 9102 || t < -9102) {
            t = t > 0 ? 9102 : -9102;
            const float len = std::sqrt(D[0] * D[0] + D[2] * D[2]);
            D[0] = qzSinAng(hv + t) * len;
            D[2] = qzCosAng(hv + t) * len;
        }
        desiredRoll = -t;
    } else {
        desiredRoll = static_cast<std::int32_t>(static_cast<float>(g.roll) * 0.97f);
    }
    const float dl = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    if (dl > 0.0001f) {
        for (float& d : D) d *= g.speed / dl;
        D[1] *= D[1] > 0.0f ? 0.5f : 0.7f;
        for (int i = 0; i < 3; ++i) g.velocity[i] += D[i];
        // The pull loses 3.5 percent a frame, so without bursts or new goals the gull would drift
        // to a glide.
        g.speed *= 0.965f;
        for (int i = 0; i < 3; ++i) g.offset[i] += g.velocity[i];
        const float v = std::sqrt(g.velocity[0] * g.velocity[0] + g.velocity[1] * g.velocity[1] +
                                  g.velocity[2] * g.velocity[2]);
        // The cap comes after the move, so it limits the next frame's step.
        if (v > 2.5f)
            for (float& c : g.velocity) c *= 2.5f / v;
    }
    const float tx = g.target[0] - g.offset[0], ty = g.target[1] - g.offset[1], tz = g.target[2] - g.offset[2];
    // The timer counts down only while the goal is at least 70 away, because the first test
    // short-circuits it.
    if (std::sqrt(tx * tx + ty * ty + tz * tz) < 70.0f || --g.targetTimer <= 0) {
        NewTarget(g, half);
        g.flapTimer = static_cast<int>(Rand01() * 9.0f);
    }
    const float vh = std::sqrt(g.velocity[0] * g.velocity[0] + g.velocity[2] * g.velocity[2]);
    if (std::sqrt(vh * vh + g.velocity[1] * g.velocity[1]) > 0.01f) {
        std::int32_t pitch = static_cast<std::int32_t>(std::atan2(g.velocity[1], vh) * 10430.378f);
        // Pitch is held within 60 degrees, and each angle turns by at most 8 degrees a frame.
        pitch = pitch > 10922 ? 10922 : (pitch < -10922 ? -10922 : pitch);
        g.pitch = Approach(g.pitch, pitch, 1456);
        g.yaw = Approach(g.yaw, Heading(g.velocity[0], g.velocity[2]), 1456);
        g.roll = Approach(g.roll, desiredRoll, 1456);
    }
}

} // namespace

KamomeWork* KamomeWorkOf(const Task* task) { return static_cast<KamomeWork*>(task->work2); }

void ObjectMhKamome(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int count = (e->rot.x & 0xFF) + 1;
    auto* w = static_cast<KamomeWork*>(MemCallocTagged(1, sizeof(KamomeWork), kSource, __LINE__));
    if (!w) return;
    // The array holds 1 to 256 gulls, from the low byte of rot.x. It must come zeroed, since
    // NewTarget and the loop below add to the speed.
    w->gulls = static_cast<Gull*>(MemCallocTagged(static_cast<std::size_t>(count), sizeof(Gull), kSource, __LINE__));
    if (!w->gulls) {
        MemFreeTagged(w, kSource, __LINE__);
        return;
    }
    w->count = count;
    task->work2 = w;
    const qzVector half = e->scale;
    for (int i = 0; i < count; ++i) {
        Gull& g = w->gulls[i];
        NewTarget(g, half);
        // The starting spread is 1.25 times the half size each way, so a gull may begin outside
        // the box and fly in.
        g.offset[0] = Uniform(-0.5f, 0.5f) * 2.5f * half.x;
        g.offset[1] = Uniform(-0.5f, 0.5f) * 2.5f * half.y;
        g.offset[2] = Uniform(-0.5f, 0.5f) * 2.5f * half.z;
        for (float& v : g.velocity) v = Uniform(-0.2f, 0.2f);
        g.flapTimer = 20;
        g.speed += Uniform(0.0f, 0.1f);
    }
    task->exec = KamomeExec;
    task->display = KamomeDisplay;
    task->destructor = KamomeDestructor;
    e->counter = 0;
}

void KamomeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    KamomeWork* w = KamomeWorkOf(task);
    const EntityData* e = task->entity;
    if (Rand01() < 0.03f) {
        const qzVector local = {Uniform(-1.0f, 1.0f) * e->scale.x, Uniform(-1.0f, 1.0f) * e->scale.y,
                                Uniform(-1.0f, 1.0f) * e->scale.z};
        const qzVector at = MhLocalToWorld(e, local);
        const float p[3] = {at.x, at.y, at.z};
        SePlayAt(12, p, nullptr, 0, 0);
    }
    for (int i = 0; i < w->count; ++i) GullStep(w->gulls[i], e->scale);
}

void KamomeDisplay(Task* task) {
    const KamomeWork* w = KamomeWorkOf(task);
    const qzObject* gull = MhTemplate("object_mh_kamome");
    if (!w || !gull) return;
    const auto* flap = static_cast<const qzMotion*>(DataLibGetSymbol("motion_mh_kamome"));
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage10ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    for (int i = 0; i < w->count; ++i) {
        const Gull& g = w->gulls[i];
        // Gulls more than 25 behind the camera are left out.
        const qzVector local = {g.offset[0], g.offset[1], g.offset[2]};
        qzVector view;
        qzPointTransformTop(&local, &view);
        if (view.z > 25.0f) continue;
        // A failed push leaves the loop, not the function, so the outer matrix is still popped.
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, g.offset[0], g.offset[1], g.offset[2]);
        qzMtxRotYOrTop(nullptr, g.yaw);
        qzMtxRotXOrTop(nullptr, -g.pitch - 512);
        qzMtxRotZOrTop(nullptr, g.roll);
        if (flap) qzObjectDrawMotion(gull, flap, g.flapFrame);
        else qzObjectDraw(gull);
        qzMtxPop();
    }
    qzMtxPop();
}

void KamomeDestructor(Task* task) {
    KamomeWork* w = KamomeWorkOf(task);
    if (!w) return;
    // The array goes first, because its pointer lives in the block freed after it.
    if (w->gulls) MemFreeTagged(w->gulls, kSource, __LINE__);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
