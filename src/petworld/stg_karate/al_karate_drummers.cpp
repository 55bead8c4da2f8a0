// The four drummers behind the ring and their manager "KarateDrummerMgrExec":
// an idle loop before the bouts, a drum roll at the start of each bout with
// the two back drummers' beats.
#include "src/petworld/stg_karate/al_karate_drummers.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_props.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "Vobi/stg_karate/al_karate_drummers";
// Speeds are in motion frames per exec call, so one idle loop of 10 frames takes about 72 calls at
// 0.14 and the roll to frame 49 about 164 calls at 0.3.
constexpr float kIdleSpeed = 0.14f, kRollSpeed = 0.3f;
constexpr float kIdleLoop = 10.0f, kRollEnd = 49.0f;
constexpr int kBeatVolume = 120, kOwnerVolume = 127;
constexpr float kDepthFill = -100.0f;

// The kind byte: 2 with a menu motion, else 1.
constexpr std::uint8_t kWithMenuMotion = 2;

// A null name gives a null motion, which DrummerDisplay skips when drawing.
const qzMotion* Motion(const char* name) {
    return name ? static_cast<const qzMotion*>(StageSymbol(name)) : nullptr;
}

// The beat of a back drummer: sound 3 under the owner, all its voices at full volume.
void Beat(const void* owner) {
    SePlayTimed(kKarateDrumSound, owner, 0, kBeatVolume, 1);
    SeSetVolumeOwned(owner, kKarateDrumSound, kOwnerVolume);
}

void DrummerNull(Task*) {}

void DrummerDisplay(Task* task) {
    const EntityData* e = task->entity;
    const KarateDrummerWork* w = KarateDrummerWorkOf(task);
    if (!e || !w || e->command >= kKarateDrummers) return;
    const KarateDrummerRow& row = KarateDrummerTable[e->command];
    const auto* tree = static_cast<const qzObject*>(StageSymbol(row.tree));
    if (!tree) return;
    if (qzTexList* list = AL_FindTexList(kKarateObjTexList)) qzTexListSetCurrent(list);
    // A failed push returns before the light is changed, so neither a pop nor a light reset is
    // owed.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y != 0) qzMtxRotYOrTop(nullptr, e->rot.y);
    ApplyLight(kKarateDrummerLight);
    // Back drummers hold the roll motion from the start, while w->frame still counts idle loops in
    // steps 0 to 2. Drawing frame 0 there keeps them still instead of replaying the first ten
    // frames of the roll.
    const float frame = e->mode != kWithMenuMotion && e->action < 3 ? 0.0f : w->frame;
    if (w->motion) qzObjectDrawMotion(tree, w->motion, frame);
    // Puts the ring objects' light back, since the drummer light would otherwise stay on for
    // whatever is drawn next.
    ApplyLight(kKarateObjectLight);
    qzMtxPop();
}

void DrummerDepthFill(Task*) { AL_MenuDepthFill(kDepthFill); }

} // namespace

// The row number is kept in the entity's command and looked up again on every draw, so the order
// matters. A null menuMotion marks a back drummer, and those are the ones that sound the beats.
const KarateDrummerRow KarateDrummerTable[kKarateDrummers] = {
    {-6.4f, 10.4f, 108.4f, 0, "object_karate_drummer", "motion_karate_drummer_roll", "motion_karate_drummer_menu"},
    {6.4f, 10.4f, 108.4f, 0, "object_karate_drummer", "motion_karate_drummer_roll", "motion_karate_drummer_menu"},
    {4.997f, 14.7822f, 94.5035f, 0, "object_karate_drummer", "motion_karate_drummer_roll", nullptr},
    {-5.0043f, 14.7822f, 94.5035f, 0, "object_karate_drummer", "motion_karate_drummer_roll", nullptr},
};

KarateDrummerWork* KarateDrummerWorkOf(Task* drummer) {
    return drummer ? static_cast<KarateDrummerWork*>(drummer->work4) : nullptr;
}

