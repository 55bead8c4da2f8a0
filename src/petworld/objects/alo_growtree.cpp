// Growing trees: set-up from the saved record, the eleven states, the adult
// tree's water, life, shaking, ripening and dropping, the record written
// back, and drawing with the fruit on the tree.
#include "src/petworld/objects/alo_growtree.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_item_models.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The garden's own tree (its fruit a little grown) and an empty spot.
std::uint8_t AL_TreeTemplates[2][8] = {
    {kGardenOwnTree, kTreeStageGarden, 0, 100, 0, 0, 0, 0},
    {0, kTreeStageEmpty, 0, 0, 0, 0, 0, 0},
};

// Our own places, a few steps aside from the gardens' creature spawn points.
const qzVector AL_GardenTreeSpots[3][7] = {
    {{-120.0f, 12.0f, -128.0f},
     {-145.0f, 20.0f, -55.0f},
     {72.0f, 0.0f, -55.0f},
     {-75.0f, 8.0f, -140.0f},
     {-46.0f, 2.0f, 17.0f},
     {61.0f, 10.0f, 65.0f},
     {4.0f, 9.5f, 62.0f}},
    {{116.0f, 0.0f, 82.0f},
     {-50.0f, 0.0f, 12.0f},
     {-95.5f, 0.0f, 47.0f},
     {9.0f, 0.0f, 97.0f},
     {103.0f, 1.6f, -98.0f},
     {66.0f, 0.0f, 51.0f},
     {97.0f, 0.0f, 102.0f}},
    {{-15.0f, 0.0f, -73.0f},
     {-83.0f, 0.0f, 38.0f},
     {117.0f, 0.0f, -99.0f},
     {34.0f, 0.0f, 45.0f},
     {4.0f, 0.0f, -51.0f},
     {26.5f, 0.0f, -106.0f},
     {-42.0f, 0.0f, 97.0f}},
};

namespace {

constexpr const char* kSource = "Vobi/alo_growtree";
constexpr int kWaterKey = 173;
constexpr float kTurn16 = 65536.0f;
// Angles are whole numbers with 65536 to a full turn, so a radian is 65536 / 2π units; the float
// constants here convert to them before the matrix calls and back to radians before sin and cos.
constexpr float kAngleUnitsPerRadian = 10430.378f;
constexpr float kDegreesToUnits = 65536.0f / 360.0f;
// These two caps, live fruit and saved fruit, are tested only while a slot's ripeness is below 0.
// Fruit already showing goes on ripening and can still drop when a cap is reached.
constexpr int kFruitLimit = 10;
constexpr int kSavedFruitLimit = 40;

CollisionShape Shape(std::uint8_t kind, float cy, float a, float b, std::uint8_t attribute, std::uint8_t contact,
                     std::uint32_t flags) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kind;
    s.contact = contact;
    // Each shape starts disabled. `SetUp` and the state steps switch on just those that fit the
    // state, so a new state has to name its shapes itself.
    s.flags = flags | kShapeDisabled;
    s.centre = {0.0f, cy, 0.0f};
    s.a = a;
    s.b = b;
    return s;
}

// The position in this table is the number passed to `AL_ItemSwitchShape` and `AL_FindHitTask`, so
// reordering rows breaks the calls: 0, 1, 2 and 7 make the adult, 6 and 8 the young tree, 3 the
// empty spot, 4 and 5 the watering pair.
const CollisionShape kShapes[9] = {
    Shape(kShapeCylinder, 16.0f, 8.0f, 16.0f, 0, 0x70, 0x2000),      // crown (adult)
    Shape(kShapeCylinder, 14.0f, 2.0f, 14.0f, 0, 0x77, 0x208000),    // trunk (adult)
    Shape(kShapeCylinder, 15.0f, 12.0f, 15.0f, 150, 0x70, 0x3C8000), // adult tree field
    Shape(kShapeSphere, 0.0f, 30.0f, 0.0f, 172, 0x70, 0x3C8000),     // empty spot
    Shape(kShapeSphere, 0.0f, 6.0f, 0.0f, 0, 0x70, 0x248000),        // watering target
    Shape(kShapeSphere, 0.0f, 20.0f, 0.0f, 174, 0x70, 0x3C8000),     // thirst signal
    Shape(kShapeCylinder, 5.0f, 0.4f, 5.0f, 0, 0x77, 0x20A000),      // young trunk
    Shape(kShapeSphere, 28.0f, 2.5f, 0.0f, 0, 0x77, 0x8000),         // adult top
    Shape(kShapeSphere, 10.0f, 2.5f, 0.0f, 0, 0x77, 0x8000),         // young top
};

// The model nodes' and the fruit slots' sway phases, in walk order.
constexpr std::int32_t kNodePhase[kTreeModelNodes] = {0x1000, 0x3200, 0x5300, 0xB500, 0xA000, 0x3000,
                                                      0x4000, 0x6000, 0x2000, 0x3000, 0x5000};
