// The mine's props and small pieces: the static props with their sway, the
// water weed, the lamp, the pick, the door, the sign and the skull without
// collision.
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/object/o_skull.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

constexpr std::uint8_t kContact = 0x77;

// Builds a shape with the common contact byte; the optional word lands in the field after the
// three sizes.
CollisionShape Box(std::uint8_t kind, qzVector centre, float a, float b, float c, std::uint32_t word = 0) {
    return {0, kind, kContact, 0, 0, centre, a, b, c, word, 0, 0, 0};
}

// Only the first shapeCount shapes are meant to be used. A non-zero fullRotation is copied to the
// entity's command byte, where the display reads it as a switch for turning on all three axes.
struct PropRow {
    const char* model;
    CollisionShape shapes[2];
    int shapeCount;
    std::uint8_t fullRotation; // entity byte 1
};
const PropRow kTruckP = {"o_cm_mitruckp",
                         {{0, kShapeSphere, kContact, 0, 0, {-10.0f, 4.0f, 12.0f}, 4.0f, 0, 0, 0, 0, 0, 0},
                          Box(kShapeBox, {0.0f, 1.7f, 0.0f}, 12.0f, 1.7f, 5.0f)},
                         2, 0};
const PropRow kKusa = {"o_cm_mikusa", {}, 0, 3};
const PropRow kLatti = {"o_cm_milatti", {Box(kShapeBox, {0.0f, 0.0f, 0.0f}, 27.0f, 30.0f, 1.0f)}, 1, 0};
const PropRow kRail = {"o_cm_mirail", {}, 0, 3};
const PropRow kRing = {"o_cm_miring", {}, 0, 0};
const PropRow kFence = {"o_cm_mifence",
                        {Box(kShapeBox, {0.0f, 7.0f, 0.0f}, 43.5f, 7.0f, 0.5f),
                         Box(kShapeOrientedCylinder, {0.0f, 16.0f, 0.0f}, 3.0f, 43.5f, 1.0f, 0x4000)},
                        2, 0};

// Shared start of the static props. work2 carries the model and work3 the texture list, which is
// where the exec, display and destructor of these props expect them. A model that is not found is
// stored as null and simply not drawn.
void PropStart(Task* task, const PropRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    task->work2 = DataLibGetSymbol(row.model);
    task->work3 = &Stage07ObjTex;
    task->exec = MinePropExec;
    task->display = MinePropDisplay;
    task->destructor = MinePropDestructor;
    // A zero in the row leaves the command byte as it was instead of clearing it.
    if (row.fullRotation) task->entity->command = row.fullRotation;
    if (row.shapeCount) CollisionInit(task, row.shapes, row.shapeCount, 4);
}

// The full turn uses the order Z, Y, X; otherwise only the heading counts and any X or Z angle of
// the placement is ignored.
void Turn(const EntityData* e, bool full) {
    if (full) {
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
    } else {
        qzMtxRotYOrTop(nullptr, e->rot.y);
    }
}

// The weed's frame lives in the task's last spare word.
float& WeedFrame(Task* task) { return task->spare2.f; }

// The motion and the shape animation are both set from the same frame, so they stay in step. They
// must be set before the tree is drawn, and either may be missing.
void WeedDisplay(Task* task) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mizukusa"));
    const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("o_cm_mizukusa_motion"));
    const auto* shape = static_cast<const qzMotion*>(DataLibGetSymbol("o_cm_mizukusa_shape"));
    if (!tree || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e, true);
    if (motion) qzMotionContextSet(motion, WeedFrame(task));
    if (shape) qzShapeContextSet(shape, WeedFrame(task));
    qzObjectTreeDrawShape(tree);
    qzMtxPop();
}
// The weed allocates nothing; only its borrowed spare word is put back to zero.
void WeedDestructor(Task* task) { WeedFrame(task) = 0.0f; }

const LightSlot kLampLight = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.0f, {0.1f, 0.0f, 1.0f}};

void LampDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_milump"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e, true);
    ModelDrawSorted(model);
    qzMtxPop();
}

