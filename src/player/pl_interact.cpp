// Object interaction checks: attack and iron-breaking tests for the objects
// players touch, pushing objects aside, walker health, the jump aid toward
// targets below, and characters held by events with their attached models.
#include "src/player/pl_interact.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "port/sound/adx.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_input.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides from the player behind a touching task whether the touch counts as an attack, steers a
// falling character toward a target below, pushes objects out of a character's reach and puts
// characters under event control. The attack checks resolve a task to a slot from 0 to 7, then
// read that slot's character, action and motion from the shared player tables. For events,
// PlayerTakeForEvent stores a record, PlayerDrawAttachments draws from it and
// PlayerReleaseFromEvent drops it. PlayerHideModelParts sets flags on shared model nodes, which
// stay set until PlayerDrawAttachments clears them.
constexpr std::uint8_t kHideNode = 0x8;

PlayerWork* WorkOfTask(const Task* task) { return task ? static_cast<PlayerWork*>(task->work4) : nullptr; }

bool IsCharacterKind(int kind) { return kind >= 1 && kind <= 4; }

// The player behind a task: a child is judged by its parent; a thrown or
// spawned object of kind 5 names its player in its command byte.
int PlayerBehind(const Task* task) {
    if (!task) return -1;
    int n = -1;
    // With a parent present the task's own entity is not consulted, so a child of a non-character
    // gives -1.
    if (task->parent) {
        const Task* parent = task->parent;
        if (parent->entity && IsCharacterKind(parent->entity->mode) && WorkOfTask(parent))
            n = WorkOfTask(parent)->playerIndex;
    } else if (task->entity) {
        if (task->entity->mode == 5)
            n = task->entity->command;
        else if (IsCharacterKind(task->entity->mode) && WorkOfTask(task))
            n = WorkOfTask(task)->playerIndex;
    }
    // One test covers both sources of the index, so callers may use the slot's work and entity
    // without checking them for null.
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n]) return -1;
    return n;
}

bool Speedster(int character) { return character == 0 || character == 1; }
bool Hunter(int character) { return character == 4 || character == 5; }
bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The model-table entries whose nodes an event's attachments replace.
void HiddenRange(int character, int* first, int* count) {
    // Characters 3, 6 and 7 get a count of 0, which makes the flag loop do nothing. Character 5
    // covers entries 186 and 187, matching the two slots drawn for it.
    switch (character) {
    case 0: *first = 21, *count = 4; break;
    case 1: *first = 86, *count = 4; break;
    case 2: *first = 224, *count = 4; break;
    case 4: *first = 156, *count = 4; break;
    case 5: *first = 186, *count = 2; break;
    default: *first = 0, *count = 0; break;
    }
}

// The child node of a model-table entry, null when the entry is not loaded.
qzObject* HiddenNode(int slot) {
    const qzObject* object = PlayerModelTable[slot].object;
    return object ? static_cast<qzObject*>(object->child) : nullptr;
}

void SetHideFlags(int n, bool hide) {
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    int first = 0, count = 0;
    HiddenRange(PlayerWorks[n]->characterId, &first, &count);
    for (int i = first; i < first + count; ++i) {
        // An archive that is not loaded leaves its slots empty: nothing to hide.
        qzObject* node = HiddenNode(i);
        if (!node) continue;
        if (hide)
            node->evalFlags |= kHideNode;
        else
            node->evalFlags &= ~static_cast<std::uint32_t>(kHideNode);
    }
}

// When two slots hold the same character, the lower slot wins.
int FindCharacter(int character) {
    for (int i = 0; i < 8; ++i)
        if (PlayerWorks[i] && PlayerWorks[i]->characterId == character) return i;
    return -1;
}

} // namespace