constexpr std::int32_t kSlotPhase[kTreeSlots] = {0x1000, 0x3200, 0x5300};

float Random() {
    return platform::crt::Rand01();
}
// Counts shake events, not frames: a random 0.5 gives 11 + 7 = 18 events. `AdultStep` takes one
// off at the start and one at the end of a hard shake, and only for a slot riper than 0.9.
std::int32_t DropTimer() {
    return 11 + static_cast<std::int32_t>(14.0f * Random());
}

void AllOff(Task* task) {
    for (int n = 0; n < 9; ++n) AL_ItemSwitchShape(task, n, false);
}
void AdultShapes(Task* task) {
    for (int n : {0, 1, 2, 7}) AL_ItemSwitchShape(task, n, true);
}

// The counter restarts here because `CountPast` and `Cycle` share it; a state entered without this
// call would inherit the frames of the one before.
void Enter(AL_TreeWork* w, int state) {
    w->state = static_cast<std::uint8_t>(state);
    w->entered = 0;
    w->counter = 0;
}
// Counts the state's frames; true once it was above `frames` before.
bool CountPast(AL_TreeWork* w, int frames) {
    // The old value is compared, so with 180 the first true comes on the 182nd call. The counter
    // is not reset: later calls stay true until the caller enters another state or clears it.
    return w->counter++ > frames;
}
// A cycle of `period` frames: true on its last frame, when the count starts again.
bool Cycle(AL_TreeWork* w, int period) {
    // With a period of 61 the calls see 0 to 60, and the 61st returns true.
    if (w->counter++ < period - 1) return false;
    w->counter = 0;
    return true;
}

// Reads the hits of shape 4 alone, so water counts only while that shape is switched on.
bool Watered(Task* task) {
    return AL_FindHitTask(task, 4, kWaterKey) != nullptr;
}

bool ChangePending() {
    return AL_NextKind() != AL_CurrentKind();
}

// The pointer is cleared because `Blend` and the display test it to decide whether there is a tree
// to work on.
void FreeCopy(AL_TreeWork* w) {
    AL_FreeObjectTree(w->copy);
    w->copy = nullptr;
}

// The planted tree's private copy of its young form (a tree of another shape
// than the walks expect is not taken).
void MakeCopy(AL_TreeWork* w) {
    FreeCopy(w);
    const qzObject* young = AL_PlantedTreeModel(w->kind, kTreeYoung);
    if (AL_TreeShapeOk(young)) w->copy = AL_CopyObjectTree(young);
}

// The copy is written in place from two source models, so all three need the same node layout; if
// a source fails the shape test, the copy keeps its last form.
void Blend(AL_TreeWork* w, int from, int to, float t) {
    const qzObject* a = AL_PlantedTreeModel(w->kind, from);
    const qzObject* b = AL_PlantedTreeModel(w->kind, to);
    if (w->copy && AL_TreeShapeOk(a) && AL_TreeShapeOk(b)) AL_BlendObjectTree(a, b, w->copy, t);
}

void RipenFromRecord(AL_TreeWork* w, const std::uint8_t* record) {
    for (int i = 0; i < kTreeSlots; ++i) {
        // The byte is signed, since an unripe slot is stored below zero: 95 loads as 1.9, and 241,
        // read as -15, loads as -0.3.
        w->slots[i].ripeness = static_cast<float>(static_cast<std::int8_t>(record[4 + i])) * 0.02f;
        w->slots[i].dropTimer = DropTimer();
    }
}

// Reached from slow growth and from the spurt alike, so it clears whatever shapes the young tree
// had on, the watering pair included. Water is left as it was.
void AdultSetUp(Task* task, AL_TreeWork* w) {
    w->growth = 1.0f;
    w->stage = kTreeStagePlanted;
    for (AL_TreeSlot& s : w->slots) {
        // A start below zero delays the fruit: at 0.00005 a frame, -0.3 needs about 6000 frames to
        // reach 0, where the fruit begins to show. The random part keeps the slots from ripening
        // together.
        s.ripeness = -0.3f * Random();
        s.dropTimer = DropTimer();
    }
    AllOff(task);
    AdultShapes(task);
    ObjectSetCarryKind(task->entity, 13);
    Enter(w, kTreeAdultGrown);
    w->thirsty = 0;
    // Life is spent 1 to 3 points every 112 frames. At the slowest rate 6000 points last 6000 ×
    // 112 = 672000 frames; a dry tree uses them three times as fast.
    w->life = w->kind == 1 ? 15000 : 6000;
}

