// Small animals: the five kinds a stage uses (each from its file
// "MINIMAL_%s.PRS"), the placed animal "MINIMAL" and the released animals
// "Minimal_Exec" that players catch into their item stock, and the HUD counter
// that gives an extra life at its goal. Every size and offset of an animal
// file is checked against the expanded file before it is used.
#include "src/object/minimal.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/console_conv.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/nuBinary.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "engine/Base/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Loads a stage's small animals into MinimalSlots, runs the animal tasks and counts the catches.
// An animal keeps only its slot number in its work and looks up tree, textures and motion there
// when drawn, so freed slots simply draw nothing. MinimalExec tests for a catch first, then lets
// Behave move the animal and advances its animation. A catch adds to the item stock and, unless
// the animal is uncounted, calls MinimalCount, which sets the state that the counter task then
// plays through. MinimalSavedCount carries the count from one counter task to the next.
const MinimalKind MinimalKinds[kMinimalKinds] = {
    {"PEN", 0.75f},  {"GOMA", 0.45f}, {"RAKO", 0.45f}, {"USA", 0.42f},  {"CHIT", 0.45f},    {"INO", 0.45f},
    {"KUMA", 0.45f}, {"TORA", 0.45f}, {"GORI", 0.45f}, {"KUJA", 0.45f}, {"OUM", 0.45f},     {"KON", 0.45f},
    {"SKA", 0.45f},  {"SHEP", 0.38f}, {"ARA", 0.45f},  {"HAN", 0.45f},  {"BONE", 0.45f},    {"BATLING", 0.45f},
    {"DRA", 0.45f},  {"UNI", 0.45f},  {"PHEN", 0.45f},
};

// A row belongs to a stage and its entries index MinimalKinds: stage 3, slot 2 holds 10, which is
// "OUM". A row of zeros gives "PEN" in its five slots.
const std::uint8_t MinimalStageKinds[kMinimalStages][kMinimalSlots] = {
    {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},      {3, 4, 10, 14, 15},   {9, 10, 6, 12, 18},
    {4, 5, 17, 16, 15},   {6, 7, 11, 13, 20},   {0, 1, 11, 12, 18},   {10, 11, 7, 14, 20},  {7, 8, 2, 13, 19},
    {1, 0, 9, 14, 20},    {8, 7, 3, 12, 18},    {1, 2, 4, 13, 20},    {14, 3, 12, 13, 19},  {4, 5, 1, 14, 19},
    {0, 0, 0, 0, 0},      {9, 11, 4, 13, 18},   {5, 3, 8, 13, 20},    {2, 0, 9, 13, 19},    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},      {10, 9, 17, 14, 16},  {6, 7, 1, 12, 20},    {0, 2, 7, 12, 15},    {11, 10, 5, 14, 18},
    {7, 8, 3, 12, 16},    {8, 6, 10, 12, 15},   {3, 5, 17, 14, 16},   {11, 9, 17, 13, 16},  {0, 0, 0, 0, 0},
    {9, 11, 0, 13, 18},   {3, 0, 8, 14, 19},    {0, 1, 3, 13, 20},    {0, 0, 0, 0, 0},      {4, 3, 10, 12, 18},
    {1, 2, 6, 14, 20},    {6, 8, 1, 12, 19},    {5, 4, 11, 12, 18},   {1, 2, 4, 14, 19},    {0, 0, 0, 0, 0},
    {2, 0, 7, 12, 20},    {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},      {3, 4, 2, 13, 19},    {10, 9, 8, 14, 20},
    {0, 0, 0, 0, 0},
};

MinimalSlot MinimalSlots[kMinimalSlots];
Task* MinimalCounters[2];
// Starting count of the next counter task; CounterRelease writes it only while MinimalCounterSaves
// is set.
std::uint8_t MinimalSavedCount;
std::uint8_t MinimalCounterSaves;

