// The garden's murak drive: creation, the five states on the garden items'
// frame (hover lift, push, settling; the creature's meal; the vanishing),
// the capsule's placeholder models and the trail.
#include "src/petworld/objects/alo_murak_drive.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_trail.h"
#include "src/object/murakdrive.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>
#include <cstring>

namespace {

// Runs a drive from creation until it is eaten. AL_MurakDriveExec picks a state function by the
// entity's action; those functions change state through AL_ItemEnter, and the spin, bob, collision
// entry and shadow follow for every state but a finished vanishing. Movement data sits in the
// task's second work slot and DriveWork in the third, where the hover reads the bob phase and the
// settled flag. Drawing is split in two: the capsule in the plain display, the trail in the sorted
// one, which also feeds the trail its new position.
constexpr const char* kSource = "Vobi/alo_murakdrive";
constexpr int kDriveKey = 135;
constexpr int kTrailPoints = 8;
constexpr float kTrailReach = 500.0f;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr std::uint32_t kTrailHeads[kDriveKinds] = {0x30FFFF00u, 0x3033FF33u, 0x30FF3333u, 0x30C02222u};
constexpr std::uint32_t kTrailTails[kDriveKinds] = {0x02FFFF00u, 0x0233FF33u, 0x02FF3333u, 0x02C02222u};

MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }

bool Pushed(const EntityData* e) { return e->colli && (e->colli->flags & kColliAccepted); }

// Replaces only the blend bits of the current material and keeps its other attributes. With no
// current material it does nothing.
void Blend(std::uint32_t code) {
    if (!qzCurrentMaterial) return;
    std::uint32_t& attr = qzCurrentMaterial->attr;
    attr = (attr & ~kMaterialBlendMask) | code;
}

// The drive glows unfogged.
void FogOff() {
    FogOnFlag = 0;
    qzFogApply();
}
// The fog flag is global, so a display that called FogOff must reach this before it returns, or
// whatever is drawn next loses its fog too.
void FogOn() {
    FogOnFlag = 1;
    qzFogApply();
}

// The capsules: a turned shape in each kind's colour, made once.
const qzObject* DriveModel(int kind) {
    static const qzObject* models[kDriveKinds] = {};
    static bool made = false;
    if (!made) {
        // Set before the models are built, so the building runs once and is not tried again on
        // later calls.
        made = true;
        const std::uint32_t colours[kDriveKinds] = {0xFFFFFF40u, 0xFF40FF40u, 0xFFFF4040u, 0xFFC03030u};
        for (int k = 0; k < kDriveKinds; ++k)
            models[k] = AL_MakeNode(AL_MakeTurnedModel({-1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f, 6, 8, colours[k]}), 0.0f,
                                    0.0f, 0.0f);
    }
    return kind >= 0 && kind < kDriveKinds ? models[kind] : nullptr;
}

// Frees the trail and clears its pointer, then takes the drive out of the entity registry, which
// must not keep a task that is going away.
void DriveDestructor(Task* task) {
    if (DriveWork* w = AL_DriveWork(task)) {
        TrailFree(w->trail);
        w->trail = nullptr;
    }
    ALW_UnregisterEntity(task);
}

void Rest(Task* task, EntityData* e) {
    if (AL_ItemFirstFrame(e)) AL_ItemSetShapes(task, kItemShapesLoose);
    // The player's hold is tested before the push, so a drive that is picked up and pushed in the
    // same frame ends up held.
    if (AL_ItemHeldByPlayer(e)) AL_ItemEnter(e, kDriveHeld);
    else if (Pushed(e)) AL_ItemEnter(e, kDriveHover);
}