// Set-up from the record; a record of a kind or stage the tree does not
// know (a damaged file) is an empty spot.
void SetUp(Task* task, AL_TreeWork* w, std::uint8_t* r) {
    // The corrections change the record itself, not just the work data. The kind goes first
    // because the stage rules depend on it: kind 0 forces an empty spot, and the garden's own tree
    // forces the garden stage whatever was stored.
    if (r[0] > kGardenOwnTree) r[0] = 0;
    w->kind = r[0];
    if (w->kind == 0) r[1] = kTreeStageEmpty;
    if (w->kind == kGardenOwnTree) r[1] = kTreeStageGarden;
    if (r[1] == 4) r[1] = kTreeStageEmpty;
    if (r[1] > kTreeStageGarden) r[1] = kTreeStageEmpty;
    w->stage = r[1];
    w->water = r[3] * 100;
    w->gardenKind = 0;
    w->texList = "AL_OBJECT";
    switch (w->stage) {
    case kTreeStageEmpty:
        AL_ItemSwitchShape(task, 3, true);
        Enter(w, kTreeEmpty);
        break;
    case kTreeStageSprout:
        AL_ItemSwitchShape(task, 4, true);
        Enter(w, kTreeSprout);
        break;
    case kTreeStageYoung:
        AL_ItemSwitchShape(task, 6, true);
        AL_ItemSwitchShape(task, 8, true);
        // Byte 2 is read by stage: growth in hundredths for a young tree, life in hundreds for a
        // planted adult. A stored 60 means growth 0.6 here but 6000 life there.
        w->growth = static_cast<float>(r[2]) * 0.01f;
        Enter(w, kTreeYoungGrowing);
        break;
    case kTreeStagePlanted:
        AdultShapes(task);
        w->growth = 1.0f;
        w->life = r[2] * 100;
        RipenFromRecord(w, r);
        ObjectSetCarryKind(task->entity, 13);
        Enter(w, kTreeAdultGrown);
        break;
    case kTreeStageGarden:
        AdultShapes(task);
        RipenFromRecord(w, r);
        w->gardenKind = AL_GetStageKind();
        // The garden's tree begins full whatever its record says, and `AdultStep` lets only
        // planted trees wither.
        w->water = kTreeFullWater;
        ObjectSetCarryKind(task->entity, 13);
        Enter(w, kTreeAdultGrown);
        break;
    default: break;
    }
    if (w->stage == kTreeStageGarden) {
        static constexpr const char* kLists[3] = {"AL_NEUT_OBJ_TEX", "AL_HERO_OBJ_TEX", "AL_DARK_OBJ_TEX"};
        // With a garden kind outside 1 to 3 no model is set, and `FruitKind` returns -1, so the
        // tree keeps its shapes but draws nothing and creates no fruit.
        if (w->gardenKind >= 1 && w->gardenKind <= 3) {
            w->texList = kLists[w->gardenKind - 1];
            const qzObject* model = AL_GardenTreeModel(w->gardenKind, false);
            w->gardenModel = AL_TreeShapeOk(model) ? model : nullptr;
            w->gardenSecond = AL_GardenTreeModel(w->gardenKind, true);
        }
    } else if (w->stage == kTreeStageYoung || w->stage == kTreeStagePlanted) {
        // The copy must exist before the blend, which writes into it. For a planted adult growth
        // is 1, so the copy takes the full adult form at once.
        MakeCopy(w);
        Blend(w, kTreeYoung, kTreeAdult, w->growth);
    }
}

void EmptyStep(Task* task, AL_TreeWork* w, int command, int value) {
    // A creature plants a seed: the spot becomes a sprout of its tree kind.
    if (command != kItemCommandPlant || value < 0 || value >= kSeedModelKinds) return;
    // Seeds count from 0 but kinds from 1, since kind 0 means no tree; the display subtracts the 1
    // again to find the sprout's model.
    w->kind = value + 1;
    AL_ItemSwitchShape(task, 3, false);
    AL_ItemSwitchShape(task, 4, true);
    AL_ItemSwitchShape(task, 5, true);
    w->thirsty = 0;
    w->water = 0;
    Enter(w, kTreeSprout);
    w->stage = kTreeStageSprout;
}

void SproutStep(Task* task, AL_TreeWork* w) {
    if (Watered(task)) w->water = kTreeFullWater;
    // A sprout gets there without help too, by 100 water every 61 frames; one watering fills it at
    // once.
    if (Cycle(w, 61)) w->water += 100;
    if (w->water >= kTreeFullWater) {
        w->water = 6000;
        AL_ItemSwitchShape(task, 4, false);
        Enter(w, kTreeSeedling);
        // The stage turns young here, before any young model is shown, so a record saved during
        // the seedling or springing state loads straight into `kTreeYoungGrowing`.
        w->stage = kTreeStageYoung;
    }
}