namespace {

constexpr const char* kSource = "minimal";
constexpr int kTextures = 16;

using platform::crt::Rand01;

MinimalWork* WorkOf(Task* t) { return static_cast<MinimalWork*>(t->work2); }

// Builds the word byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t BE32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The first chunk of a chunk file of `size` bytes: a new block, or null.
void* FirstChunk(const unsigned char* file, std::size_t size) {
    int position = 0;
    std::uint32_t tag = 0;
    return qzBinaryChunkRead(file, &position, &tag, size);
}

// The reader relocated and swapped the tree's link words already (and marked
// them); the nodes' other fields and their chunk models are converted here,
// each node only when it lies whole inside the block.
void ConvReadTree(qzObject* node, const void* base, std::size_t size, int depth) {
    const auto* begin = static_cast<const unsigned char*>(base);
    // The depth grows along siblings as well as children, so no path runs past 64 nodes even if
    // the links form a loop.
    while (node && depth < 64) {
        const auto* at = reinterpret_cast<const unsigned char*>(node);
        // Ends the whole sibling run, not just this node, because the links of a node outside the
        // block can't be read.
        if (at < begin || at + sizeof(qzObject) > begin + size || QXVSwapMarkRecorded(node)) return;
        ObjectNodeFieldsConvert(node);
        if (void* m = node->model.get()) ConvChunkModel(static_cast<qzChunkModel*>(m), base, size);
        if (qzObject* c = node->child.get()) ConvReadTree(c, base, size, depth + 1);
        node = node->sibling.get();
        ++depth;
    }
}

// Only MinimalCreate gives an animal this shape; ObjectMinimal sets up placed animals without it.
CollisionShape MakeShape() {
    CollisionShape s{};
    s.attribute = 0x0C;
    s.kind = kShapeSphere;
    s.contact = 0x92;
    s.damage = 0x0C;
    s.centre = {0.0f, 2.0f, 0.0f};
    s.a = 2.5f;
    return s;
}

} // namespace

int MinimalKindOfStage(int stage, int slot) {
    // A stage outside the table uses row 0, and the slot wraps, so slot 5 reads slot 0.
    const int row = stage >= 0 && stage < kMinimalStages ? stage : 0;
    return MinimalStageKinds[row][slot % kMinimalSlots];
}

// Returns 1 once the tree is loaded; missing textures or motion do not count as failure. The
// slot's pointers are overwritten without being freed, so call it only for an empty slot.
int MinimalLoadKind(int slot, int kind) {
    MinimalSlot& s = MinimalSlots[slot];
    char name[32];
    std::snprintf(name, sizeof name, "MINIMAL_%s.PRS", MinimalKinds[kind].name);
    std::size_t size = 0;
    auto* file = static_cast<unsigned char*>(FileLoadPrs(name, &size));
    if (!file) return 0;
    int ok = 0;
    // A 32-byte header of big-endian words; the tree's chunk file at data
    // offset 0, the texture archive at word 1 (word 2 bytes), the motion's
    // chunk file after it up to the end.
    if (size >= 32) {
        const std::size_t dataSize = size - 32;
        // Held in 64 bits so that the sum below can't wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32
        // bits and pass the range check.
        const std::uint64_t textures = BE32(file + 4), textureSize = BE32(file + 8);
        if (textures <= dataSize && textures + textureSize <= dataSize) {
            const unsigned char* data = file + 32;
            // One swap scope over the read and the conversion: the reader
            // marks the pointer words it swapped, the walker skips them.
            QXVSwapMarksClear();
            s.tree = static_cast<qzObject*>(FirstChunk(data, static_cast<std::size_t>(textures)));
            // The size of the allocated block, not of the file, bounds the walk, since the nodes
            // now live in that block.
            if (s.tree) ConvReadTree(s.tree, s.tree, MemBlockSize(s.tree), 0);
            QXVSwapMarksClose();
            if (s.tree) {
                auto* list = static_cast<qzTexList*>(MemCallocTagged(1, sizeof(qzTexList), kSource, __LINE__));
                auto* names = static_cast<qzTexName*>(MemCallocTagged(kTextures, sizeof(qzTexName), kSource, __LINE__));
                // The list is only used with its name array; if either allocation fails, both go
                // and the animal is kept without a texture list.
                if (list && names) {
                    list->textures = names;
                    list->count = kTextures;
                    qzTexArchiveLoad(data + textures, static_cast<std::size_t>(textureSize), list, kTextures);
                    s.texList = list;
                } else {
                    MemFreeTagged(list, kSource, __LINE__);
                    MemFreeTagged(names, kSource, __LINE__);
                }
                const std::size_t motionAt = static_cast<std::size_t>(textures + textureSize);
                // The motion is optional: an archive that ends exactly at the end of the data
                // leaves s.motion null, and Draw then shows the still tree.
                if (motionAt < dataSize) {
                    if (auto* m = static_cast<qzMotion*>(FirstChunk(data + motionAt, dataSize - motionAt))) {
                        // The header fields are swapped in place, so the block must hold a whole
                        // qzMotion before they are touched.
                        if (MemBlockSize(m) >= sizeof(qzMotion)) {
                            m->frameCount = static_cast<std::int32_t>(qzSwap32(static_cast<std::uint32_t>(m->frameCount)));
                            // Exchanges the two bytes of the 16-bit field: 0x0300 becomes 0x0003.
                            m->channelFlags = static_cast<std::uint16_t>(m->channelFlags << 8 | m->channelFlags >> 8);
                            m->elementInfo = static_cast<std::uint16_t>(m->elementInfo << 8 | m->elementInfo >> 8);
                            s.motion = m;
                        } else {
                            MemFreeTagged(m, kSource, __LINE__);
                        }
                    }
                }
                s.step = MinimalKinds[kind].step;
                ok = 1;
            }
        }
    }
    if (!ok) Magic::Base::Log(Magic::Base::kLogError, kSource, "small animal file \"%s\" is damaged: not loaded", name);
    // Reached on success and on damage alike; what the slot keeps lives in blocks of its own.
    FileFree(file);
    return ok;
}

