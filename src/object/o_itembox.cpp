// Item boxes: the ground box (two looks) that breaks into a solid base, the
// air box that swells and vanishes, the box only the sunglasses show, and the
// treasure-hunt box that brings out an air box once its stand group played.
// Every box keeps its content row as a plain number in work slot 3 and
// clears that slot in its destructor (the work-slot rule of task.h).
#include "src/object/o_itembox.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/figure/characters.h"
#include "src/object/comobj.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_item.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>

// Runs the item boxes as small state machines on the entity's action: set up, grow to full size,
// wait for an opener, then break, burst or go. Scale x carries the placed content number, scale z
// the drawn size and scale y the icon's angle in degrees. Set-up settles the content row once, and
// opening passes it to Reward and marks the placement entry, which a later set-up reads so that an
// opened box does not pay twice. The treasure-hunt box draws nothing itself; it creates an air box
// as its child, and that child marks its parent's entry.
ItemBoxModelSet ItemBoxModels;

namespace {

constexpr std::uint32_t Bit(int n) { return 1u << n; }

CollisionShape Shape(std::uint8_t attribute, std::uint8_t kind, std::uint8_t contact, std::uint8_t damage,
                     std::uint32_t flags, qzVector centre, float a, float b) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kind;
    s.contact = contact;
    s.damage = damage;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

// The unopened ground box: a cylinder centred at height 5 with a sphere at height 10, both with
// damage byte 0xE0.
CollisionShape g_whole[2] = {
    Shape(0, kShapeOrientedCylinder, 0x77, 0xE0, Bit(9) | Bit(10) | Bit(23), {0, 5, 0}, 5.0f, 5.0f),
    Shape(0, kShapeSphere, 0x77, 0xE0, Bit(9) | Bit(23), {0, 10, 0}, 5.0f, 0.0f),
};
// The opened box: the contact and damage bytes are 0, unlike those of the whole box.
CollisionShape g_broken[2] = {
    Shape(12, kShapeSphere, 0, 0, Bit(13) | Bit(15) | Bit(23), {0, 0, 0}, 4.0f, 0.0f),
    Shape(13, kShapeSphere, 0, 0, Bit(4) | Bit(18) | Bit(19) | Bit(22) | Bit(23), {0, 0, 0}, 0.0f, 0.0f),
};


// ObjectKdItemBox sets the command of the air box it creates. In that parent box the same byte is
// a progress counter instead, so this test is not meant for it.
bool IsChild(const Task* t) { return t->entity->command != 0; }

// The box's own entry, or for a child its parent's.
PlacementEntry* MarksOf(Task* t) {
    // A child whose parent is gone has no marks, so callers must accept null.
    if (IsChild(t)) return t->parent ? t->parent->setEntry : nullptr;
    return t->setEntry;
}

// False during a time stop, which holds the icon's turning and cuts the growth short.
bool Spins() { return TimeStopMask == 0; }

// The player opening the box this frame, or -1.
int Opener(Task* task) {
    const EntityData* e = task->entity;
    const auto* enemy = static_cast<const EnemyWork*>(task->work2);
    // The catcher is read as a signed byte, so 0xFF becomes -1, meaning nobody.
    const int attacker = enemy ? static_cast<std::int8_t>(enemy->catcher) : -1;
    if ((e->flags & 0x4) && attacker >= 0) return attacker;
    // The player's own task is looked for first, then a type 1 task. If the one found has no
    // player number, the catcher above is used, which may still be -1.
    Task* other = CollisionHitByPlayerTask(task);
    if (!other) other = CollisionHitByType1Task(task);
    if (!other) return -1;
    const int p = TaskGetPlayerNumber(other);
    return p < 0 ? attacker : p;
}

bool Missed(int p) { return PlayerWorks[p & 7] && (PlayerWorks[p & 7]->powerUpFlags & kPowerMissed); }

// Hands over the content but does not change the box's state. With missTest set, a missed player
// gets no item, panel or recoil, yet the caller still opens the box and marks it.
void Reward(Task* box, const ItemHandlerRow* table, int p, bool missTest) {
    const ItemHandlerRow& row = table[ItemRowOf(box)];
    if (missTest && Missed(p)) return;
    ItemPanelShow(p, row.kind);
    row.effect(box, p);
    PlayerRecoilFromEnemy(p);
}

void OpenEffects(Task* box, int p, float raise) {
    const EntityData* e = box->entity;
    const qzVector at{e->pos.x, e->pos.y + raise, e->pos.z};
    const qzVector up{0.0f, 0.1f, 0.0f};
    EffSpawnSnow(&at, &up, 6.0f);
    SePlay(0x800D);
    VibrationStart(p, 1, 48, 1);
}

// Swaps the whole shapes for the broken ones. The ground box does this in state 3, one frame after
// opening, because state 2 still lists the whole shapes in the opening frame.
void BrokenBase(Task* task) {
    CollisionFree(task);
    CollisionInitShared(task, g_broken, 2, 4);
}

// --- Displays ---

bool PushBox(const EntityData* e, float size) {
    // On true the caller owes one qzMtxPop; on false nothing was pushed and it must not pop.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxScale(size, size, size);
    return true;
}

void DrawModel(void* model) {
    if (model) qzChunkModelDrawCached(model);
}

// Also the signal in DrawParts to take the plain cached draw instead of the tinted one.
constexpr std::uint32_t kOpaque = 0xFFFFFFFFu;

// The two box parts, their materials' alpha scaled by the tint's (opaque
// white draws them as they are). A stage's fog is off while they draw and
// back on after.
void DrawParts(Task* task, int look, std::uint32_t tint = kOpaque) {
    if (!PushBox(task->entity, task->entity->scale.z)) return;
    // Remembers whether the fog was really on, so that the switch at the end does not turn it on
    // in a stage without it.
    const int fog = qzFog.mode != 0 && FogOnFlag;
    if (fog) qzFogSwitch(0);
    qzTexListSetCurrent(ItemBoxModels.texList);
    for (void* part : ItemBoxModels.box[look]) {
        if (!part) continue;
        if (tint == kOpaque) qzChunkModelDrawCached(part);
        else DrawChunkModelMaterialsTinted(tint, static_cast<qzChunkModel*>(part));
    }
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

void DrawIconAndGlass(Task* task, const ItemHandlerRow* table, float height, float size) {
    const EntityData* e = task->entity;
    if (!PushBox(e, e->scale.z)) return;
    const int kind = table[ItemRowOf(task)].kind;
    const qzVector at{0.0f, height, 0.0f};
    // Scale y is turned from degrees into angle units: 5 degrees become 910. An empty box shows
    // its glass alone.
    if (kind != kItemEmpty) ItemIconDraw3D(kind, &at, static_cast<std::int32_t>(e->scale.y * 182.04445f), size);
    // Drawing the icon changes the current texture list, so the boxes' own list is set again. The
    // glass follows the icon so that it lies over it.
    qzTexListSetCurrent(ItemBoxModels.texList);
    DrawModel(ItemBoxModels.glass);
    qzMtxPop();
}

void GroundDisplay(Task* task) {
    // From state 3 on the base is drawn at size 1, whatever scale z holds.
    if (task->entity->action >= 3) {
        if (!PushBox(task->entity, 1.0f)) return;
        qzTexListSetCurrent(ItemBoxModels.texList);
        DrawModel(ItemBoxModels.broken);
        qzMtxPop();
        return;
    }
    DrawParts(task, 0);
}
void GroundDisplay2(Task* task) {
    // The second look differs only while the box is whole; the broken base is shared.
    if (task->entity->action >= 3) return GroundDisplay(task);
    DrawParts(task, 1);
}
void GroundDisplaySorted(Task* task) {
    if (task->entity->action < 3) DrawIconAndGlass(task, ItemTableBox, 7.5f, 6.0f);
}
void AirDisplay(Task* task) {
    // Above size 1 the parts are left to the sorted pass, which draws them translucent.
    if (task->entity->scale.z <= 1.0f) DrawParts(task, 0);
}
// While the box bursts (size above 1) its parts are drawn here, fading from
// 0.7 as it swells: gone at size 5.
void AirDisplaySorted(Task* task) {
    DrawIconAndGlass(task, ItemTableAirBox, 14.5f, 9.0f);
    const float size = task->entity->scale.z;
    if (size <= 1.0f) return;
    // At size 3 the inner value is 1 - 2 x 0.25 = 0.5, so the opacity is 0.35 and the alpha byte
    // 89.
    const float opacity = 0.7f * std::fmin(1.0f, std::fmax(0.0f, 1.0f - (size - 1.0f) * 0.25f));
    const auto alpha = static_cast<std::uint32_t>(opacity * 255.0f);
    DrawParts(task, 0, alpha << 24 | 0x00FFFFFFu);
}
void SgVisible(Task* task, TaskFunc draw) {
    // The bit of the view being drawn is tested, so the box can appear in one player's view and be
    // absent from another's.
    if (HuntersViewMask & (1u << (CameraViewIndex & 7))) draw(task);
}
void SgDisplay(Task* task) { SgVisible(task, GroundDisplay); }
void SgDisplaySorted(Task* task) {
    if (HuntersViewMask & (1u << (CameraViewIndex & 7))) DrawIconAndGlass(task, ItemTableSgBox, 7.5f, 6.0f);
}

// --- Ground box ---

void Start(Task* task, const ItemHandlerRow* table, int row) {
    EntityData* e = task->entity;
    e->action = 1;
    // Sizes and turning start from 0. Scale x is left alone because it holds the placed content
    // number, which the caller has already read.
    e->scale.z = 0.0f;
    e->scale.y = 0.0f;
    PlacementEntry* marks = MarksOf(task);
    // The row is settled here once, so marks set later do not change what this box holds.
    ItemRowSet(task, ItemRowOnce(table, row, marks));
    task->destructor = ItemBoxRelease;
    EnemyInit(task);
}

void Grow(EntityData* e, float step) {
    e->scale.z += step;
    // With step 0.11 nine frames reach 0.99 and the tenth is held to 1. A time stop skips the
    // growth and makes the box full size at once.
    if (e->scale.z >= 1.0f || !Spins()) {
        e->scale.z = 1.0f;
        e->action = 2;
    }
    if (Spins()) e->scale.y += 5.0f;
}

} // namespace

void ItemBoxRelease(Task* task) {
    // The common release runs before the slot is cleared; the number in it is not memory to free.
    ObjectReleaseCommon(task);
    task->work3 = nullptr;
}

void ObjectItemBox(Task* task) {
    EntityData* e = task->entity;
    // A child is not clipped by its own range.
    if (!IsChild(task) && ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case 0: {
        const int row = ItemContentRow(e->scale.x);
        // Set only when empty, so that ObjectItemBox2 can choose its look before calling this.
        if (!task->display) task->display = GroundDisplay;
        task->displaySorted = GroundDisplaySorted;
        Start(task, ItemTableBox, row);
        const PlacementEntry* marks = MarksOf(task);
        // An entry already marked opened starts as the broken base in state 4. This must follow
        // Start, which sets the action to 1.
        if (marks && (marks->flags & kPlacementOpened)) {
            e->scale.z = 1.0f;
            e->action = 4;
            CollisionInitShared(task, g_broken, 2, 4);
        } else {
            CollisionInitShared(task, g_whole, 2, 2);
        }
        break;
    }
    case 1: Grow(e, 0.11f); break;
    case 2: {
        const int p = Opener(task);
        if (p >= 0) {
            Reward(task, ItemTableBox, p, true);
            e->action = 3;
            OpenEffects(task, p, 7.5f);
            // The mark is set even when Reward gave a missed player nothing.
            if (PlacementEntry* marks = MarksOf(task)) marks->flags |= kPlacementOpened;
        }
        CollisionListAdd(task);
        if (Spins()) e->scale.y += 5.0f;
        break;
    }
    case 3:
        BrokenBase(task);
        e->action = 4;
        break;
    case 4: CollisionListAdd(task); break;
    // An unexpected action value goes back to set-up on the next frame.
    default: e->action = 0; break;
    }
}

void ObjectItemBox2(Task* task) {
    // All else, including the states, is shared with ObjectItemBox.
    if (!task->display) task->display = GroundDisplay2;
    ObjectItemBox(task);
}

// --- Air box ---

namespace {

// Clears the present and loaded marks while keeping the others, such as opened and extra life
// taken.
void RetireEntry(PlacementEntry* entry) {
    if (entry) entry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
}

// The air box and, for a child, its parent go.
void Vanish(Task* task) {
    if (IsChild(task) && task->parent) {
        RetireEntry(task->parent->setEntry);
        // The parent is sent away with the child, which ends the treasure-hunt box once its air
        // box is gone.
        task->parent->exec = TaskDelete;
    } else {
        RetireEntry(task->setEntry);
    }
    // Deletion is left to the task's next turn, so the task is still valid when the caller goes
    // on.
    task->exec = TaskDelete;
}

void AirCollision(Task* task) {
    const EntityData* e = task->entity;
    CollisionShape s = Shape(0, kShapeSphere, 0xB0, 0xE0, Bit(5) | Bit(23), {}, 10.0f, 0.0f);
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z);
    const qzVector up{0.0f, 14.0f, 0.0f};
    // The centre is worked out once, from the box's position and both rotations at set-up: 14
    // units up the box's own axis, so a tilted box has its sphere tilted with it.
    qzPointTransform(&m, &up, &s.centre, 0);
    CollisionInit(task, &s, 1, 2);
}

} // namespace