void SeedlingStep(Task* task, AL_TreeWork* w) {
    if (!CountPast(w, 180)) return;
    // The copy is made before the springing state begins, as that state draws nothing else.
    MakeCopy(w);
    AL_ItemSwitchShape(task, 6, true);
    w->springScale = 0.01f;
    w->springSpeed = 0.0f;
    Enter(w, kTreeSpringing);
}

void SpringingStep(AL_TreeWork* w) {
    // A damped spring toward 1: from scale 0.01 the first frame gives speed 0.1485 and scale
    // 0.1585. It overshoots 1 and swings back, so the state runs a fixed time instead of stopping
    // at 1, and the exact value is set at the end.
    w->springSpeed = (1.0f - w->springScale) * 0.15f + w->springSpeed;
    w->springScale += w->springSpeed;
    w->springSpeed *= 0.85f;
    if (!CountPast(w, 200)) return;
    w->springScale = 1.0f;
    w->water = kTreeFullWater;
    w->thirsty = 0;
    Enter(w, kTreeYoungGrowing);
}

// Growth takes 1 / 0.00005 = 20000 frames from zero with water above 5000, and 50000 below that.
// Watering cuts this short by way of the watered and spurt states.
void YoungStep(Task* task, AL_TreeWork* w) {
    if (Watered(task)) {
        w->water = kTreeFullWater;
        AL_ItemSwitchShape(task, 4, false);
        AL_ItemSwitchShape(task, 5, false);
        Enter(w, kTreeWatered);
    } else if (Cycle(w, 17)) {
        w->water -= 14;
    }
    if (w->water > 5000) {
        w->growth += 0.00005f;
    } else {
        w->growth += 0.00002f;
        if (w->water < 0) w->water = 0;
    }
    // The flag makes the switch happen once per thirst. Shape 4 comes on here, so a young tree
    // accepts water only after falling below 6000.
    if (w->water < 6000 && !w->thirsty) {
        w->thirsty = 1;
        AL_ItemSwitchShape(task, 4, true);
        AL_ItemSwitchShape(task, 5, true);
    }
    Blend(w, kTreeYoung, kTreeAdult, w->growth);
    // Tested last, so a tree that completes its growth on the very frame it is watered becomes an
    // adult and the watered state is overwritten.
    if (w->growth >= 1.0f) AdultSetUp(task, w);
}

void WateredStep(Task* task, AL_TreeWork* w) {
    if (!CountPast(w, 180)) return;
    w->springSpeed = 0.0f;
    Enter(w, kTreeSpurt);
    AL_ItemSound(task, 0x1014);
}

void SpurtStep(Task* task, AL_TreeWork* w) {
    // The same damped spring as in springing, but driving growth: from 0.4 the first step adds
    // 0.09. Growth passes 1 for some frames, so the blend must accept a factor above 1 until
    // `AdultSetUp` sets it exactly.
    w->springSpeed = (1.0f - w->growth) * 0.15f + w->springSpeed;
    w->growth += w->springSpeed;
    w->springSpeed *= 0.85f;
    Blend(w, kTreeYoung, kTreeAdult, w->growth);
    if (CountPast(w, 200)) AdultSetUp(task, w);
}

// The model whose fruit slots the tree drops from and draws.
const qzObject* TreeModel(const AL_TreeWork* w) {
    return w->stage == kTreeStageGarden ? w->gardenModel : w->copy;
}

// The fruit a tree bears: the garden's own by garden, a planted tree's by its
// kind; -1 when it bears none.
int FruitKind(const AL_TreeWork* w) {
    if (w->kind == kGardenOwnTree) return w->gardenKind >= 1 && w->gardenKind <= 3 ? w->gardenKind - 1 : -1;
    // Garden kinds 1 to 3 give fruit 0 to 2, and planted kinds follow on: tree kind 1 bears fruit
    // 3, kind 2 fruit 4.
    return w->kind >= 1 && w->kind <= kPlantedTreeKinds ? w->kind + 2 : -1;
}

void Drop(Task* task, AL_TreeWork* w, int i) {
    AL_TreeSlot& s = w->slots[i];
    // The slot is emptied before the fruit's kind and place are checked, so a tree that can't
    // supply them doesn't try again on the next frame.
    s.dropTimer = DropTimer();
    s.ripeness = s.target = -0.3f * Random();
    const float sinD = std::sin(static_cast<float>(w->direction) / kAngleUnitsPerRadian);
    const float cosD = std::cos(static_cast<float>(w->direction) / kAngleUnitsPerRadian);
    // The fruit leaves along the shake's line at about 0.03 a frame with a small random spread;
    // half the time the whole push is reversed, so fruit falls on both sides.
    qzVector v{(0.5f - Random()) * 0.01f + sinD * 0.03f, 0.0f, (0.5f - Random()) * 0.01f + cosD * 0.03f};
    if (Random() < 0.5f) {
        v.x = -v.x;
        v.z = -v.z;
    }
    const int kind = FruitKind(w);
    qzVector slots[kTreeSlots];
    if (kind < 0 || !AL_TreeSlotPositions(TreeModel(w), task->entity->pos, task->entity->rot.y, w->direction,
                                          w->tilt, slots))
        return;
    // Slots are counted in walk order in both `SlotWalk` and `DrawTreeNodes`, so index i is the
    // place where this fruit was drawn hanging.
    qzVector at = slots[i];
    at.y -= 1.5f;
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwFruit);
    ALO_CreateFruit(kind, &at, static_cast<int>(Random() * kTurn16), &v, entry);
    AL_ItemSound(task, 0x1009);
}

