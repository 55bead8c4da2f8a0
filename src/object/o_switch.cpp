// The switch states, the pushers and the soft push-button "SWITCH": its tip is
// a damped spring shoved aside by players and pushers, and a press changes the
// state of its number by kind (toggle, hold, timed, latch).
#include "src/object/o_switch.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Keeps the shared on/off table and runs one push-button per task on top of it. ObjectSwitch
// allocates the work block on its first step. Later, SwitchTipStep moves the tip and turns its
// deflection into the press countdown e->index, and a step function chosen by kind then turns that
// countdown into a change of the shared state. Switches of one number affect each other through
// SwitchStates. Pusher slots hold pointers to positions owned elsewhere, so an owner has to clear
// its slot before its position goes away.
std::uint8_t SwitchStates[kSwitchCount];
const qzVector* SwitchPushers[kSwitchPusherSlots];
SwitchModelSet SwitchModels;

namespace {
constexpr const char* kSource = "OBJECT/o_switch";
constexpr float kAngleScale = 10430.38f;  // 65536 / 2 pi
constexpr float kStalkSq = 65.61f;        // the stalk is 8.1 long
constexpr float kTipLift = 5.0f;

int Masked(int number) { return number & (kSwitchCount - 1); }

SwitchWork* WorkOf(Task* task) { return static_cast<SwitchWork*>(task->work4); }

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Where one pusher at `d` (relative to the switch) puts the target `t`. A
// pusher above the target is a sphere of radius r; one at or below it is an
// upright capsule 20 high that pushes the target sideways only.
qzVector PushedPoint(const qzVector& d, const qzVector& t, float r) {
    const qzVector delta{d.x - t.x, d.y - t.y, d.z - t.z};
    if (delta.y > 0.0f) {
        const float D = Length(delta);
        if (D >= r) return t;
        // Puts the target on the sphere's surface, on the line from the pusher's centre through
        // the target: with d.y 11, t.y 5 and r 8 the distance is 6 and the result's y is 11 - 8 =
        // 3.
        const float k = r / D;
        return {d.x - k * delta.x, d.y - k * delta.y, d.z - k * delta.z};
    }
    const float a = std::fabs(delta.y);
    const float D = a < 20.0f ? std::sqrt(delta.x * delta.x + delta.z * delta.z)
                              : std::sqrt(delta.x * delta.x + (a - 20.0f) * (a - 20.0f) + delta.z * delta.z);
    // A pusher straight below the target gives no sideways direction: the
    // target stays rather than flying off by r / 0.
    if (D >= r || D == 0.0f) return t;
    const float k = r / D;
    return {d.x - k * delta.x, t.y, d.z - k * delta.z};
}

// Takes a size parameter as a step count, fraction dropped: 120.7 gives 120. Values up to 5, or
// from 30000 on, give 5.
std::uint16_t TimedLength(float p3) {
    if (p3 > 5.0f && p3 < 30000.0f) return static_cast<std::uint16_t>(static_cast<std::int32_t>(p3));
    return 5;
}

// Steps to wait before the next blink, shrinking as the counter runs down. At counter 150 a lit
// lamp gets 1 + int(0.06 * 110) = 7 and a dark one 1 + int(0.04 * 110) = 5; from 40 down both get
// 1.
std::uint16_t BlinkReload(const EntityData* e) {
    const int over = static_cast<int>(e->counter) - 40;
    if (over <= 0) return 1;
    const float rate = e->command ? 0.06f : 0.04f;
    return static_cast<std::uint16_t>(1 + static_cast<int>(rate * static_cast<float>(over)));
}

void Light(EntityData* e, SwitchWork* w) {
    e->command = 1;
    w->glow = 255;
}

void ToggleStep(EntityData* e, SwitchWork* w) {
    if (e->index) {
        // Holds off further toggles while the press countdown still runs; the flag is cleared once
        // e->index is back at 0.
        if (!w->counted) {
            if (SwitchIsOn(w->number)) SwitchTurnOff(w->number);
            else SwitchTurnOn(w->number);
            w->counted = 1;
        }
    } else {
        w->counted = 0;
    }
    e->command = static_cast<std::uint8_t>(SwitchIsOn(w->number));
    if (e->command) w->glow = 255;
}

void HoldStep(EntityData* e, SwitchWork* w) {
    if (e->index) {
        SwitchTurnOn(w->number);
        Light(e, w);
    } else {
        // Runs on every unpressed step, so it also clears an on state that another switch of this
        // number has set.
        SwitchTurnOff(w->number);
        e->command = 0;
    }
}

void LatchStep(EntityData* e, SwitchWork* w) {
    if (e->index) SwitchTurnOn(w->number);
    e->command = static_cast<std::uint8_t>(SwitchIsOn(w->number));
    if (e->command) w->glow = 255;
}

void TimedStep(EntityData* e, SwitchWork* w) {
    std::uint8_t& state = SwitchStates[Masked(w->number)];
    // Another switch of the same number changed the state: follow it.
    if (state & kSwitchChanged) {
        // The flag is consumed before this switch's own press can raise it again below, so a press
        // is usually seen here too on the following step and reloads the counter once more.
        state &= static_cast<std::uint8_t>(~kSwitchChanged);
        if (state & kSwitchOn) {
            Light(e, w);
            e->counter = TimedLength(e->scale.z);
            w->blink = BlinkReload(e);
        } else {
            e->command = 0;
            w->blink = 0;
        }
    }
    if (e->index) {
        SwitchTurnOn(w->number);
        Light(e, w);
        e->counter = TimedLength(e->scale.z);
        w->blink = BlinkReload(e);
        return;
    }
    if (!(state & kSwitchOn)) {
        e->command = 0;
        return;
    }
    // A reload of n gives n counting steps and one that flips, so the shortest phase, with n = 1,
    // lasts two steps.
    if (w->blink != 0) {
        --w->blink;
    } else {
        if (e->command) e->command = 0;
        else Light(e, w);
        w->blink = BlinkReload(e);
    }
    if (e->counter > 0 && --e->counter == 0) {
        SwitchTurnOff(w->number);
        e->command = 0;
    }
}

} // namespace