// Starts player 0's counter even on stages above 60, where no animals are loaded. Filled slots are
// skipped, so MinimalFreeStage has to run before another stage's animals can replace them.
void MinimalLoadStage() {
    MinimalCounterStart(0);
    if (StageNumber > 60) return;
    for (int slot = 0; slot < kMinimalSlots; ++slot)
        if (!MinimalSlots[slot].tree) MinimalLoadKind(slot, MinimalKindOfStage(StageNumber, slot));
}

void MinimalFreeStage() {
    for (MinimalSlot& s : MinimalSlots) {
        if (s.texList) {
            qzTexListRelease(s.texList);
            // The name array is reached through the list, so it has to be freed before the list
            // itself.
            MemFreeTagged(s.texList->textures.get(), kSource, __LINE__);
            MemFreeTagged(s.texList, kSource, __LINE__);
        }
        MemFreeTagged(s.tree, kSource, __LINE__);
        MemFreeTagged(s.motion, kSource, __LINE__);
        // Nulls the pointers so that MinimalLoadStage fills the slot again and Draw skips it until
        // then.
        s = {};
    }
}

// --- The animals ---

namespace {

void Release(Task* task) {
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// A circling animal keeps pos at the centre of its circle, with scale.x as radius and heading as
// angle: heading 0x4000 puts it scale.x along +x. Catching and drawing both use this point, so the
// animal is caught where it is seen.
qzVector TestPoint(const Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const MinimalWork*>(task->work2);
    if (w->behaviour != kMinimalCircling) return e->pos;
    return {e->pos.x + qzSinAng(w->heading) * e->scale.x, e->pos.y, e->pos.z + qzCosAng(w->heading) * e->scale.x};
}

// d runs from player to animal. The reach is a flat radius of 7, or 11 and 12 for characters 6 and
// 7, with its own height range. An animal at (6, 12, 0) is out of reach for most but not for
// character 6, whose range goes up to 15.
bool Caught(int character, const qzVector& d) {
    const float h2 = d.x * d.x + d.z * d.z;
    if (character == 6) return h2 < 121.0f && d.y > -5.0f && d.y < 15.0f;
    if (character == 7) return h2 < 144.0f && d.y > -5.0f && d.y < 18.0f;
    return h2 < 49.0f && d.y > -5.0f && d.y < 10.0f;
}

void CaptureEffect(Task* task) { task->exec = TaskDelete; }

void Catch(Task* task, int player, const qzVector& at) {
    EntityData* e = task->entity;
    const MinimalWork* w = WorkOf(task);
    ItemStockAdd(w->kind, player);
    if (PlacementEntry* p = task->setEntry)
        p->flags = static_cast<std::uint16_t>((p->flags | kPlacementKeepRestart) & ~(kPlacementPresent | kPlacementLoaded));
    if (Task* fx = TaskCreateWithWork(kTaskEntity, 3, CaptureEffect, "MinimalCaptureEffect_Exec")) fx->entity->pos = at;
    if (!(e->flags & kMinimalUncounted)) MinimalCount(player);
    // Makes the next MinimalExec hand the task to TaskDelete; as a catch needs action 1, the
    // animal can't be caught twice meanwhile.
    e->action = 2;
}

float Floor(float x, float y, float z) {
    std::int32_t angles[3];
    return GroundHeightAt(x, y, z, angles);
}

// The lowest ceiling above the point among the land within 10 of it
// (1000000 when there is none).
float Ceiling(float x, float y, float z) {
    float lowest = 1000000.0f;
    LandGatherNearPoint(x, y, z, 10.0f);
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        LandFloorCeilingQuery q{};
        q.point = {x, y, z};
        if (!LandObjectFloorCeilingHit(&q, LandCollisionList[i].object)) continue;
        // Takes only ceilings strictly above the point, so a surface at exactly y is passed over.
        if (q.ceiling.found && q.ceiling.coordinate > y && q.ceiling.coordinate < lowest) lowest = q.ceiling.coordinate;
    }
    return lowest;
}

// Moves the animal one step by its behaviour and makes the changes from caged, swimming and
// hopping towards following. Where gravity matters, a GravityAxisMode of 3 pulls down and any
// other value is treated as pulling up.
void Behave(Task* task) {
    EntityData* e = task->entity;
    MinimalWork* w = WorkOf(task);
    const bool normal = GravityAxisMode == 3;
    switch (w->behaviour) {
    case kMinimalCircling: w->heading += e->rot.z; break;
    case kMinimalCaged:
        for (int n = 0; n < 8; ++n) {
            const EntityData* p = PlayerEntities[n];
            PlayerWork* pw = PlayerWorks[n];
            if (!p || !pw) continue;
            const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
            // Being within scale.x only offers action 42 to the player; the cage opens when a
            // player's current action is 42.
            if (dx * dx + dy * dy + dz * dz < e->scale.x * e->scale.x) pw->contextObject = 42;
            if (pw->currentAction == 42) {
                w->behaviour = kMinimalFollowing;
                // For the length of this timer the freed animal flickers and can't be caught.
                w->timer = 60;
                w->ySpeed = normal ? 2.5f : -2.5f;
            }
        }
        break;
    case kMinimalSwimming:
        if (++e->counter >= 600) {
            e->counter = 0;
            // Swimming leaves ySpeed at 0, so the first hopping step already turns it downward and
            // the animal goes on to following at once.
            w->behaviour = kMinimalHopping;
            break;
        }
        // 546 per count makes a bob of about 120 counts, and the constant 0.008 sinks the animal
        // by nearly 5 units over the whole swim.
        e->pos.y += qzSinAng(e->counter * 546) * 0.1f - 0.008f;
        e->pos.z += qzCosAng(e->rot.y) * 0.1f;
        e->pos.x += qzSinAng(e->rot.y) * 0.1f;
        // 218 per step closes a circle in about 300 steps; at 0.1 per step its radius is a little
        // under 5.
        e->rot.y += 218;
        break;
    case kMinimalHopping:
        // The hop stops 2 units short of a ceiling (of a floor when gravity
        // pulls up).
        if (normal) {
            // From the starting 2.5 the hop rises for about 25 steps and some 30 units before the
            // speed turns negative.
            w->ySpeed = std::fmax(w->ySpeed - 0.1f, -2.5f);
            e->pos.y += w->ySpeed;
            const float c = Ceiling(e->pos.x, e->pos.y, e->pos.z);
            if (e->pos.y + 2.0f > c) e->pos.y = c - 2.0f;
            if (w->ySpeed < 0.0f) w->behaviour = kMinimalFollowing;
        } else {
            w->ySpeed = std::fmin(w->ySpeed + 0.1f, 2.5f);
            e->pos.y += w->ySpeed;
            const float f = Floor(e->pos.x, e->pos.y, e->pos.z);
            if (e->pos.y - 2.0f < f) e->pos.y = f + 2.0f;
            if (w->ySpeed > 0.0f) w->behaviour = kMinimalFollowing;
        }
        break;
    case kMinimalFollowing: {
        const int n = NearestPlayer(&e->pos);
        const EntityData* p = n >= 0 ? PlayerEntities[n] : nullptr;
        if (!p) break;
        // These kinds head straight for a point 5 units off the player at 0.2 per step, without
        // gravity or land tests.
        if (w->kind >= 9 && w->kind <= 11) {
            qzVector v{p->pos.x - e->pos.x, p->pos.y + (normal ? 5.0f : -5.0f) - e->pos.y, p->pos.z - e->pos.z};
            const float len = qzVecLength(&v);
            // At the target there is no direction, and dividing by the length would fail.
            if (len <= 0.0f) break;
            w->heading = static_cast<std::int32_t>(std::atan2(v.x, v.z) * kQzAngPerRad);
            e->pos.x += v.x * 0.2f / len;
            e->pos.y += v.y * 0.2f / len;
            e->pos.z += v.z * 0.2f / len;
            break;
        }
        const float vx = p->pos.x - e->pos.x, vz = p->pos.z - e->pos.z;
        const float len = std::sqrt(vx * vx + vz * vz);
        w->heading = static_cast<std::int32_t>(std::atan2(vx, vz) * kQzAngPerRad);
        // The sideways step is only a candidate here; it is stored once the land at that spot has
        // been tested.
        const float cx = len > 0.0f ? e->pos.x + vx * 0.2f / len : e->pos.x;
        const float cz = len > 0.0f ? e->pos.z + vz * 0.2f / len : e->pos.z;
        if (!normal) {
            // Gravity pulls up: the animal walks on the ceiling.
            if (w->gravityAxis != GravityAxisMode) e->pos.y += 2.0f;
            w->ySpeed = std::fmin(w->ySpeed + 0.1f, 2.5f);
            const float c = Ceiling(cx, e->pos.y - 0.2f, cz);
            // Probing starts 0.2 lower so that a ceiling at the animal's own height is found; one
            // that is lower than the animal refuses the step, sideways and vertical alike.
            if (e->pos.y > c) break;
            e->pos.x = cx;
            e->pos.z = cz;
            e->pos.y += w->ySpeed;
            if (e->pos.y > c) {
                e->pos.y = c;
                w->ySpeed = 0.0f;
            }
            break;
        }
        if (w->gravityAxis != GravityAxisMode) e->pos.y -= 2.0f;
        w->ySpeed = std::fmax(w->ySpeed - 0.1f, -2.5f);
        // Probing starts 0.2 above the feet so that ground level with them is found.
        const float f = Floor(cx, e->pos.y + 0.2f, cz);
        // Ground higher than the feet refuses the whole step: with feet at 10 and ground at 10.1
        // the animal stays where it is this frame.
        if (e->pos.y < f) break;
        e->pos.x = cx;
        e->pos.z = cz;
        e->pos.y += w->ySpeed;
        if (e->pos.y < f) {
            e->pos.y = f;
            // Without this reset the fall speed would go on building up while the animal stands on
            // the ground.
            w->ySpeed = 0.0f;
        }
        break;
    }
    default: break;
    }
}

void Draw(Task* task) {
    const EntityData* e = task->entity;
    const MinimalWork* w = WorkOf(task);
    // An odd timer hides the animal, so it flickers on alternate frames while the timer runs down.
    if (!w || w->behaviour == kMinimalCaged || (w->timer > 0 && (w->timer & 1))) return;
    const MinimalSlot& s = MinimalSlots[w->slot];
    if (!s.tree || !qzMtxPush()) return;
    const qzVector at = TestPoint(task);
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    // The heading of a circling animal is its angle on the circle; a quarter turn more points it
    // along the path when the heading increases.
    qzMtxRotYOrTop(nullptr, w->behaviour == kMinimalCircling ? w->heading + 0x4000 : e->rot.y);
    if (GravityAxisMode != 3) qzMtxRotZOrTop(nullptr, 0x8000);
    qzTexListSetCurrent(s.texList);
    if (s.motion) qzObjectDrawMotion(s.tree, s.motion, w->frame);
    else qzObjectDraw(s.tree);
    qzMtxPop();
}

// Set-up shared by placed and released animals; false without work.
bool Setup(Task* task, int slot, int behaviour) {
    auto* w = static_cast<MinimalWork*>(MemCallocTagged(1, sizeof(MinimalWork), kSource, 703));
    if (!w) return false;
    task->work2 = w;
    task->display = Draw;
    task->displaySorted = Draw;
    task->destructor = Release;
    w->slot = slot;
    w->kind = MinimalKindOfStage(StageNumber, slot);
    w->behaviour = behaviour;
    // Reads the yaw, so a caller must set rot.y before calling Setup, as MinimalCreate does.
    w->heading = task->entity->rot.y;
    // Starts equal to the current mode so that the first following step doesn't take it for a
    // flip.
    w->gravityAxis = GravityAxisMode;
    task->entity->scale.z = 1.0f;
    task->entity->counter = 0;
    return true;
}

int RandomOf(int a, int b) { return Rand01() < 0.5f ? a : b; }

// Class 1 picks slot 2 or 3, class 2 picks slot 0 or 1, and anything else slot 4. On stage 3,
// class 1 thus gives kind 10 or 14.
int SlotOfClass(int cls) {
    if (cls == 1) return RandomOf(2, 3);
    if (cls == 2) return RandomOf(0, 1);
    return 4;
}

} // namespace