void AdultStep(Task* task, AL_TreeWork* w) {
    w->wateredNow = 0;
    if (Watered(task)) {
        w->water = kTreeFullWater;
        AL_ItemSwitchShape(task, 4, false);
        AL_ItemSwitchShape(task, 5, false);
        w->thirsty = 0;
        w->wateredNow = 1;
    }
    // True every 112th frame, as the counter is cleared at the end of the block; that clearing
    // also keeps the ten-frame test for falling fruit below going.
    if (CountPast(w, 110)) {
        w->life -= w->water > 5000 ? 1 : w->water > 2000 ? 2 : 3;
        w->water = std::max(0, w->water - 14);
        if (w->stage == kTreeStagePlanted && w->life <= 0) {
            // The stage becomes empty at once although the tree still stands. The record follows
            // it, so a garden loaded while the tree is withering, dead or shrinking has an empty
            // spot there.
            w->stage = kTreeStageEmpty;
            w->life = 0;
            Enter(w, kTreeWithering);
        }
        if (w->water < 6000 && !w->thirsty) {
            w->thirsty = 1;
            AL_ItemSwitchShape(task, 4, true);
            AL_ItemSwitchShape(task, 5, true);
        }
        w->counter = 0;
    }

    AL_TreeShake* shake = AL_GetTreeShake(task);
    qzVector v = shake ? shake->shake : qzVector{0.0f, 0.0f, 0.0f};
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    w->shakeSpeed = speed;
    // Six degrees of tilt per unit of speed: speed 1 gives 6 × 65536 / 360, about 1092 units.
    w->tilt = static_cast<std::int32_t>(speed * 6.0f * 65536.0f / 360.0f);
    // Subtracting from a quarter turn makes the sine of the direction the x part and the cosine
    // the z part: a shake along +x gives 0x4000, one along +z gives 0. `Drop` and the tilt rely on
    // this. With no shake it is 0x4000, harmless to the pose because the tilt is then 0.
    w->direction = 0x4000 - static_cast<std::int32_t>(std::atan2(v.z, v.x) * kAngleUnitsPerRadian);
    // A shake is used up by the frame that reads it; to keep the tree moving it must be set again
    // each frame.
    if (shake) shake->shake = {0.0f, 0.0f, 0.0f};
    w->shakeEvent = 0;
    // The gap between 0.1 and 0.95 keeps a wavering speed from counting as many shakes. A full
    // shake gives two events, one at each end, so a drop timer of 11 runs out at the start of the
    // sixth shake.
    if (speed < 0.1f && w->hardShake) {
        if (!ChangePending()) {
            const float at[3] = {task->entity->pos.x, task->entity->pos.y, task->entity->pos.z};
            SePlayTimedAt(0x1008, task, at, 1, -15, 60);
        }
        w->hardShake = 0;
        w->shakeEvent = 1;
    }
    if (speed > 0.95f && !w->hardShake) {
        w->hardShake = 1;
        w->shakeEvent = 1;
    }

    for (int i = 0; i < kTreeSlots; ++i) {
        AL_TreeSlot& s = w->slots[i];
        if (s.ripeness >= 0.0f) {
            s.ripeness = std::min(s.ripeness + 0.00005f, 2.0f);
            s.target = std::max(s.target, s.ripeness);
            // Water raises the target, not the ripeness, which then climbs 0.08 a frame. From 0.2
            // the target becomes 0.8, and a second watered frame takes it to 1, never further.
            // Slots still below zero get nothing from it.
            if (w->wateredNow && s.target < 1.0f) s.target = std::min(s.target + 0.6f, 1.0f);
            if (s.ripeness < s.target) s.ripeness = std::min(s.ripeness + 0.08f, 2.0f);
        } else if (WorldEntities.count[kAlwFruit] < kFruitLimit && AL_CountSavedObjects(kAlwFruit) < kSavedFruitLimit) {
            s.ripeness += 0.00005f;
        }
        if (s.ripeness > 0.9f) {
            bool drop = false;
            if (w->shakeEvent && --s.dropTimer <= 0) drop = true;
            // Fruit left alone falls in the end. The counter passes 1, 11, up to 111, twelve tries
            // in 112 frames at 0.002 each, so a fruit hangs some 4700 frames on average after
            // passing 1.9.
            if (!drop && s.ripeness > 1.9f && w->counter % 10 == 1 && Random() < 0.002f) drop = true;
            if (drop) Drop(task, w, i);
        }
    }

    // The first sway moves the fruit, the second the tree's nodes. Amplitudes are in degrees:
    // shaking feeds them up to a cap and each frame wears them down. The phase steps give a swing
    // about every 36 frames for the fruit and 43 for the nodes.
    AL_TreeSway& a = w->sway[0];
    a.amplitude = std::min(a.amplitude + 0.9f * speed, 14.0f);
    a.phase += 1824;
    a.amplitude *= 0.98f;
    AL_TreeSway& b = w->sway[1];
    b.amplitude = std::min(b.amplitude + 0.3f * speed, 6.0f);
    b.phase += 1536;
    b.amplitude *= 0.986f;
}