Task* KarateDrummerCreate(Task* manager, int index) {
    if (index < 0 || index >= kKarateDrummers) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, KarateDrummerExec, manager);
    if (!task) return nullptr;
    auto* w = static_cast<KarateDrummerWork*>(MemCallocTagged(1, sizeof(KarateDrummerWork), kSource, __LINE__));
    task->work4 = w;
    // Tests the entity and the work together, before either is written. Deleting the task here
    // also covers the case where just one of them is missing.
    if (!task->entity || !w) {
        TaskDelete(task);
        return nullptr;
    }
    const KarateDrummerRow& row = KarateDrummerTable[index];
    EntityData* e = task->entity;
    e->action = 0;
    e->command = static_cast<std::uint8_t>(index);
    e->mode = row.menuMotion ? kWithMenuMotion : 1;
    e->rot.y = row.yaw;
    e->pos = {row.x, row.y, row.z};
    w->motion = Motion(row.menuMotion ? row.menuMotion : row.mainMotion);
    // Back drummers count as already playing the main motion, so the swap in step 2 of
    // KarateDrummerExec passes them by.
    w->playing = row.menuMotion ? 0 : 1;
    task->display = DrummerDisplay;
    task->displayAfterSorted = DrummerDepthFill;
    task->destructor = DrummerNull;
    return task;
}

// The steps run 0, 1, 2, 3, 4, 5 and then back to 3 for each further bout, so the idle loop is not
// played again. A pause returns before anything advances, which freezes frame and step alike.
void KarateDrummerExec(Task* task) {
    if (StageState == kStagePause) return;
    EntityData* e = task->entity;
    KarateDrummerWork* w = KarateDrummerWorkOf(task);
    if (!e || !w) return;
    const int decision = KarateMain ? KarateMain->decision : 0;
    switch (e->action) {
    case 0:
        w->speed = kIdleSpeed;
        w->frame = 0.0f;
        e->action = 1;
        break;
    case 1:
        w->frame += w->speed;
        // Subtracting keeps the overshoot: 10.08 goes on at 0.08, so the loop stays even.
        if (w->frame >= kIdleLoop) w->frame -= kIdleLoop;
        // The idle loop is not cut off; step 2 plays the rest of it at roll speed.
        if (decision == kKarateDecideReady) {
            w->speed = kRollSpeed;
            e->action = 2;
        }
        break;
    case 2:
        w->frame += w->speed;
        if (w->frame >= kIdleLoop) {
            // Set to 0 rather than wrapped, because the next motion has to begin on its first
            // frame.
            w->frame = 0.0f;
            w->speed = kRollSpeed;
            if (e->mode == kWithMenuMotion && w->playing == 0) {
                w->motion = Motion(KarateDrummerTable[e->command].mainMotion);
                w->playing = 1;
            }
            e->action = 3;
        }
        break;
    case 3:
        // Holds frame 0 until the main task reaches the fight set-up.
        if (KarateMainState() == kKarateFightSetUp) e->action = 4;
        break;
    case 4:
        w->frame += w->speed;
        if (w->frame >= kRollEnd) {
            w->frame = kRollEnd;
            e->action = 5;
        }
        if (e->mode != kWithMenuMotion) {
            // At 0.3 a step the one-frame window covers several calls, such as 29.1, 29.4 and
            // 29.7, so Beat runs on each of them.
            if (w->frame > 29.0f && w->frame < 30.0f) Beat(task);
            // The address one byte past the task gives the second beat an owner of its own,
            // distinct from the first beat's.
            if (w->frame > 31.0f && w->frame < 32.0f) Beat(reinterpret_cast<const char*>(task) + 1);
        }
        break;
    case 5:
        // Rewinds while the screen is faded out, then waits in step 3 for the next bout.
        if (decision == kKarateDecideFadedOut) {
            w->frame = 0.0f;
            w->speed = kRollSpeed;
            e->action = 3;
        }
        break;
    default:
        break;
    }
}

// The manager has no exec function and serves as the drummers' parent. A drummer that cannot be
// created is passed over and the others are still made.
Task* KarateDrummerMgrCreate() {
    Task* manager = TaskCreateWithWork(kTaskEntity, 3, nullptr, "KarateDrummerMgrExec");
    if (!manager) return nullptr;
    if (!manager->entity) {
        TaskDelete(manager);
        return nullptr;
    }
    for (int n = 0; n < kKarateDrummers; ++n) KarateDrummerCreate(manager, n);
    return manager;
}