// The action runs from 0 (new) to 1 (catchable) to 2 (caught). Clipping or absent work ends the
// call before any of this.
void MinimalExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    MinimalWork* w = WorkOf(task);
    if (!w) return;
    if (w->timer > 0) --w->timer;
    if (e->action == 0) {
        e->scale.z = 1.0f;
        e->action = 1;
    } else if (e->action == 2) {
        // Takes effect at the next call; the rest of this one still runs, with the catch test shut
        // out by the action.
        task->exec = TaskDelete;
    }
    // A new swimmer has no timer, so its first 10 counts serve as the delay before it can be
    // caught.
    if (e->action == 1 && w->behaviour != kMinimalCaged && w->timer <= 0 &&
        !(w->behaviour == kMinimalSwimming && e->counter < 10)) {
        const qzVector at = TestPoint(task);
        const int n = TwoPlayerMode ? NearestPlayer(&at) : 0;
        const EntityData* p = n >= 0 ? PlayerEntities[n] : nullptr;
        if (p && PlayerWorks[n]) {
            const qzVector d{at.x - p->pos.x, at.y - p->pos.y, at.z - p->pos.z};
            if (Caught(PlayerWorks[n]->characterId, d)) {
                Catch(task, n, at);
                return;
            }
        }
        if (w->behaviour >= kMinimalCaged) CollisionListAdd(task);
    }
    // Placed after the catch test, so animals can still be caught in a time stop while their
    // movement and animation stand still.
    if (TimeStopMask) return;
    Behave(task);
    const MinimalSlot& s = MinimalSlots[w->slot];
    if (s.motion && s.motion->frameCount > 0) {
        w->frame += s.step;
        // Subtracts the length to keep the fraction: 29.9 + 0.45 in a 30-frame motion goes on at
        // 0.35. One subtraction is enough because the steps in MinimalKinds are below 1.
        if (w->frame >= static_cast<float>(s.motion->frameCount)) w->frame -= static_cast<float>(s.motion->frameCount);
    }
    // Stored after Behave, which compares it with the current mode. A time stop skips this line,
    // so a flip during the stop is still noticed afterwards.
    w->gravityAxis = GravityAxisMode;
}