void WitheringStep(AL_TreeWork* w) {
    w->growth += 0.01f;
    if (w->growth > 1.0f) {
        w->growth = 1.0f;
        Enter(w, kTreeDead);
    }
    Blend(w, kTreeAdult, kTreeWithered, w->growth);
}

void DeadStep(AL_TreeWork* w) {
    // The dead tree stands for 18001 frames and starts to shrink on the next.
    if (!CountPast(w, 18000)) return;
    w->springScale = 1.0f;
    Enter(w, kTreeShrinking);
}

void ShrinkingStep(Task* task, AL_TreeWork* w) {
    w->springScale -= 0.01f;
    if (w->springScale >= 0.0f) return;
    w->springScale = 0.0f;
    // All shapes go off first, since the adult's and the watering pair may still be on; then the
    // spot's own shape lets a creature plant here again.
    AllOff(task);
    AL_ItemSwitchShape(task, 3, true);
    Enter(w, kTreeEmpty);
    FreeCopy(w);
}

// Walks a tree: `node` visits each node with the matrix of its parent and
// its place in the walk (model nodes and slots counted apart); false when
// the walk meets more nodes than a tree may have.
struct TreeCounts {
    int models = 0;
    int slots = 0;
    int nodes = 0;
};
bool CountNodes(const qzObject* node, TreeCounts& c, int depth) {
    for (; node; node = node->sibling) {
        // The counts are shared by the whole recursion, so a model whose links run in a circle
        // ends here instead of looping forever. The other walks have no such limit and depend on
        // this test having passed.
        if (++c.nodes > kTreeModelNodes + kTreeSlots || depth > kTreeModelNodes + kTreeSlots) return false;
        if (node->model) ++c.models;
        else ++c.slots;
        if (!CountNodes(node->child, c, depth + 1)) return false;
    }
    return true;
}

// The order of translation, Z, Y and X must stay the same as in `DrawTreeNodes`, or fruit would
// appear away from where it hung. The sway is not included.
void NodeMatrix(qzMatrix* m, const qzObject* node) {
    qzMtxTranslate(m, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxRotZ(m, node->ang[2]);
    qzMtxRotY(m, node->ang[1]);
    qzMtxRotX(m, node->ang[0]);
}

void SlotWalk(const qzObject* node, const qzMatrix& parent, qzVector out[kTreeSlots], int& slot) {
    for (; node; node = node->sibling) {
        // Each sibling starts again from the parent's matrix; only children inherit the node's
        // own.
        qzMatrix m = parent;
        NodeMatrix(&m, node);
        if (!node->model && slot < kTreeSlots) out[slot++] = {m.m[3], m.m[7], m.m[11]};
        SlotWalk(node->child, m, out, slot);
    }
}

// The adult display's turn: the facing, then the shake's tilt toward its direction.
void PlaceTurned(const EntityData* e, const AL_TreeWork* w) {
    // Turning to the shake's direction, tilting and turning back makes the tree lean that way
    // whatever it faces. With tilt 0 the two turns add up to the plain facing.
    // `AL_TreeSlotPositions` repeats the same three steps.
    qzMtxRotYOrTop(nullptr, w->direction);
    qzMtxRotXOrTop(nullptr, w->tilt);
    qzMtxRotYOrTop(nullptr, e->rot.y - w->direction);
}

struct DrawWalk {
    // One record is passed through the whole recursion, so the two counters number nodes and slots
    // across all branches.
    const AL_TreeWork* w;
    const qzObject* fruit;
    int model;
    int slot;
};

void DrawTreeNodes(const qzObject* node, DrawWalk& d) {
    for (; node; node = node->sibling) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        qzMtxRotZOrTop(nullptr, node->ang[2]);
        qzMtxRotYOrTop(nullptr, node->ang[1]);
        qzMtxRotXOrTop(nullptr, node->ang[0]);
        if (node->model) {
            const float swing = std::sin(static_cast<float>(d.w->sway[1].phase + kNodePhase[d.model % kTreeModelNodes]) /
                                         kAngleUnitsPerRadian) *
                                d.w->sway[1].amplitude;
            ++d.model;
            // The swing is applied before the children are drawn, so it adds up from the trunk
            // outward and carries the fruit along.
            qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(swing * kDegreesToUnits));
            AL_DrawModel(static_cast<const qzChunkModel*>(static_cast<void*>(node->model)));
        } else if (d.slot < kTreeSlots) {
            const AL_TreeSlot& s = d.w->slots[d.slot];
            // The slot is counted even when its fruit is not drawn; otherwise the later slots
            // would show the wrong ripeness.
            const int i = d.slot++;
            if (s.ripeness > 0.0f && d.fruit && qzMtxPush()) {
                // Size stops at ripeness 1, though ripening goes on to 2; beyond 1 the value only
                // decides when the fruit falls.
                const float e = std::min(s.ripeness, 1.0f);
                float swing = std::sin(static_cast<float>(d.w->sway[0].phase + kSlotPhase[i]) / kAngleUnitsPerRadian) *
                              d.w->sway[0].amplitude;
                if (s.ripeness <= 0.9f) swing *= 0.2f;
                qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(swing * kDegreesToUnits));
                // The scale comes before the shift, so a small fruit also hangs closer to its
                // slot: at 0.5 it sits 0.9 below, not 1.8.
                qzMtxScale(e, e, e);
                qzMtxTranslateOrTop(nullptr, 0.0f, -1.8f, 0.0f);
                if (qzTexList* list = AL_FindTexList("AL_OBJECT")) qzTexListSetCurrent(list);
                qzObjectDraw(d.fruit);
                // The nodes that follow belong to the tree, so its own texture list has to be put
                // back after the fruit.
                if (qzTexList* list = AL_FindTexList(d.w->texList)) qzTexListSetCurrent(list);
                qzMtxPop();
            }
        }
        DrawTreeNodes(node->child, d);
        qzMtxPop();
    }
}

} // namespace