// Runs from the sorted display slot, apart from the lamp's body. The glow sits at the offset of
// the glow object, turned with the lamp, or at the lamp's origin when that object is missing.
void LampGlow(Task* task) {
    const auto* glow = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_milump_glow"));
    if (!qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e, true);
    // Remembered in a local so that fog is switched back on exactly when it was switched off here.
    const bool fog = !FogSuppressed;
    if (fog) qzFogSwitch(0);
    StageBlendCode(0x84000000u);
    const qzVector at = glow ? qzVector{glow->pos[0], glow->pos[1], glow->pos[2]} : qzVector{0.0f, 0.0f, 0.0f};
    // The picture number runs 0 to 15 with the stage's frame counter: frame 35 shows number 3.
    // Lamps therefore change in step.
    BillboardDrawTex(static_cast<int>(StageFrameCounter & 15), &at, 0, 6.5f, 6.5f, 0xFFFFFFFFu, 0, 0.0f);
    // Replaces the blend code set for the glow, so that it does not carry over to what is drawn
    // next.
    StageBlendCode(0x94000000u);
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

const CollisionShape kLampShape = {0, kShapeSphere, kContact, 0, 0, {0.0f, 0.0f, 0.0f}, 9.0f, 0, 0, 0, 0, 0, 0};
const CollisionShape kPicShapes[3] = {
    {0, kShapeCylinder, 0x70, 0, 0x2400, {0.0f, 2.0f, 0.0f}, 15.0f, 4.0f, 0, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x27, 0, 0x2000, {0.0f, 2.0f, 0.0f}, 0.2f, 4.5f, 0, 0, 0, 0, 0},
    {0, kShapeSphere, kContact, 0, 0, {0.0f, 0.0f, 0.0f}, 3.8f, 0, 0, 0, 0, 0, 0},
};
const CollisionShape kDoorShape = Box(kShapeBox, {1.5f, -13.0f, 0.0f}, 3.0f, 18.0f, 25.0f);

void PicDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_pic"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(model);
    qzMtxPop();
}
void PicDestructor(Task* task) {
    // work3 is null when the physics block could not be created.
    if (task->work3) ComObjPhysicsFree(task);
}

// Serves pieces with and without collision: the door has a shape, while the sign and the skull
// start without one.
void PlainExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

void PlainDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(task->work2);
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(model);
    qzMtxPop();
}

// The action is set even when the placement is clipped right after. displayAlways installs the
// display without a model, which is harmless because PlainDisplay returns on null before it
// touches the matrix stack.
void StaticStart(Task* task, const qzModel* model, qzTexList* texList, bool displayAlways) {
    task->entity->action = 4;
    if (ClipObjectByPlacementRange(task)) return;
    task->work2 = const_cast<qzModel*>(model);
    task->work3 = texList;
    task->exec = PlainExec;
    if (model || displayAlways) task->display = PlainDisplay;
    task->destructor = MinePropDestructor;
}

} // namespace

// --- Static props ---

void ObjectMiTruckP(Task* task) { PropStart(task, kTruckP); }
void ObjectMiKusa(Task* task) { PropStart(task, kKusa); }
void ObjectMiLatti(Task* task) { PropStart(task, kLatti); }
void ObjectMiRail(Task* task) { PropStart(task, kRail); }
void ObjectMiRing(Task* task) { PropStart(task, kRing); }
void ObjectMiFence(Task* task) { PropStart(task, kFence); }

void MinePropExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

// Angles count 65536 to a full turn, so kind 1 swings once in about 85 frames and kind 2 in 64. At
// the peak kind 1 stretches to (0.98, 1.04, 0.98) and kind 2 to (0.95, 1.05, 1). The unsigned
// product may wrap freely, since 65536 divides the range evenly. Other kinds stay at 1.
qzVector MinePropSway(int kind, int phase, std::uint32_t frame) {
    if (kind == 1) {
        const float s = qzSinAng(static_cast<std::int32_t>((phase + frame) * 768u));
        return {1.0f - 0.02f * s, 1.0f + 0.04f * s, 1.0f - 0.02f * s};
    }
    if (kind == 2) {
        const float s = qzSinAng(static_cast<std::int32_t>((phase + frame) * 1024u));
        return {1.0f - 0.05f * s, 1.0f + 0.05f * s, 1.0f};
    }
    return {1.0f, 1.0f, 1.0f};
}

void MinePropDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(task->work2);
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e, e->command != 0);
    // The action byte picks the sway and the counter shifts its phase, so neighbours can move out
    // of step. The scale comes after the turns and so works along the model's own axes.
    if (e->action == 1 || e->action == 2) {
        const qzVector s = MinePropSway(e->action, e->counter, StageFrameCounter);
        qzMtxScale(s.x, s.y, s.z);
    }
    ModelDrawSorted(model);
    qzMtxPop();
}

// Only forgets the pointers: the model belongs to the game data and the texture list to the stage,
// so nothing is freed.
void MinePropDestructor(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
}

// --- The water weed ---