// Set-up of a placed animal from its packed x rotation: bits 8 to 11 choose the behaviour, 4 to 7
// the class and 0 to 3 the slot within it. 0x121 gives a standing animal of class 2 in slot 1.
// Class 0 keeps slot 4, and other behaviour values mean circling.
void ObjectMinimal(Task* task) {
    EntityData* e = task->entity;
    const int behaviourBits = (e->rot.x >> 8) & 15;
    const int cls = (e->rot.x >> 4) & 15, low = e->rot.x & 15;
    int slot = 4;
    if (cls == 1) slot = low == 0 ? 2 : low == 1 ? 3 : RandomOf(2, 3);
    else if (cls == 2) slot = low == 0 ? 0 : low == 1 ? 1 : RandomOf(0, 1);
    else if (cls >= 3) slot = static_cast<int>(Rand01() * 4.0f);
    const int behaviour = behaviourBits == 1 ? kMinimalStanding : behaviourBits == 2 ? kMinimalCaged : kMinimalCircling;
    if (!Setup(task, slot, behaviour)) {
        task->exec = TaskDelete;
        return;
    }
    task->exec = MinimalExec;
}

// Returns null when the task or its work can't be made, with nothing left behind. The yaw is
// random, and the slot must be a valid MinimalSlots index.
Task* MinimalCreate(float x, float y, float z, int slot, int behaviour) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, MinimalExec, "Minimal_Exec");
    if (!t) return nullptr;
    t->entity->pos = {x, y, z};
    t->entity->rot.y = static_cast<std::int32_t>(Rand01() * 65536.0f);
    if (!Setup(t, slot, behaviour)) {
        TaskDelete(t);
        return nullptr;
    }
    const CollisionShape s = MakeShape();
    CollisionInit(t, &s, 1, 3);
    return t;
}