void ObjectItemBoxAir(Task* task) {
    EntityData* e = task->entity;
    if (!IsChild(task) && ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case 0: {
        const PlacementEntry* own = task->setEntry;
        const PlacementEntry* parents = IsChild(task) && task->parent ? task->parent->setEntry : nullptr;
        // Either the box's own entry or its parent's can say that it was opened. It then leaves
        // before a row, display or collision is set up.
        if ((own && (own->flags & kPlacementOpened)) || (parents && (parents->flags & kPlacementOpened))) {
            Vanish(task);
            return;
        }
        // The byte cast wraps, so -1 becomes 255 and is held to 10, where ItemContentRow would
        // give 0.
        int row = static_cast<std::uint8_t>(static_cast<int>(e->scale.x));
        if (row > 10) row = 10;
        // Keeps the placed row, even when Start puts the empty row in the work slot because the
        // extra life was taken.
        e->index = static_cast<std::uint8_t>(row);
        task->display = AirDisplay;
        task->displaySorted = AirDisplaySorted;
        Start(task, ItemTableAirBox, row);
        AirCollision(task);
        break;
    }
    case 1: Grow(e, 0.05f); break;
    case 2: {
        const int p = Opener(task);
        if (p >= 0) {
            Reward(task, ItemTableAirBox, p, true);
            OpenEffects(task, p, 0.0f);
            // Both entries are marked, matching the two that set-up checks.
            if (task->setEntry) task->setEntry->flags |= kPlacementOpened;
            if (IsChild(task) && task->parent && task->parent->setEntry)
                task->parent->setEntry->flags |= kPlacementOpened;
            e->action = 3;
            // Leaves before CollisionListAdd, so from the opening frame on the bursting box is no
            // longer listed for collision.
            break;
        }
        CollisionListAdd(task);
        if (Spins()) e->scale.y += 5.0f;
        break;
    }
    case 3: e->action = 4; break;
    case 4:
        // The burst goes from size 1 past 5 in about 20 frames while AirDisplaySorted fades the
        // parts.
        e->scale.z += 0.2f;
        if (e->scale.z > 5.0f) Vanish(task);
        break;
    default: e->action = 0; break;
    }
}