void Hover(Task* task, EntityData* e, DriveWork* w) {
    MoveWork* m = Move(task);
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesLoose);
        w->still = 0;
    }
    if (!m) return;
    MoveIntegrate(task);
    // Stored between the integration and the land step, so that the push below can measure how far
    // the position has moved since.
    AL_ItemStoreLastPosition(task);
    // A settled drive skips the land step, and the floor height read next is then one that this
    // step has not refreshed.
    if (!w->settled) MoveCollideStep(task);
    const float ground = m->probes[kLandAxisFloor].coordinate;
    float above = 0.0f;
    if (ground <= -kMoveProbeFar) {
        m->flags = static_cast<std::uint16_t>((m->flags | 0x408) & ~0x800);
    } else {
        above = e->pos.y - ground;
    }
    // The lift weakens with height: at the floor it is 0.21 / 0.85, about 0.247, and 2.15 above it
    // 0.21 / 3 = 0.07. Without a floor in reach the height stays 0 and the full lift applies.
    m->acceleration.y += 0.21f / (above + 0.85f);
    // Sine plus one runs from 0 to 2, so the bob adds between 0 and 0.003 and does not pull the
    // drive down.
    m->acceleration.y += (std::sin(static_cast<float>(w->bob) * kQzRadPerAng) + 1.0f) * 0.0015f;
    // The damping is per frame: after 60 frames about 30 percent of a horizontal speed is left.
    m->velocity.x *= 0.98f;
    m->velocity.y *= 0.97f;
    m->velocity.z *= 0.98f;
    if (AL_ItemHeldByPlayer(e)) {
        AL_ItemEnter(e, kDriveHeld);
        return;
    }
    if (Pushed(e)) {
        // The push: how far the collision moved the drive from where the
        // integration left it.
        float last[3];
        AL_ItemLastPosition(m, last);
        qzVector p = {e->pos.x - last[0], e->pos.y - last[1], e->pos.z - last[2]};
        qzVector n = p;
        // A shift shorter than 0.01 is not normalised, which keeps a zero vector away from the
        // division; n then stays tiny and the push hardly counts.
        if (qzVecLength(&p) >= 0.01f) qzVecNormalize(&n);
        const float vd = qzVecDot(&m->velocity, &n);
        const float pd = qzVecDot(&n, &p);
        // Only the missing speed along the push is added, with a tenth on top. For a shift of 0.2
        // and a speed of 0.05 along it, k is 1.1 * 0.15 = 0.165 and the new speed along n is
        // 0.215. A drive already moving away faster is left alone.
        if (vd < pd) {
            const float k = 1.1f * (pd - vd);
            m->velocity.x += n.x * k;
            m->velocity.y += n.y * k;
            m->velocity.z += n.z * k;
        }
    }
    const float hs = std::sqrt(m->velocity.x * m->velocity.x + m->velocity.z * m->velocity.z);
    if (!w->settled) {
        // The old count is compared before it rises, so from 0 the drive settles on the 122nd slow
        // frame. A faster frame in between does not clear the count; once settled, any horizontal
        // speed above zero does.
        if (hs < 0.01f && w->still++ > 120) w->settled = 1;
    } else if (hs > 0.0f) {
        w->settled = 0;
        w->still = 0;
    }
}

void Held(Task* task, EntityData* e, DriveWork* w) {
    switch (AL_ItemHeldStep(task)) {
    case kItemToCreature: AL_ItemEnter(e, kDriveWithCreature); break;
    case kItemLetGo:
        AL_ItemEnter(e, kDriveHover);
        // Being carried may have changed the floor below, so the land step has to run again. The
        // still count is cleared by the hover's first frame.
        w->settled = 0;
        break;
    default: break;
    }
}

void WithCreature(Task* task, EntityData* e) {
    const int command = ALW_TakeNotice(task);
    AL_ItemWithCreatureEnter(task, kItemShapesWithCreatureQuiet);
    if (command == kItemCommandChewing && AL_ItemCountPast(e, 180)) e->counter = 0;
    // While the follow step returns true the drive stays with the creature. The first false is
    // taken as the end of the meal; there is no way back to the held or hovering state from here.
    if (AL_HeldObjectFollow(task)) return;
    // Eaten: the drive leaves the garden's save.
    if (WorldEntity* entry = ALW_EntryOf(task)) {
        if (entry->data) AL_ClearSaveEntry(static_cast<ItemSaveEntry*>(entry->data));
        // The drive stays registered while it shrinks, so the link must go now, or it would still
        // point at a save record that is no longer the drive's.
        entry->data = nullptr;
    }
    AL_ItemEnter(e, kDriveVanishing);
}

// False once the drive is gone.
bool Vanishing(Task* task, EntityData* e) {
    ALW_TakeNotice(task);
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesAppear);
        e->counter = 0;
    }
    // From 1.1 this takes eleven or twelve frames, depending on rounding. The false result makes
    // the exec return at once, so a deleted drive joins neither the collision list nor the
    // shadows.
    e->scale.x -= 0.1f;
    if (e->scale.x < 0.0f) {
        e->scale.x = 0.0f;
        TaskSetDeleted(task);
        return false;
    }
    return true;
}

} // namespace

DriveWork* AL_DriveWork(Task* task) { return task ? static_cast<DriveWork*>(task->work3) : nullptr; }

void AL_DriveTrailColours(int kind, std::uint32_t* head, std::uint32_t* tail) {
    if (kind < 0 || kind >= kDriveKinds) kind = 0;
    *head = kTrailHeads[kind];
    *tail = kTrailTails[kind];
}