Task* MinimalSpawn(int slotClass, float x, float y, float z) {
    Task* t = MinimalCreate(x, y, z, SlotOfClass(slotClass), kMinimalHopping);
    if (!t) return nullptr;
    MinimalWork* w = WorkOf(t);
    // Starts the hop away from the pull of gravity, upward in mode 3 and downward otherwise.
    w->ySpeed = GravityAxisMode == 3 ? 2.5f : -2.5f;
    w->timer = 60;
    const float at[3] = {x, y, z};
    SePlayAt(0x8010, at, nullptr, 0, 127);
    return t;
}

Task* MinimalSpawnUncounted(int slotClass, float x, float y, float z) {
    Task* t = MinimalSpawn(slotClass, x, y, z);
    // Catch still adds such an animal to the item stock; only the HUD count is left out.
    if (t) t->entity->flags |= kMinimalUncounted;
    return t;
}

Task* MinimalSpawnSwimming(float x, float y, float z) {
    Task* t = MinimalCreate(x, y, z, static_cast<int>(Rand01() * 4.0f), kMinimalSwimming);
    if (!t) return nullptr;
    const float at[3] = {x, y, z};
    SePlayAt(0x8010, at, nullptr, 0, 127);
    return t;
}

// --- The HUD counter ---

namespace {

int GoalOf(int character) {
    if (character == 0 || character == 1) return 20;
    if (character == 4 || character == 5) return 10;
    if (character == 6 || character == 7) return 15;
    return 0;
}

// The count at (560, 392), red in the goal states; hidden while it spins
// past half a turn. The HUD origin shifts with wide windows for this draw.
void CounterDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The spin of 2048 per frame makes a turn of 32 frames, 16 shown and 16 hidden, so the number
    // blinks.
    if (e->action == 0 || (e->rot.z & 0xFFFF) > 0x7FFF) return;
    const float savedX = HudOriginX, savedY = HudOriginY;
    const float aspect = ScreenWidth / 640.0f / (ScreenHeight / 480.0f);
    // At 1920 by 1080 the aspect is 3 / 2.25 = 1.33, which shifts the origin by about 80; screens
    // of ratio 1.6 or less get 10.
    HudOriginX = ScreenWidth / ScreenHeight > 1.6f ? (aspect - 1.0f) * (560.0f - 320.0f) : 10.0f;
    HudOriginY = 0.0f;
    NumberSprite n{};
    n.flags = 0x01;
    n.value = static_cast<std::uint32_t>(e->rot.x);
    n.x = 560.0f;
    n.y = 392.0f;
    n.scale = e->scale.x * 0.8f;
    // Clamped because the fade can hold values outside 0 to 1, and a negative one can't be
    // converted to unsigned.
    const auto alpha = static_cast<std::uint32_t>(std::fmax(0.0f, std::fmin(1.0f, e->scale.y)) * 255.0f);
    n.colour = alpha << 24 | (e->action >= 5 ? 0xFF0000u : 0xFFFFFFu);
    DrawNumberSprite(&n);
    // The origin is shared with other HUD drawing, so it has to be put back.
    HudOriginX = savedX;
    HudOriginY = savedY;
}