// --- Sunglasses box ---

namespace {

// Clearing the number is enough, since this box sets up no collision and no enemy work.
void SgRelease(Task* task) { task->work3 = nullptr; }

} // namespace

void ObjectSgItemBox(Task* task) {
    EntityData* e = task->entity;
    if (ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case 0: {
        // Held below too: a negative parameter would index before the table.
        const int row = ItemContentRow(e->scale.x);
        e->action = 1;
        e->scale.z = e->scale.y = 0.0f;
        // This box has no child form, so its own entry is used directly.
        ItemRowSet(task, ItemRowOnce(ItemTableSgBox, row, task->setEntry));
        task->destructor = SgRelease;
        task->display = SgDisplay;
        task->displaySorted = SgDisplaySorted;
        // A box opened before skips growth and waiting and is removed on its next turn.
        if (task->setEntry && (task->setEntry->flags & kPlacementOpened)) e->action = 3;
        break;
    }
    case 1: Grow(e, 0.11f); break;
    case 2: {
        const qzVector centre{e->pos.x, e->pos.y + 5.0f, e->pos.z};
        // Opened by nearness instead of a hit: the player's collision centre must be less than 15
        // units from a point 5 above the box.
        const int p = SunglassesPlayerNear(&centre, 15.0f);
        if (p >= 0) {
            // The missed test is off here, so a missed player also gets the content.
            Reward(task, ItemTableSgBox, p, false);
            e->action = 3;
            OpenEffects(task, p, 7.5f);
            if (task->setEntry) task->setEntry->flags |= kPlacementOpened;
        }
        if (Spins()) e->scale.y += 5.0f;
        break;
    }
    case 3:
        // ObjectRetire is used for a box with a placement entry; one without has nothing to retire
        // and is just deleted.
        if (task->setEntry) ObjectRetire(task);
        else task->exec = TaskDelete;
        break;
    default: e->action = 0; break;
    }
}