Task* ALO_CreateMurakDrive(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry) {
    if (kind < 0 || kind >= kDriveKinds) return nullptr;
    AL_ItemShapeSet shapes{};
    shapes.attribute = kDriveKey;
    shapes.bodyContact = 4;
    Task* task = AL_CreateItemTask(2, AL_MurakDriveExec, "ALO_MurakDriveExecutor", AL_MurakDriveDisplay, shapes,
                                   {-0.03f, 2.5f, 0.9f, 0.8f}, kind, position, velocity);
    if (!task) return nullptr;
    // The work block comes before the destructor and the registration, so a failed allocation only
    // has the bare task to delete.
    auto* w = static_cast<DriveWork*>(MemCallocTagged(1, sizeof(DriveWork), kSource, 0));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work3 = w;
    w->kind = kind;
    task->displaySorted = AL_MurakDriveTrailDisplay;
    task->destructor = DriveDestructor;
    if (MoveWork* m = Move(task)) {
        m->radius = 4.0f;
        AL_ItemCarryAngle(m) = static_cast<std::int32_t>(AL_EggCarryAngle(0.5f));
    }
    EntityData* e = task->entity;
    e->scale.x = 1.1f;
    e->index = static_cast<std::uint8_t>(kind + kDriveCodeFirst);
    AL_ItemEnter(e, kDriveHover);
    AL_ItemStoreLastPosition(task);
    // The save gets the same code as the entity's item byte: kind 2 is stored as 23.
    if (entry) entry->kind = static_cast<std::int16_t>(kind + kDriveCodeFirst);
    AL_ItemRegister(task, kAlwMinimal, 1, entry, 1.3f, -0.3f);
    w->trail = TrailCreate(kTrailPoints);
    return task;
}

void AL_MurakDriveExec(Task* task) {
    EntityData* e = task->entity;
    DriveWork* w = AL_DriveWork(task);
    if (!w) return;
    switch (e->action) {
    case kDriveRest: Rest(task, e); break;
    case kDriveHover: Hover(task, e, w); break;
    case kDriveHeld: Held(task, e, w); break;
    case kDriveWithCreature: WithCreature(task, e); break;
    case kDriveVanishing:
        if (!Vanishing(task, e)) return;
        break;
    default: break;
    }
    e->rot.y += 640;
    w->bob += 384;
    CollisionListAdd(task);
    AL_AddShadow(&e->pos, 0.1f);
}

void AL_MurakDriveDisplay(Task* task) {
    const EntityData* e = task->entity;
    const DriveWork* w = AL_DriveWork(task);
    const qzObject* model = w ? DriveModel(w->kind) : nullptr;
    if (!model) return;
    const bool held = AL_ItemHeldByPlayer(e);
    // A held drive ignores the entity's scale and is drawn at a fixed 1.1; a free one is dropped
    // at 0.05, shortly before its task ends.
    if (!held && e->scale.x <= 0.05f) return;
    FogOff();
    qzTexListSetCurrent(&MurakDriveTexList);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + (held ? 0.7f : 0.0f), e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (held) {
            qzMtxScale(1.1f, 1.1f, 1.1f);
            qzObjectDraw(model);
        } else if (qzMtxPush()) {
            // The tilt lies between two turns: the outer one swings the leaning axis around, the
            // inner one spins the capsule about that axis at half the angle.
            qzMtxRotXOrTop(nullptr, 0x1555);
            qzMtxRotYOrTop(nullptr, e->rot.y >> 1);
            qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
            qzObjectDraw(model);
            qzMtxPop();
        }
        qzMtxPop();
    }
    FogOn();
}

void AL_MurakDriveTrailDisplay(Task* task) {
    const EntityData* e = task->entity;
    const DriveWork* w = AL_DriveWork(task);
    if (!w || !w->trail) return;
    qzVector v = e->pos;
    qzPointTransformTop(&e->pos, &v);
    // The depth under the current matrix decides. Written as a negated comparison, it also rejects
    // a depth that is not a number. Returning here skips TrailUpdate too, so the trail takes no
    // new position while out of reach.
    if (!(std::fabs(v.z) < kTrailReach)) return;
    FogOff();
    Blend(kBlendAdditive);
    TrailDesc desc{};
    desc.headWidth = 0.8f;
    desc.tailWidth = 0.1f;
    AL_DriveTrailColours(w->kind, &desc.headColour, &desc.tailColour);
    TrailUpdate(&desc, w->trail, &e->pos);
    // The material is shared with later draws, so alpha blending is put back before leaving.
    Blend(kMaterialBlendAlpha);
    FogOn();
}