void CounterRelease(Task* task) {
    // Empties the slot so that MinimalCounterStart can make a new counter for the player.
    for (Task*& slot : MinimalCounters)
        if (slot == task) slot = nullptr;
    if (MinimalCounterSaves) MinimalSavedCount = static_cast<std::uint8_t>(task->entity->rot.x);
}

} // namespace

// Does nothing in two-player mode, on stage 31, for a player other than 0 or 1, or when the
// counter already runs.
void MinimalCounterStart(int player) {
    if (TwoPlayerMode || StageNumber == 31 || player < 0 || player > 1 || MinimalCounters[player]) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 1, MinimalCounterExec, "MinimalCounterExecutor");
    if (!t) return;
    t->destructor = CounterRelease;
    t->displayOverFade = CounterDisplay;
    EntityData* e = t->entity;
    e->index = static_cast<std::uint8_t>(player);
    // The counter reuses entity fields: rot.x is the count, rot.y the goal, rot.z the blink angle,
    // scale.x the size and scale.y the opacity.
    e->rot.x = MinimalSavedCount;
    e->rot.y = GoalOf(PlayerGetCharacter(player));
    MinimalCounters[player] = t;
}

// Adds one catch and restarts the display from its first state, whatever it was showing. Reaching
// the goal holds the count there and picks the red states; without a counter task the catch isn't
// counted.
void MinimalCount(int player) {
    Task* t = player >= 0 && player < 2 ? MinimalCounters[player] : nullptr;
    if (!t) return;
    EntityData* e = t->entity;
    ++e->rot.x;
    if (e->rot.x >= e->rot.y) {
        e->rot.x = e->rot.y;
        e->action = 5;
    } else {
        e->action = 1;
    }
}

