// The hint box: ready, opening (lit up fully and no other window open), then
// showing its hint with the reader's control held, and a 30-frame cooldown
// after the window closes that only runs while nothing touches the box.
#include "src/object/o_hintbox.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/float_to_int.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdlib>

// "There is no text." with a colour escape, in Shift-JIS.
const char HintBoxMissingText[] = "\x0C" "C0xFFFF8080:\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xAA\x82\xA0\x82\xE8\x82\xDC"
                                  "\x82\xB9\x82\xF1";

HintBoxModelSet HintBoxModels;

namespace {

constexpr const char* kSource = "o_hintbox";
constexpr float kNear = 50.0f;
constexpr int kCooldown = 30;
constexpr int kPageFrames = 180;
constexpr int kOpenSound = 0x8013;

HintBoxWork* WorkOf(Task* task) { return static_cast<HintBoxWork*>(task->work2); }

// The row's clip distance is 0, which never clips.
int Clip(Task* task) {
    const PlacementEntry* e = task->setEntry;
    return ClipObjectByDistance(task, e ? e->unloadRange : 0.0f);
}

// A damaged number (NaN) names no hint: -1 shows the missing-text message.
int HintNumber(const EntityData* e) {
    // The sign is dropped, so a placement with scale x -3 names the same hint as one with 3.
    const float n = std::fabs(e->scale.x);
    return std::isnan(n) ? -1 : platform::crt::FloatToIntSaturated(n);
}

// Moves the box from opening to showing. The reader's number must already be in the index, because
// the control taken here is given back through that same index once ObjectHintBoxExec sees the
// window gone.
void Open(Task* task, HintBoxWork* w) {
    EntityData* e = task->entity;
    // The slot is released first because the new window below is given the same one.
    EfMsgWndRelease(&w->window);
    int n = HintNumber(e);
    // Valid numbers run from 0 to MessageLastCount - 1: with 5 messages, 4 is looked up and 5
    // becomes -1. A negative count turns every number into -1.
    if (MessageLastCount < 0 || n >= MessageLastCount) n = -1;
    e->mode = kHintBoxShowing;
    PlayerControlDisable(e->index);
    const char* text = (n >= 0 && HintBoxMessageTable) ? HintBoxMessageTable[n].get() : nullptr;
    EfMsgWndOpen(1, text ? text : HintBoxMissingText, kPageFrames, TextLanguage, &w->window, 0);
    SePlay(kOpenSound);
}

} // namespace

void HintBoxGroundProbe(const EntityData* e, qzVector* ground) {
    // ObjectHintBox stores the placed position as the ground, so the heights match at first and
    // the probe runs. Once a different height is stored the test fails, and probing stops while
    // the entity keeps its height.
    if ((FrameCounter & 3) != 0 || e->pos.y != ground->y) return;
    std::int32_t angles[3];
    const float h = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, angles);
    if (h > -1000000.0f) *ground = {e->pos.x, h, e->pos.z};
}

void HintBoxFacePlayer(const EntityData* e, int n, std::int32_t* heading) {
    const EntityData* p = PlayerEntities[n];
    if (!p) return;
    // The z difference is negated to fit the angle direction: a player straight along +x gives 0,
    // one straight along -z gives atan2(1, 0), a quarter turn.
    const auto toward =
        static_cast<std::int32_t>(std::atan2(-(p->pos.z - e->pos.z), p->pos.x - e->pos.x) * kRadiansToAngle);
    *heading = AngleApproach(toward, 512, *heading);
}

void ObjectHintBox(Task* task) {
    if (!task->entity || Clip(task)) return;
    // Work is allocated after the clip test, so a clipped box returns with nothing to free.
    auto* w = static_cast<HintBoxWork*>(MemCallocTagged(1, sizeof(HintBoxWork), kSource, __LINE__));
    if (!w) {
        TaskSetDeleted(task);
        return;
    }
    task->work2 = w;
    task->exec = ObjectHintBoxExec;
    task->display = ObjectHintBoxDisplay;
    task->destructor = ObjectHintBoxDestructor;
    EntityData* e = task->entity;
    e->mode = kHintBoxStart;
    e->counter = 0;
    e->action = 0;
    CollisionShape sphere{};
    sphere.kind = kShapeSphere;
    sphere.a = 8.0f;
    CollisionInit(task, &sphere, 1, 4);
    w->alpha = 1.0f;
    w->heading = e->rot.y;
    // Must equal the entity's position here, or HintBoxGroundProbe would not start probing.
    w->ground = e->pos;
}