AL_TreeWork* AL_GetTreeWork(Task* task) {
    return task ? static_cast<AL_TreeWork*>(task->work3) : nullptr;
}

AL_TreeShake* AL_GetTreeShake(Task* task) {
    return task ? static_cast<AL_TreeShake*>(task->work2) : nullptr;
}

bool AL_TreeShapeOk(const qzObject* root) {
    if (!root) return false;
    TreeCounts c;
    return CountNodes(root, c, 0) && c.slots == kTreeSlots && c.models <= kTreeModelNodes;
}

bool AL_TreeSlotPositions(const qzObject* model, const qzVector& position, std::int32_t facing,
                          std::int32_t direction, std::int32_t tilt, qzVector out[kTreeSlots]) {
    if (!AL_TreeShapeOk(model)) return false;
    qzMatrix m;
    qzMtxTranslationMake(&m, position.x, position.y, position.z);
    qzMtxRotY(&m, direction);
    qzMtxRotX(&m, tilt);
    qzMtxRotY(&m, facing - direction);
    int slot = 0;
    SlotWalk(model, m, out, slot);
    return slot == kTreeSlots;
}

Task* ALO_CreateGrowTree(const qzVector* position, std::uint8_t* record) {
    if (!record) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ALO_GrowTreeExec, "ALO_GrowTreeExecutor");
    if (!task) return nullptr;
    auto* w = static_cast<AL_TreeWork*>(MemAllocTagged(sizeof(AL_TreeWork), kSource, 0));
    auto* shake = static_cast<AL_TreeShake*>(MemAllocTagged(sizeof(AL_TreeShake), kSource, 0));
    task->work3 = w;
    task->work2 = shake;
    if (!task->entity || !w || !shake) {
        TaskDelete(task);
        return nullptr;
    }
    // Cleared before the destructor is set, because the destructor frees `copy` and must never
    // find an unset pointer there.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    std::memset(static_cast<void*>(shake), 0, sizeof *shake);
    task->display = ALO_GrowTreeDisplay;
    task->destructor = ALO_GrowTreeDestructor;
    CollisionInit(task, kShapes, 9, kItemShapeList);
    // The pointer is kept and written through every frame, so the record has to outlive the task.
    w->record = record;
    // The shapes must have been set up by now, since this switches some of them on.
    SetUp(task, w, record);
    EntityData* e = task->entity;
    if (position) e->pos = *position;
    e->pos.y -= 1.1f;
    e->rot.y = record[7] << 8;
    ALW_RegisterEntity(kAlwTree, task, 0, nullptr);
    return task;
}

void ALO_GrowTreeDestructor(Task* task) {
    if (AL_TreeWork* w = AL_GetTreeWork(task)) FreeCopy(w);
    ALW_UnregisterEntity(task);
}