// --- Treasure-hunt box ---

void ObjectKdItemBox(Task* task) {
    EntityData* e = task->entity;
    if (ClipObjectByPlacementRange(task)) return;
    if (e->action == 0) {
        task->display = nullptr;
        task->displaySorted = nullptr;
        // A nonzero user byte means the group was already played, so the box skips the wait and
        // makes its air box again.
        e->command = PlacementGetUserByte(task) ? 1 : 0;
        e->action = 1;
    }
    switch (e->command) {
    case 0: {
        // The low four bits of rot.x fold onto 8 groups: 11 gives group 3.
        const int g = (e->rot.x & 15) % 8;
        if (GwkDaiGroupState(g) == 1 && GwkDaiGroupPosition(g)) {
            e->command = 1;
            // Remembers the played group in the entry; the child is made on the next turn, as this
            // pass is already in case 0.
            if (task->setEntry) task->setEntry->user = 1;
        }
        break;
    }
    case 1:
        if (!task->firstChild) {
            Task* child = TaskCreateChild(kTaskEntity, ObjectItemBoxAir, task);
            // A failed creation leaves the command at 1, so it is tried again next frame.
            if (!child) break;
            // Marks the air box as a child before it sets itself up, so it skips the range clip
            // and uses this box's entry.
            child->entity->command = 1;
            child->entity->pos = e->pos;
            child->entity->rot = e->rot;
            // Copying the scale hands over the content number in scale x; the air box resets y and
            // z itself.
            child->entity->scale = e->scale;
        }
        // State 2 does nothing more; the box stays as the child's parent until Vanish removes
        // both.
        e->command = 2;
        break;
    default: break;
    }
}