// Plays 1 to 4 for a plain catch and 5 to 8 for the goal, both ending hidden at 0: pop up large,
// shrink, hold, fade.
void MinimalCounterExec(Task* task) {
    EntityData* e = task->entity;
    std::uint16_t& frames = e->counter;
    switch (e->action) {
    case 1:
    case 5:
        e->scale.x = 1.5f;
        e->scale.y = 1.0f;
        ++e->action;
        break;
    case 2:
    case 6:
        // Shrinks from 1.5 to 1 in about 20 frames, or 15 for the goal.
        e->scale.x -= e->action == 2 ? 0.025f : 0.035f;
        if (e->scale.x < 1.0f) {
            e->scale.x = 1.0f;
            frames = 0;
            // The state moves on right after this, so one pass through the goal states gives one
            // life.
            if (e->action == 6) LivesAdd(e->index, 1);
            ++e->action;
        }
        break;
    case 3:
        if (++frames >= 200) {
            e->action = 4;
            e->rot.z = 0;
        }
        break;
    case 7:
        e->rot.z += 2048;
        if (++frames >= 300) {
            e->action = 8;
            // A leftover angle past half a turn would keep the number hidden during its fade.
            e->rot.z = 0;
        }
        break;
    case 4:
    case 8:
        // Fades from 1 in about 40 frames, or 23 after the goal.
        e->scale.y -= e->action == 4 ? 0.025f : 0.045f;
        if (e->scale.y < 0.0f) {
            e->scale.y = 0.0f;
            e->action = 0;
        }
        break;
    default: break;
    }
}