// Picks a target at or below the character, requires facing and stick to agree with it, simulates
// the fall to its height, then spreads the landing error over the remaining steps as force.
// Returns 1 only when that force was added.
int PlayerSelectFrontTarget(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    PlayerTarget* best = nullptr;
    std::int32_t bestDiff = 0, bestHeading = 0;
    for (int i = 0; work->targets && i < work->targetCount && i < kPlayerTargetMax; ++i) {
        PlayerTarget& t = work->targets[i];
        if (t.position.y > entity->pos.y) continue;
        const float dx = t.position.x - entity->pos.x, dz = t.position.z - entity->pos.z;
        const std::int32_t a = static_cast<std::int32_t>(std::atan2(dz, dx) * kQzAngPerRad);
        // The 16-bit cast wraps the difference to the shorter turn: a heading of 0x7000 against a
        // yaw of -0x7000 gives 0xE000, which becomes -0x2000.
        const std::int32_t d = static_cast<std::int16_t>(a - entity->rot.y);
        const bool ahead = d >= -0x1800 && d <= 0x1800;
        // A target outside the 0x1800 cone still competes when the character is horizontally
        // within its reach. If it wins, the angle test after the loop refuses the aid.
        if (!ahead && t.reach < std::sqrt(dx * dx + dz * dz)) continue;
        // On equal stored distances the later entry wins.
        if (!best || t.distance <= best->distance) {
            best = &t;
            bestDiff = d;
            bestHeading = a;
        }
    }
    if (!best) return 0;
    // Written before the refusals below, so the chosen target keeps its angles even when the
    // result is 0.
    best->angleDiff = bestDiff;
    best->heading = bestHeading;
    if (bestDiff < -0x1800 || bestDiff > 0x1800 || best->distance < 0.0f) return 0;

    // The stick must point at it as well.
    const std::int32_t yaw = entity->rot.y, wanted = move->wantedRotation.y;
    // The turn is run only for the wanted yaw it leaves behind. Both yaws are put back before the
    // comparison, so the trial does not show in them.
    PlayerTurnToInput(entity, move, work);
    const std::int32_t stick = move->wantedRotation.y;
    entity->rot.y = yaw;
    move->wantedRotation.y = wanted;
    if (std::abs(static_cast<std::int16_t>(stick - bestHeading)) > 0x1800) return 0;

    const float hx = best->position.x - entity->pos.x, hz = best->position.z - entity->pos.z;
    const float h = std::sqrt(hx * hx + hz * hz);
    best->horizontal = h;
    const PlayerPhysics& p = work->physics;
    // The fall runs on copies, leaving the real position and velocity alone.
    qzVector v = move->velocity;
    qzVector at = entity->pos;
    int steps = 0;
    for (int i = 1; i <= 120; ++i) {
        // Drag is added as a fraction of the speed, so a negative coefficient slows: -0.01 turns 2
        // into 1.98. Velocity changes before position in each step.
        v.x += p.airDrag * v.x;
        v.y += p.verticalDrag * v.y - p.weight;
        v.z += p.sideDrag * v.z;
        v.y = std::max(v.y, -p.vSpeedLimit);
        at = {at.x + v.x, at.y + v.y, at.z + v.z};
        if (at.y <= best->position.y) {
            steps = i;
            break;
        }
    }
    // The path did not come down to the target's height within 120 steps, so there is no landing
    // point to correct.
    if (steps == 0) return 0;

    const float rx = at.x - entity->pos.x, rz = at.z - entity->pos.z;
    const float r = std::sqrt(rx * rx + rz * rz);
    const float reach = best->reach;
    float c = 0.0f;
    // h is the distance to the target, r the distance the fall covers. With h 50 and reach 20, an
    // r of 60 overshoots and gives 50 - 15 - 60 = -25; an r of 40 is near enough and gives either
    // 0 or 50 - 20 - 40 = -10; an r of 20 falls short and gives 50 - 10 - 20 = 20.
    if (h < r)
        c = h - 0.75f * reach - r;
    else if (h - 0.75f * reach < r)
        c = move->velocity.x * move->velocity.x + move->velocity.z * move->velocity.z > p.jogSpeed ? h - reach - r
                                                                                                    : 0.0f;
    else
        c = h - 0.5f * reach - r;
    const float angle = static_cast<float>(bestHeading) * kQzRadPerAng;
    // A correction of 20 with 9 steps left becomes 2 per step. A negative one pushes back along
    // the heading, and each axis is limited to runAccel by itself.
    const float per = c / static_cast<float>(steps + 1);
    move->force.x += std::clamp(per * std::cos(angle), -p.runAccel, p.runAccel);
    move->force.z += std::clamp(per * std::sin(angle), -p.runAccel, p.runAccel);

    // Between 0x1000 and 0x1800 off the facing, only the force helps and the yaw stays.
    if (bestDiff > -0x1000 && bestDiff < 0x1000) {
        entity->rot.y = AngleApproach(bestHeading, 0x100, entity->rot.y);
    }
    PlayerCalcDragAccel(entity, move, work);
    return 1;
}