void ALO_GrowTreeStep(Task* task) {
    AL_TreeWork* w = AL_GetTreeWork(task);
    if (!w || !task->entity) return;
    WorldEntity* entry = ALW_EntryOf(task);
    // The notice is taken in every state, though only an empty spot acts on it. A seed offered to
    // a standing tree is therefore dropped, not kept until the spot is free.
    const int command = ALW_TakeNotice(task);
    int value = -1;
    if (entry) {
        value = entry->spareA;
        // The value is reset with the command it came with, so a later command can't pick up an
        // old seed; -1 is refused by `EmptyStep`.
        if (command) entry->spareA = -1;
    }
    switch (w->state) {
    case kTreeEmpty: EmptyStep(task, w, command, value); break;
    case kTreeSprout: SproutStep(task, w); break;
    case kTreeSeedling: SeedlingStep(task, w); break;
    case kTreeSpringing: SpringingStep(w); break;
    case kTreeYoungGrowing: YoungStep(task, w); break;
    case kTreeWatered: WateredStep(task, w); break;
    case kTreeSpurt: SpurtStep(task, w); break;
    case kTreeAdultGrown: AdultStep(task, w); break;
    case kTreeWithering: WitheringStep(w); break;
    case kTreeDead: DeadStep(w); break;
    case kTreeShrinking: ShrinkingStep(task, w); break;
    default: break;
    }
}

void AL_TreeSave(const AL_TreeWork* w, std::int32_t facing, std::uint8_t* r) {
    r[0] = static_cast<std::uint8_t>(w->kind);
    if (w->stage == kTreeStageYoung) r[2] = static_cast<std::uint8_t>(static_cast<int>(w->growth * 100.0f));
    if (w->stage == kTreeStagePlanted) r[2] = static_cast<std::uint8_t>(w->life / 100);
    r[1] = static_cast<std::uint8_t>(w->stage);
    r[3] = static_cast<std::uint8_t>(w->water / 100);
    // Only sixteen facings survive a save: 0x5A00 is stored as 0x50 and loads as 0x5000.
    r[7] = static_cast<std::uint8_t>((facing >> 8) & 0xF0);
    // Fifty steps to 1 keep the whole range inside a signed byte: the top value 2 becomes 100, and
    // -0.3 becomes about -15.
    for (int i = 0; i < kTreeSlots; ++i)
        r[4 + i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(static_cast<int>(w->slots[i].ripeness * 50.0f)));
}

void ALO_TreePack(Task* tree) {
    AL_TreeWork* w = AL_GetTreeWork(tree);
    if (w && w->record && tree->entity) AL_TreeSave(w, tree->entity->rot.y, w->record);
}

// The record is rewritten after the step on every frame, so it holds the state just reached and
// can be saved at any time between frames.
void ALO_GrowTreeExec(Task* task) {
    ALO_GrowTreeStep(task);
    ALO_TreePack(task);
    CollisionListAdd(task);
}

void ALO_GrowTreeDisplay(Task* task) {
    AL_TreeWork* w = AL_GetTreeWork(task);
    const EntityData* e = task->entity;
    if (!w || !e || w->state == kTreeEmpty) return;
    if (qzTexList* list = AL_FindTexList(w->texList)) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    switch (w->state) {
    case kTreeSprout:
    case kTreeSeedling:
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxScale(1.5f, 1.5f, 1.5f);
        if (const qzChunkModel* sprout = AL_SeedModel(w->kind - 1)) AL_DrawModel(sprout);
        break;
    case kTreeSpringing:
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxScale(w->springScale, w->springScale, w->springScale);
        if (w->copy) AL_DrawObject(w->copy);
        break;
    case kTreeAdultGrown: {
        PlaceTurned(e, w);
        const int kind = FruitKind(w);
        // Planted and garden trees share this walk; only here is fruit drawn, as the other states
        // draw the copy alone.
        DrawWalk d{w, kind >= 0 ? AL_FruitModel(kind) : nullptr, 0, 0};
        if (const qzObject* model = TreeModel(w)) DrawTreeNodes(model, d);
        if (w->gardenSecond) AL_DrawObject(w->gardenSecond);
        break;
    }
    default: {
        PlaceTurned(e, w);
        if (w->state == kTreeShrinking) qzMtxScale(w->springScale, w->springScale, w->springScale);
        // The dead tree is tinted: blended with a material colour of 0.
        qzMaterialState saved{};
        const bool tint = w->state == kTreeDead && qzCurrentMaterial;
        if (tint) {
            // The material is shared by whatever is drawn next, so all of it is saved and put back
            // after the tree.
            saved = *qzCurrentMaterial;
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
            qzCurrentMaterial->colour = 0;
        }
        if (w->copy) AL_DrawObjectTree(w->copy);
        if (tint) *qzCurrentMaterial = saved;
        break;
    }
    }
    qzMtxPop();
}