void SwitchStatesReset() {
    std::memset(SwitchStates, 0, sizeof SwitchStates);
    for (const qzVector*& p : SwitchPushers) p = nullptr;
}

int SwitchIsOn(int number) { return SwitchStates[Masked(number)] & kSwitchOn; }

void SwitchTurnOn(int number) {
    std::uint8_t& s = SwitchStates[Masked(number)];
    // The sound depends on the old bit, so this test comes before the bit is set; the changed flag
    // goes up even when the switch was already on.
    if (!(s & kSwitchOn)) SePlay(0x800e);
    s |= kSwitchOn | kSwitchChanged;
}

void SwitchTurnOff(int number) {
    std::uint8_t& s = SwitchStates[Masked(number)];
    if (s & kSwitchOn) SePlay(0x1002);
    SwitchTurnOffQuiet(number);
}

void SwitchTurnOffQuiet(int number) {
    std::uint8_t& s = SwitchStates[Masked(number)];
    s = static_cast<std::uint8_t>((s & ~kSwitchOn) | kSwitchChanged);
}

void SwitchTipStep(Task* task) {
    EntityData* e = task->entity;
    SwitchWork* w = WorkOf(task);
    qzVector p{w->tip.x + w->velocity.x, w->tip.y + w->velocity.y, w->tip.z + w->velocity.z};
    const float L = Length(p);
    if (L > 0.001f) {
        w->velocity.x -= 0.01875f * p.x;
        w->velocity.y -= 0.01875f * p.y;
        w->velocity.z -= 0.01875f * p.z;
    }
    const float vSq = w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y + w->velocity.z * w->velocity.z;
    // Press and release use different limits: beyond 3.2 the countdown is set to 10, and it falls
    // only on steps where the tip is within 1 of rest and slower than 0.5. A fast swing through
    // the middle therefore does not end the press; ten calm steps do.
    if (L < 1.0f && vSq < 0.25f && e->index > 0) --e->index;
    if (L > 3.2f) e->index = 10;
    if (L > 8.0f) {
        const float k = 8.0f / L;
        p.x *= k, p.y *= k, p.z *= k;
    }
    if (p.y < -5.0f) p.y = -5.0f;
    w->velocity.x *= 0.95f, w->velocity.y *= 0.95f, w->velocity.z *= 0.95f;

    const qzVector t{p.x, p.y + kTipLift, p.z};
    qzVector sum{0.0f, 0.0f, 0.0f};
    int n = 0;
    // Every pusher present enters the average, even one out of reach, for which PushedPoint
    // returns the target itself. If one of two pushers moves the target by 4, the tip moves by 2.
    auto add = [&](const qzVector& at, float r) {
        const qzVector d{at.x - e->pos.x, at.y - e->pos.y, at.z - e->pos.z};
        const qzVector q = PushedPoint(d, t, r);
        sum.x += q.x, sum.y += q.y, sum.z += q.z;
        ++n;
    };
    for (int i = 0; i < 2; ++i)
        if (PlayerEntities[i]) add(PlayerEntities[i]->pos, 8.0f);
    for (const qzVector* pusher : SwitchPushers)
        if (pusher) add(*pusher, 12.0f);
    qzVector a = t;
    if (n > 0) {
        const float inv = 1.0f / static_cast<float>(n);
        a = {sum.x * inv, sum.y * inv, sum.z * inv};
    }
    w->tip = {a.x, a.y - kTipLift, a.z};
    w->velocity.x += 0.2f * (a.x - t.x);
    w->velocity.y += 0.2f * (a.y - t.y);
    w->velocity.z += 0.2f * (a.z - t.z);
    const float speed = Length(w->velocity);
    if (speed > 25.0f) {
        const float k = 25.0f / speed;
        w->velocity.x *= k, w->velocity.y *= k, w->velocity.z *= k;
    }

    // Limits only these local copies; w->tip keeps its full offset. At 8 the square is 64, below
    // the stalk's 65.61, so the roots stay real: x = 8, z = 0 tilts by about 81 degrees.
    float x = w->tip.x, z = w->tip.z;
    float h = std::sqrt(x * x + z * z);
    if (h >= 8.0f) {
        x *= 8.0f / h, z *= 8.0f / h;
        h = 8.0f;
    }
    if (h * h != 0.0f) {
        w->tiltZ = static_cast<std::int32_t>(std::atan2(x, std::sqrt(std::fmax(0.0f, kStalkSq - x * x))) * -kAngleScale);
        w->tiltX = static_cast<std::int32_t>(std::atan2(z, std::sqrt(std::fmax(0.0f, kStalkSq - h * h))) * kAngleScale);
    }
}

