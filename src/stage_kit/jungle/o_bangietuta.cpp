// The bungee vine of stages 03 and 04.
#include "src/stage_kit/jungle/o_bangietuta.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/console_pad.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/vine_jump.h"
#include "src/world/set.h"

#include <cmath>

// Runs a vine that lengthens under a hanging player, springs back and throws the player off. Both
// entries note their stage and go through Entry, which calls Create first and Run from then on.
// Run moves the length, derives raise and bend from it, places the tip, hangs the holder there and
// then looks for a new catch. The shared state is head.grab: negative while held, 0 on release,
// then counting up to kBungeeArmed before the next catch.
const BungeeStageRow kBungeeStages[2] = {
    {3, "object_s03_bangietuta", "texlist_s03_tuta", kBungeeArmed, 400.0f, {0.0f, -16.5f, -2.0f}, true},
    {4, "object_s04_bangietuta", "texlist_s04_tuta", 0, 100.0f, {1.0f, -14.5f, 0.3f}, false},
};

namespace {

// Entity bytes: action = state, command = the held player, index = rebound
// phase, counter = stage 03's stretch-ended word or stage 04's bounces.
constexpr std::uint8_t kCreate = 0;
constexpr std::uint8_t kRun = 1;

BungeeWork* WorkOf(Task* task) {
    return static_cast<BungeeWork*>(task->work2);
}

// The row of the running entry: spare word 1 holds it.
const BungeeStageRow& RowOf(const Task* task) {
    // Any value but 4 selects stage 03's row.
    return kBungeeStages[task->spare1.i == 4 ? 1 : 0];
}

bool JumpHeld(int n) {
    return (GamePads[n].held & kPadA) != 0;
}
bool JumpPressed(int n) {
    return (GamePads[n].pressed & kPadA) != 0;
}

// The scale fields hold lengths here. This one sets how far short of kBungeeLength the vine
// starts, and the shortest length allowed while index is 0.
float R1(const EntityData* e) {
    return e->scale.x;
}
// Added to the upward launch speed in Hold04.
float R2(const EntityData* e) {
    return e->scale.y;
}
// The most the vine is raised after the rebound; any further shortening turns into bend.
float R3(const EntityData* e) {
    return e->scale.z;
}

void Create(Task* task) {
    EntityData* e = task->entity;
    const BungeeStageRow& row = RowOf(task);
    task->display = BungeeDisplay;
    task->destructor = BungeeDestructor;
    auto* w = reinterpret_cast<BungeeWork*>(VineWorkCreate(sizeof(BungeeWork), row.model));
    if (!w) {
        // No work or no chain: the vine is not made (the placement may try
        // again later).
        TaskDelete(task);
        return;
    }
    task->work2 = w;
    e->action = kRun;
    // Stage 03's vine can be caught at once, while stage 04's starts at 0 and must count up first.
    w->head.grab = row.grabStart;
    w->anchor = {e->pos.x, e->pos.y + kBungeeLength, e->pos.z};
    w->raise = R1(e);
    w->bend = 0.0f;
    // Stretch and raise add up to kBungeeLength, as Shape keeps them afterwards.
    w->stretch = kBungeeLength - R1(e);
    w->speed = 0.0f;
    w->swing = {0.0f, 0.0f, 0.001f, -0.001f};
    e->index = 0;
    e->counter = 0;
    // Marks the placement as in use; Run ends the task when it finds this back at 0.
    if (task->setEntry) task->setEntry->user = 1;
}

void Rebound(int n) {
    SePlay(3, nullptr, 0, 0);
    VibrationStart(n, 4, 18, 0);
}

void Stretch03(Task* task, BungeeWork* w) {
    EntityData* e = task->entity;
    const bool held = w->head.grab < 0;
    const int n = e->command;
    if (held) {
        if (w->speed < -2.0f) SePlayTimed(4, task, 1, 0, 5);
        if (w->speed > 2.0f) SePlayTimed(2, task, 1, 0, 5);
    }
    // The length stands still until a hold has lasted 65 frames. Letting go does not reset the
    // count, so the vine goes on moving after the holder has left.
    if (w->holdFrames >= 65)
        w->stretch += w->speed;
    else if (held)
        w->speed = 0.0f;
    // A held vine that is shortening does so by at least 4 a frame.
    if (held && w->speed > -4.0f && w->speed < 0.0f) w->speed = -4.0f;
    if (e->counter == 0) {
        // Letting go of the button past 1600 turns the vine early, at 0.3 of its speed: 10 becomes
        // -3. Otherwise it runs on to kBungeeLength. Both ways set counter, so the rebound effects
        // play once.
        if (held && !JumpHeld(n) && w->stretch > 1600.0f && w->speed > 0.0f) {
            w->speed = -0.3f * std::fabs(w->speed);
            e->index = 1;
            e->counter = 1;
            Rebound(n);
        } else if (w->stretch > kBungeeLength && w->speed > 0.0f) {
            w->stretch = kBungeeLength;
            w->speed = 0.0f;
            e->index = 1;
            e->counter = 1;
            Rebound(n);
        }
    } else if (w->stretch > kBungeeLength && w->speed > 0.0f) {
        // Later overshoots are just held at the full length.
        w->stretch = kBungeeLength;
        w->speed = 0.0f;
    }
}

void Stretch04(Task* task, BungeeWork* w) {
    EntityData* e = task->entity;
    w->stretch += w->speed;
    // The limit is the full length until it has been hit three times, and R3 shorter from then on.
    const float top = e->counter < 3 ? kBungeeLength : kBungeeLength - R3(e);
    if (w->stretch > top) {
        w->stretch = top;
        // Leaves index alone when Hold04 has moved it to 2.
        if (e->index == 0) e->index = 1;
        w->speed = 0.0f;
        if (e->counter < 3) ++e->counter;
    }
}

void StretchBottom(const Task* task, BungeeWork* w) {
    const EntityData* e = task->entity;
    if (e->index == 0) {
        // Before the rebound the vine swings back from its starting length without losing speed.
        if (w->stretch < kBungeeLength - R1(e)) {
            w->stretch = kBungeeLength - R1(e);
            w->speed = -w->speed;
        }
    } else if (w->stretch < 2450.0f - R3(e)) {
        w->stretch = 2450.0f - R3(e);
        w->speed = -w->speed;
        // After the rebound a free vine keeps 0.7 of its speed, so -10 returns as 7 and the
        // bouncing dies down. A held one, or one released this moment with grab at 0, keeps it
        // all.
        if (w->head.grab > 0) w->speed *= 0.7f;
    }
}

void Shape(const Task* task, BungeeWork* w) {
    const EntityData* e = task->entity;
    if (e->index == 0 || w->stretch >= kBungeeLength - R3(e)) {
        w->raise = kBungeeLength - w->stretch;
        w->bend = 0.0f;
    } else {
        w->raise = R3(e);
        // Raise, bend and stretch still add up to kBungeeLength. With R3 at 100 and the vine 130
        // short, raise is 100 and bend 30.
        w->bend = (kBungeeLength - R3(e)) - w->stretch;
    }
}

void Tip(const Task* task, BungeeWork* w) {
    qzMatrix m;
    // The same placement as in BungeeDisplay; the two must change together or the player hangs
    // beside the drawn vine.
    qzMtxTranslationMake(&m, w->anchor.x, w->anchor.y + w->raise, w->anchor.z);
    qzMtxRotY(&m, task->entity->rot.y);
    qzMtxRotZ(&m, -0x4000);
    VineTipCompute(&w->head, m, true);
}

void LetGo(BungeeWork* w, int n) {
    PlayerSetCommand(n, kCommandStop, 0);
    w->head.grab = 0;
    // The vine recoils at 0.8 of its speed: -5 becomes 4.
    w->speed *= -0.8f;
}

void Hold03(Task* task, BungeeWork* w) {
    EntityData* e = task->entity;
    const int n = e->command;
    const int before = w->holdFrames++;
    if (before > 65) VinePlayerPose(n, JumpHeld(n) ? 188 : 187);
    // The 65th held frame starts the descent, just as Stretch03 begins to apply the speed.
    if (w->holdFrames == 65) w->speed = 2.0f;
    // Until the vine has rebounded and shortened to within R3 of the top, the player leaves it
    // only by being lost.
    if (e->index == 0 || w->stretch > kBungeeLength - R3(e)) {
        if (VinePlayerLost(n)) LetGo(w, n);
        return;
    }
    // Sprung back to the top: the player is thrown into the vine jump.
    LetGo(w, n);
    const qzVector at = PlayerEntities[n] ? PlayerEntities[n]->pos : w->head.tip;
    ObjectVexonJump(n, &at);
    VibrationStart(n, 4, 15, 0);
    // Run deletes the vine on this flag, so it serves for one launch.
    VineSetFlag(task, kVineLaunched, true);
}

void Hold04(Task* task, BungeeWork* w) {
    EntityData* e = task->entity;
    const int n = e->command;
    if (e->index == 1) {
        if (w->speed <= -4.0f) {
            VinePlayerPose(n, 188);
            e->index = 2;
        } else {
            VinePlayerPose(n, 187);
        }
    } else if (e->index == 2) {
        VinePlayerPose(n, 188);
        if (w->speed <= -0.6f) e->index = 1;
    }
    // The player leaves by a press while the speed is at most 0.6, or without one after two hits
    // on the limit, once the vine bends or lengthens faster than 0.2.
    if ((w->speed <= 0.6f && JumpPressed(n)) || ((w->speed > 0.2f || w->bend > 0.0f) && e->counter >= 2)) {
        // Here rot.z is a signed sideways speed in tenths: 30 gives 3.
        const float side = 0.1f * static_cast<float>(static_cast<std::int16_t>(e->rot.z));
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        qzMtxRotY(&m, e->rot.y);
        qzVector v = qzMtxApply(m, {side, std::fabs(w->speed) + R2(e), 0.0f}, false);
        // The length before normalizing is the launch speed, so 3 sideways and 4 up give 5.
        const float speed = qzVecNormalize(&v);
        PlayerSetCommand(n, kCommandStop, 0);
        PlayerLaunchToward(n, &v, speed);
        w->head.grab = 0;
        w->speed *= -0.8f;
    }
}

void Catch(Task* task, BungeeWork* w, const BungeeStageRow& row, bool frozen) {
    EntityData* e = task->entity;
    const int n = VineGrabTest(w->head.tip, row.grabRangeSq);
    // A player still in reach restarts the count, so the vine arms itself after everyone has moved
    // away.
    if (n >= 0 && w->head.grab < kBungeeArmed) w->head.grab = 0;
    if (n >= 0 && w->head.grab == kBungeeArmed) {
        qzVector v = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity : qzVector{0.0f, 0.0f, 0.0f};
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        // Turns the player's velocity into the vine's own frame, where x and z become the swing
        // rates.
        qzMtxRotY(&m, -e->rot.y);
        v = qzMtxApply(m, v, false);
        if (std::sqrt(v.x * v.x + v.z * v.z) < 0.0005f) {
            // A player almost at rest gives no direction, so a small random swing of up to 0.0005
            // is used.
            w->swing.omegaX = (platform::crt::Rand() / 32768.0f - 0.5f) * 0.001f;
            w->swing.omegaZ = (platform::crt::Rand() / 32768.0f - 0.5f) * 0.001f;
        } else {
            w->swing.omegaX = v.x;
            w->swing.omegaZ = v.z;
        }
        w->head.grab = -1;
        e->command = static_cast<std::uint8_t>(n);
        VinePlayerPose(n, 189);
        VibrationStart(n, 2, 15, 2);
        if (row.stage == 3) {
            w->holdFrames = 0;
            VineSetFlag(task, kVineFrozenAtGrab, TimeStopMask != 0);
        } else {
            // Stage 04 starts to lengthen at once, without stage 03's wait.
            w->speed = 2.0f;
        }
    }
    if (w->head.grab >= 0 && w->head.grab < kBungeeArmed && !frozen) ++w->head.grab;
}

void Run(Task* task) {
    EntityData* e = task->entity;
    BungeeWork* w = WorkOf(task);
    const BungeeStageRow& row = RowOf(task);
    if (task->setEntry && task->setEntry->user == 0) {
        task->exec = TaskDelete;
        return;
    }
    // With no player near, the vine stands still and, by the same test, is not drawn.
    if (!PlayerWithinRadius(&e->pos, kBungeeActiveRadius)) return;
    const bool frozen = row.honoursFreeze && VineFrozen(task);
    if (!frozen) {
        // The order matters: swing and length feed the shape, the shape feeds the chain, and the
        // tip needs the bent chain.
        VineSwingStep(&w->swing);
        if (row.stage == 3)
            Stretch03(task, w);
        else
            Stretch04(task, w);
        StretchBottom(task, w);
        Shape(task, w);
        VineChainBend(&w->head, w->swing, w->bend, 1.0f);
        Tip(task, w);
    }
    if (w->head.grab < 0) {
        const int n = e->command;
        // Done even while frozen, so the holder stays on the tip.
        VineHangPlayer(n, w->head, e->rot.y, row.hand,
                       {w->head.tipA + 0x8000, 0x8000 - e->rot.y, -w->head.tipB});
        if (!frozen) {
            if (row.stage == 3)
                Hold03(task, w);
            else
                Hold04(task, w);
            // The holder's weight. At a stretch of 2000 the spring takes 0.028 a frame before the
            // rebound, so the vine lengthens, and 0.28 after it, so it shortens.
            w->speed += 0.2f;
        }
    }
    if (!frozen) w->speed -= w->stretch * 0.00014f * (e->index == 0 ? 0.1f : 1.0f);
    if (w->head.grab >= 0) Catch(task, w, row, frozen);
    if (row.stage == 3) {
        if (!TimeStopMask) VineSetFlag(task, kVineFrozenAtGrab, false);
        if (e->index != 0 && VineFlag(task, kVineLaunched)) task->exec = TaskDelete;
    }
}

void Entry(Task* task, int stage) {
    // Must come first, as RowOf reads the stage from here.
    task->spare1.i = stage;
    EntityData* e = task->entity;
    if (e->action != kCreate && e->action != kRun) e->action = kCreate;
    if (e->action == kCreate)
        Create(task);
    else
        Run(task);
}

} // namespace

void ObjectBangieTuta(Task* task) {
    Entry(task, 3);
}
void ObjectFgBangieTuta(Task* task) {
    Entry(task, 4);
}

void BungeeDisplay(Task* task) {
    const BungeeWork* w = WorkOf(task);
    if (!w || !PlayerWithinRadius(&task->entity->pos, kBungeeActiveRadius)) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, w->anchor.x, w->anchor.y + w->raise, w->anchor.z);
    qzMtxRotYOrTop(nullptr, task->entity->rot.y);
    qzMtxRotZOrTop(nullptr, -0x4000);
    VineDrawChain(w->head, RowOf(task).texlist);
    qzMtxPop();
}

void BungeeDestructor(Task* task) {
    BungeeWork* w = WorkOf(task);
    VineWorkFree(w ? &w->head : nullptr);
    task->work2 = nullptr;
}