void ObjectMiZukusa(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Starts each weed at a random point of its cycle so that a group does not move as one: a Rand
    // of 16384 gives frame 3.5.
    WeedFrame(task) = static_cast<float>(platform::crt::Rand()) * 7.0f / 32768.0f;
    task->entity->command = 0;
    task->exec = MiZukusaExec;
    task->display = WeedDisplay;
    task->destructor = WeedDestructor;
}

// Swings the frame between 0 and 7, with the command byte as direction. It rises by 0.1 in about
// 70 calls and falls by 0.07 in about 100. The clamp at each end keeps the frame inside the range
// while the direction flips.
void MiZukusaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    float& frame = WeedFrame(task);
    if (e->command == 0) {
        frame += 0.1f;
        if (frame > 7.0f) {
            frame = 7.0f;
            e->command = 1;
        }
    } else {
        frame -= 0.07f;
        if (frame < 0.0f) {
            frame = 0.0f;
            e->command = 0;
        }
    }
}

// --- The lamp ---

void ObjectMiLump(Task* task) {
    // Body and glow use separate display slots. The lamp holds no memory of its own, so no
    // destructor is installed.
    if (ClipObjectByPlacementRange(task)) return;
    CollisionInit(task, &kLampShape, 1, 4);
    task->exec = MiLumpExec;
    task->display = LampDisplay;
    task->displaySorted = LampGlow;
}

void MiLumpExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Asks for one light per player number; a request may return null, and then there is nothing
    // to flicker.
    for (int n = 0; n < 2; ++n)
        if (LightSlot* light = ObjLightAddPoint(n, &e->pos, &kLampLight, 30.0f)) ObjLightFlicker(light);
    if (e->colli) CollisionListAdd(task);
    ++e->counter;
}

// --- The pick ---

float CmPicAnimalChance(std::uint8_t byte3) { return byte3 > 15 ? (byte3 >> 4) * 0.1f + 0.05f : 0.0f; }

void ObjectCmPic(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The low byte of the placement's Z angle is data, not a turn, and PicDisplay uses only the Y
    // angle. Its high half sets the chance of an animal and its low half the kind: 0x34 gives
    // chance 0.35 and kind 1.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    CollisionInit(task, kPicShapes, 3, 4);
    ObjectSetCarryKind(e, 10);
    ComObjPhysics* physics = ComObjPhysicsCreate(&e->pos);
    if (physics) physics->floorRestitution = 0.39f;
    // May be null; the exec and the destructor both test for it.
    task->work3 = physics;
    e->command = 0;
    task->exec = CmPicExec;
    task->display = PicDisplay;
    task->destructor = PicDestructor;
}

void CmPicExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Taken as the carried state: the loop finds the player whose carriedTask is this pick and
    // sets the heading to a quarter turn minus his, so 0x1000 becomes 0x3000.
    if (e->flags & 0x8000) {
        for (int n = 0; n < 2; ++n) {
            const PlayerWork* pw = PlayerWorks[n];
            if (pw && pw->carriedTask == task && PlayerEntities[n]) e->rot.y = 0x4000 - PlayerEntities[n]->rot.y;
        }
        if (task->setEntry && task->setEntry->user == 0) {
            // Marked before the roll, so there is one try per set entry whether or not an animal
            // appears. The mark lives in the entry, not in the task; a pick without an entry gets
            // no try.
            task->setEntry->user = 1;
            const float chance = CmPicAnimalChance(e->index);
            // Bytes up to 15 give chance 0 and skip the roll. 0x10 gives 0.15, which a Rand of
            // 4915 or less passes; from 0xA0 on the chance is above 1 and the roll cannot fail.
            if (chance > 0.0f && static_cast<float>(platform::crt::Rand()) / 32768.0f < chance)
                MinimalSpawn((e->index & 15) % 3, e->pos.x, e->pos.y + 3.0f, e->pos.z);
        }
    }
    if (task->work3) ComObjPhysicsStep(task);
}

// --- The door, the sign and the skull ---

void ObjectCmDoor(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->work2 = DataLibGetSymbol("o_cm_cmdoor");
    task->work3 = &Stage07ObjTex;
    CollisionInit(task, &kDoorShape, 1, 4);
    task->exec = PlainExec;
    // Installed without checking the model, since PlainDisplay does that itself.
    task->display = PlainDisplay;
    task->destructor = MinePropDestructor;
}

void ObjectCmSign(Task* task) {
    StaticStart(task, static_cast<const qzModel*>(DataLibGetSymbol("o_cm_sign")), &Stage07ObjTex, false);
}

void ObjectNoColSkull(Task* task) { StaticStart(task, SkullModel, SkullTexList, true); }