void ObjectSwitch(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        auto* w = static_cast<SwitchWork*>(MemCallocTagged(1, sizeof(SwitchWork), kSource, 517));
        if (!w) return;
        task->work4 = w;
        task->display = SwitchDraw;
        // No destructor: the work block stays in its slot for the deletion to free.
        const auto kind = static_cast<std::uint16_t>(static_cast<std::int32_t>(e->scale.x));
        w->kind = kind > 4 ? 4 : kind;
        const auto number = static_cast<std::uint16_t>(static_cast<std::int32_t>(e->scale.y));
        // Clamped here, not wrapped as in Masked: 40 becomes 31, and -1, which the cast turns into
        // 65535, also becomes 31.
        w->number = number >= kSwitchCount ? kSwitchCount - 1 : number;
        e->index = 0;
        e->counter = 0;
        e->command = 0;
        e->action = 1;
        return;
    }
    SwitchWork* w = WorkOf(task);
    if (!w) return;
    SwitchTipStep(task);
    switch (w->kind) {
    case 1: HoldStep(e, w); break;
    case 2: TimedStep(e, w); break;
    case 3: LatchStep(e, w); break;
    default: ToggleStep(e, w); break;
    }
    // Fades by 30 a step down to 20: from 255 it reaches 45 after seven dark steps and 20 on the
    // eighth.
    if (e->command == 0) w->glow = w->glow >= 50 ? static_cast<std::uint8_t>(w->glow - 30) : 20;
}

void SwitchDraw(Task* task) {
    const EntityData* e = task->entity;
    const SwitchWork* w = WorkOf(task);
    if (!w || !SwitchModels.base || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzTexListSetCurrent(SwitchModels.texList);
    qzChunkModelDrawCached(SwitchModels.base);
    float g = static_cast<float>(w->glow) / 256.0f;
    if (w->kind == 2) g *= BlinkFactor(15, 30, 6);
    // Bright: fog off and the bright material mode for the lamp and the tip.
    const bool bright = g > 0.5f;
    const std::uint32_t mode = RenderStateWords[2];
    RenderStateWords[2] = (mode & ~kSwitchMaterialModeMask) | (bright ? kSwitchMaterialModeBright : kSwitchMaterialMode);
    if (bright) qzFogSwitch(0);
    if (SwitchModels.lamp)
        DrawChunkModelMaterialColour(ColorLerp(0xffffffffu, 0xffeeeeddu, static_cast<float>(w->glow) / 256.0f),
                                     SwitchModels.lamp);
    if (SwitchModels.tip) {
        const float f = static_cast<float>(StageFrameCounter);
        constexpr float kDeg = 3.14159265f / 180.0f;
        // Only the height moves the tip model; its sideways offset shows through the tilts. The
        // switch's own y turn is undone first because the tilts come from offsets along the world
        // axes.
        qzMtxTranslateOrTop(nullptr, 0.0f, w->tip.y, 0.0f);
        qzMtxRotYOrTop(nullptr, -e->rot.y);
        qzMtxRotXOrTop(nullptr, w->tiltX);
        qzMtxRotZOrTop(nullptr, w->tiltZ);
        qzMtxScale(1.0f + 0.1f * std::sin(5.0f * f * kDeg), 1.0f + 0.04f * std::cos(3.0f * f * kDeg),
                   1.0f + 0.1f * std::sin(5.0f * (f + 30.0f) * kDeg));
        if (SwitchIsOn(w->number)) qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(2.0f * f * 65536.0f / 360.0f));
        DrawChunkModelMaterialColour(ColorLerp(0xffb0b0bfu, 0xffeeeeddu, g), SwitchModels.tip);
    }
    if (bright) qzFogSwitch(1);
    RenderStateWords[2] = mode;
    qzMtxPop();
}

namespace {
// Every stage's placement starts with this table afresh.
const bool g_resetRegistered = [] {
    // Called during static initialisation for its side effect; the bool only gives the call
    // something to initialise.
    SetObjectResetRegister(SwitchStatesReset);
    return true;
}();
} // namespace