void ObjectHintBoxExec(Task* task) {
    if (Clip(task)) return;
    EntityData* e = task->entity;
    HintBoxWork* w = WorkOf(task);
    if (!w) return;
    HintBoxGroundProbe(e, &w->ground);
    w->bob = qzSinAng(w->bobAngle) * 0.7f;

    // The result is the player's number plus one: 0 means nobody, and near - 1 indexes the player
    // arrays.
    const int near = PlayerWithinRadius(&e->pos, kNear);
    switch (e->mode) {
    case kHintBoxStart: e->mode = kHintBoxReady; break;
    case kHintBoxReady:
        if (near) {
            PlayerWork* reader = PlayerWorks[near - 1];
            // A handshake with the player: the box signals its action until the player's current
            // action becomes that action. The next branch then consumes it by clearing
            // currentAction, but waits while the cooldown runs or the player's control is off.
            if (reader && reader->currentAction != kHintBoxAction) {
                reader->objectSignal = kHintBoxAction;
            } else if (reader && e->counter == 0 && PlayerControlEnabled[near - 1]) {
                reader->currentAction = 0;
                e->index = static_cast<std::uint8_t>(near - 1);
                e->mode = kHintBoxOpening;
            }
        }
        break;
    case kHintBoxOpening:
        // The common code below adds another 0.05 while someone is near, so the light then climbs
        // 0.1 a frame, for example from 0.5 to 0.6.
        w->light += 0.05f;
        if (!MessageWindowTask && w->light >= 1.0f) {
            w->light = 1.0f;
            Open(task, w);
        }
        w->bobAngle += 768;
        break;
    case kHintBoxShowing:
        // While a window exists the box keeps bobbing. The bob angle does not advance in the start
        // and ready states, so the box then rests at its last offset.
        if (MessageWindowTask) {
            w->bobAngle += 768;
        } else {
            PlayerControlEnable(e->index);
            e->counter = kCooldown;
            e->mode = kHintBoxStart;
        }
        break;
    default: break;
    }

    // Lit and turned toward the reader while someone is near; dimmed and
    // turned back to its placed heading once nobody is.
    if (!near) {
        // Clamping to exactly 0 is what lets the equality test on the next line succeed and the
        // box turn back.
        if (w->light > 0.0f) w->light = std::fmax(0.0f, w->light - 0.05f);
        if (w->light == 0.0f) w->heading = AngleApproach(e->rot.y, 512, w->heading);
    } else {
        w->light = std::fmin(1.0f, w->light + 0.05f);
        if (w->light >= 1.0f) {
            if (PlayerWorks[near - 1]) PlayerSetLookAt(PlayerWorks[near - 1], task, nullptr, 1);
            HintBoxFacePlayer(e, e->index & 1, &w->heading);
        }
    }
    // The value 30 set when the window closes can already drop to 29 in that same frame. A touch
    // pauses the count without resetting it.
    if (e->counter > 0 && !CollisionWasTouched(task)) --e->counter;
    CollisionListAdd(task);
}

void ObjectHintBoxDisplay(Task* task) {
    const HintBoxWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->ground.x, w->ground.y + w->bob, w->ground.z);
    qzMtxRotYOrTop(nullptr, w->heading);
    const float a = w->alpha < 1.0f ? std::fmax(0.0f, w->alpha) : 1.0f;
    // The opacity becomes the top byte of the colour: 0.5 gives 127, or 0x7F000000.
    const auto alpha = static_cast<std::uint32_t>(a * 255.0f) << 24;
    if (auto* box = static_cast<qzChunkModel*>(HintBoxModels.box)) {
        if (a < 1.0f) DrawChunkModelMaterialsTinted(alpha | 0xFFFFFFu, box);
        else qzChunkModelDrawCached(box);
    }
    if (auto* panel = static_cast<qzChunkModel*>(HintBoxModels.panel)) {
        // The light is held to 0..1 before scaling, so the grey fits one byte and cannot spill
        // into its neighbours when shifted.
        const auto grey = static_cast<std::uint32_t>(std::fmin(1.0f, std::fmax(0.0f, w->light)) * 255.0f);
        DrawChunkModelMaterialColour(alpha | grey << 16 | grey << 8 | grey, panel);
    }
    qzMtxPop();
}

void ObjectHintBoxDestructor(Task* task) {
    HintBoxWork* w = WorkOf(task);
    if (!w) return;
    // The window goes before the work is freed, because its owner slot lies inside the work.
    EfMsgWndRelease(&w->window);
    MemFreeTagged(w, kSource, __LINE__);
    // With the slot null, the work checks in the other methods and in a second call here return
    // early.
    task->work2 = nullptr;
}