void PlayerPushObjectAway(EntityData* object, PlayerWork* work, EntityData* player) {
    const CollisionInfo* info = object ? object->colli : nullptr;
    // The push works on the second shape, so an object with fewer than two is left where it is.
    if (!info || info->shapeCount < 2) return;
    const CollisionShape* shape = &info->shapes[1];
    const float reach = shape->a + (work->characterId == 3 ? 5.0f : work->physics.radius);
    qzVector centre;
    CollisionShapeWorldCenter(object, shape, &centre);
    const float cx = centre.x - player->pos.x, cy = centre.y - player->pos.y, cz = centre.z - player->pos.z;
    // Overlap is measured in three dimensions, but the push below is horizontal and keeps the
    // object's height.
    if (std::sqrt(cx * cx + cy * cy + cz * cz) >= reach) return;
    float dx = object->pos.x - player->pos.x, dz = object->pos.z - player->pos.z;
    const float l = std::sqrt(dx * dx + dz * dz);
    // An object straight above or below gives no direction to push along, and the division would
    // be by zero.
    if (l == 0.0f) return;
    dx /= l;
    dz /= l;
    // Where the shape's centre lies at exactly the reach along that line; the
    // object keeps its offset to its shape.
    const float ox = centre.x - object->pos.x, oz = centre.z - object->pos.z;
    // With the player at x 0, the object at 6, its shape centre at 7 and a reach of 10, the object
    // moves to 9 and the centre lands on 10.
    object->pos.x = player->pos.x + dx * reach - ox;
    object->pos.z = player->pos.z + dz * reach - oz;
}

int PlayerIsAttackingObject(Task* object, Task* toucher) {
    if (!toucher || !toucher->entity) return 0;
    // Kind 6 counts as attacking before any player lookup, even without collision data.
    if (toucher->entity->mode == 6) return 1;
    if (!toucher->entity->colli) return 0;
    const int n = PlayerBehind(toucher);
    if (n < 0) return 0;
    const PlayerWork* work = PlayerWorks[n];
    const EntityData* entity = PlayerEntities[n];
    const CollisionInfo* info = object && object->entity ? object->entity->colli : nullptr;
    const bool standable = info && (info->flags & kColliStoodOn);
    bool standing = false;
    if (standable) {
        const CollisionHitRecord* first = CollisionStoodOnBy(object);
        // Either side may know of the contact: the player's support task, or the object's first
        // stood-on record. Later records are not looked at.
        standing = work->supportTask == object || (first && first->other == toucher);
    }
    const Task* noted = object ? CollisionHitByPlayerTask(object) : nullptr;
    const int character = work->characterId;
    const int action = entity->action;

    // For characters 0 and 1 these actions settle the answer here: an object that can be stood on
    // is not attacked by them.
    if (Speedster(character) && Between(action, 61, 68)) return standable ? 0 : 1;
    if (character == 0 && action == 69) return 1;
    if (Hunter(character)) {
        const PlayerMotionRecord& m = work->motion;
        if ((standing && noted == toucher) || work->standingLand == object) {
            // The first frames of entries 94 and 99 do not count yet.
            if ((m.currentEntry == 94 || m.currentEntry == 99) && m.frame >= 3.0f) return 1;
            // Checking requested, current and previous entries keeps the attack counted while the
            // motion switches into or out of 115 or 163.
            for (const int e : {m.requestedEntry, m.currentEntry, m.previousEntry})
                if (e == 115 || e == 163) return 1;
        }
        if (!standing && noted == toucher && Between(action, 71, 76)) return 1;
    }
    return 0;
}

int PlayerCanBreakIron(Task* toucher) {
    const int n = PlayerBehind(toucher);
    if (n < 0) return 0;
    static const std::uint32_t kIronBit[8] = {0x8, 0x40000, 0, 0, 0x1000, 0x8000000, 0x80, 0x200000};
    const int character = PlayerWorks[n]->characterId;
    // Guards the eight-entry table. Characters 2 and 3 have a zero mask there and so never pass.
    if (character < 0 || character > 7) return 0;
    return (PlayerWorks[n]->upgradeBits & kIronBit[character]) ? 1 : 0;
}

int PlayerTaskIsAttacking(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return 0;
    // The player is looked up from the owner of the collision data, not from the task passed in.
    const int n = PlayerBehind(task->entity->colli->owner);
    if (n < 0) return 0;
    const int character = PlayerWorks[n]->characterId;
    const int action = PlayerEntities[n]->action;
    if (Speedster(character) && Between(action, 60, 68)) return 1;
    if (Hunter(character) && Between(action, 71, 76)) return 1;
    // Any character counts while this flag is set, whatever its action.
    return (PlayerWorks[n]->powerUpFlags & kPowerInvincible) ? 1 : 0;
}

int PlayerTouchIsSpinAttack(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return 0;
    // The player judged is the one noted as having hit this task; with none noted the lookup gives
    // -1.
    const int n = PlayerBehind(CollisionHitByPlayerTask(task));
    if (n < 0) return 0;
    return Speedster(PlayerWorks[n]->characterId) && Between(PlayerEntities[n]->action, 61, 68) ? 1 : 0;
}

void PlayerAddWalkerHealth(int n, float delta) {
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    PlayerWork* work = PlayerWorks[n];
    if (work->characterId != 6 && work->characterId != 7) return;
    const float maximum = (work->upgradeBits & 0x800000u) ? 12.0f : 10.0f;
    const float before = work->walkerHealth;
    work->walkerHealth = std::clamp(before + delta, 0.0f, maximum);
    // The voice plays only on reaching the maximum: 9.5 plus 1 is clamped to 10 and plays, while a
    // further gain at 10 stays silent.
    if (work->walkerHealth >= maximum && before < maximum) {
        if (work->physicsKind == 13) VoicePlay(2, 2696);
        if (work->physicsKind == 14) VoicePlay(2, 2707);
    }
}

void PlayerTakeForEvent(int character, const EventAttachmentRecord* record) {
    int n = FindCharacter(character);
    if (n < 0) {
        if (character < 0 || character > 7) return;
        // The first empty slot: slots need not be filled from the bottom, so
        // their count may name an occupied one.
        for (int i = 0; i < 8 && n < 0; ++i)
            if (!PlayerTasks[i]) n = i;
        if (n < 0) return;
        if (!CharacterLoaders[character]) return;
        CharacterLoaders[character](n);
        // The loader has to have filled both entries of the slot; otherwise the take-over stops
        // here.
        if (!PlayerWorks[n] || !PlayerEntities[n]) return;
        // Remembered so that the release deletes this character instead of handing it back.
        PlayerWorks[n]->powerUpFlags |= kPowerEventCreated;
    }
    PlayerWork* work = PlayerWorks[n];
    EntityData* entity = PlayerEntities[n];
    if (!work || !entity) return;
    // Only the pointer is kept, so the record must stay valid until the release clears it.
    work->attachments = record;
    entity->action = 54;
    work->speed = {0.0f, 0.0f, 0.0f};
    if (PlayerMoveWorks[n]) PlayerMoveWorks[n]->velocity = {0.0f, 0.0f, 0.0f};
    // Clears bits 0x2500 of the flags.
    entity->flags &= 0xDAFF;
}

void PlayerReleaseFromEvent(int character) {
    const int n = FindCharacter(character);
    if (n < 0) return;
    PlayerWorks[n]->attachments = nullptr;
    // A character made for the event is deleted with it; one that was already playing stays and
    // receives command 15.
    if (PlayerWorks[n]->powerUpFlags & kPowerEventCreated) {
        if (PlayerTasks[n]) TaskSetDeleted(PlayerTasks[n]);
    } else {
        PlayerSetCommand(n, 15, 0);
    }
}

void PlayerHideModelParts(int n) { SetHideFlags(n, true); }

void PlayerDrawAttachments(int n) {
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    const PlayerWork* work = PlayerWorks[n];
    if (const EventAttachmentRecord* record = work->attachments) {
        const int slots = work->characterId == 5 ? 2 : 4;
        for (int i = 0; i < slots; ++i) {
            const EventAttachmentSlot& s = record->slots[i];
            if (!s.object) continue;
            // A shape motion alone still morphs the object; the nodes then
            // keep their own pose.
            if (s.shapeMotion) {
                qzObjectDrawShapeMotionClipped(s.motion, s.shapeMotion, s.object, EventSceneFrame);
            } else if (s.motion) {
                qzObjectDrawMotion(s.object, s.motion, EventSceneFrame);
            } else if (i < 2) {
                // Without any motion, the first two slots go through the chunk model callback
                // after a setup call, and the later ones through the plain object draw.
                qzModelDrawSetup();
                qzObjectTraverse(s.object, qzChunkModelCallback);
            } else {
                qzObjectDraw(s.object);
            }
        }
    }
    // Runs with or without a record, so nodes hidden earlier do not stay hidden in the shared
    // model table.
    SetHideFlags(n, false);
}
