// The creature task "VOBI": creation from a record, the frame (behaviour,
// motion, face and icon, shape, movement, collision, shadow), drawing by body
// kind and the end. The data library's motion table is read through the row
// accessors here, which refuse rows the table does not hold.
#include "src/petworld/creature/vobi.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_icon.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_special.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/alw_control_state.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_light.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cstring>

namespace {

constexpr int kMotionRowsMax = 1024;
constexpr int kBodyPartSlots = 8;

// The creature's five collision shapes. For the players it is small: the
// petting walks a player's body (a sphere of radius 4 at 5.4 up for the speed
// characters) up to 4.5 from the creature's centre, and nothing may push it
// back from there. So the touch sphere (shape 1: the player's hits, its
// petting hand, the interrupts) has radius 1.6, which keeps that body 4.45
// away; the body sphere and the push cylinder (shapes 0 and 2) leave the
// players alone and give the creature its reach among the other objects and
// creatures (radius 4, as far as things touch it). Two shapes meet the
// players alone (they ignore every other list, leave the creature no hit
// record, and a player does not push against them):
// - the take-up field (shape 3), an upright cylinder of radius 5: it reaches
//   9 from the creature's centre for that body and gives the side contact
//   through which the player faces the creature and is offered the lift;
// - the petting sphere (shape 4, attribute 0x92, an object the player may
//   walk up to), radius 0.65 at 2.5 before the creature's face: a player at
//   rest before its face, within some 45 degrees of it (straight before it,
//   up to 5.6 from its centre), touches it and is offered petting, which its
//   context actions put before the lift. Beside or behind the creature only
//   the field touches, and the action button takes the creature up.
constexpr std::uint32_t kNotPlayers = 0x40000;    // ignores list 0
constexpr std::uint32_t kPlayersOnly = 0x780000;  // ignores lists 2 to 9
constexpr std::uint32_t kPlayerField = kShapeTakesNoHit | 0x2000 | kPlayersOnly;
constexpr std::uint8_t kPettingSphere = 0x92;
constexpr CollisionShape kShapeTemplate[5] = {
    {0, kShapeSphere, 0x77, 0, kNotPlayers, {0.0f, 2.0f, 0.0f}, 4.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x07, 0, 0, {0.0f, 2.0f, 0.0f}, 1.6f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x77, 0, kNotPlayers, {0.0f, 0.0f, 0.0f}, 2.0f, 3.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeCylinder, 0x70, 0, kPlayerField, {0.0f, 3.0f, 0.0f}, 5.0f, 3.0f, 0.0f, 0, 0, 0, 0},
    {kPettingSphere, kShapeSphere, 0x70, 0, kPlayerField, {0.0f, 2.0f, 2.5f}, 0.65f, 0.0f, 0.0f, 0, 0, 0, 0},
};

VobiRecord* Record(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    return work ? work->record : nullptr;
}

int BodyKind(const VobiWork* work) { return work->record ? work->record->bytes[221] : 0; }

// The main table from the data library.
const MotionTableEntry* MainTable(int* rows) {
    const auto* table = static_cast<const MotionTableEntry*>(DataLibGetSymbol("al_motion_table"));
    *rows = AL_PlayableMotionRows(table, DataLibRoom);
    return *rows > 0 ? table : nullptr;
}

bool RowPlayable(Task* task, int row) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->motion.table || row < 0 || row >= work->motionRows) return false;
    return work->motion.table[row].motion.get() != nullptr;
}

// A record of the creature's own is a whole record, so that every field a
// record has can be read from it; only the creature's part is copied in.
void AllocRecord(VobiWork* work, const VobiRecord* from, int owned, int line) {
    auto* r = static_cast<VobiRecord*>(MemAllocTagged(sizeof(VobiRecord), "Vobi/Vobi", line));
    if (!r) return;
    std::memset(r->bytes, 0, sizeof r->bytes);
    if (from) std::memcpy(r->bytes, from->bytes, kVobiRecordBytes);
    work->record = r;
    work->recordOwned = static_cast<std::uint32_t>(owned);
}

void InitMainMotion(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    int rows = 0;
    const MotionTableEntry* table = MainTable(&rows);
    if (!table) {
        work->motionRows = 0;
        return;
    }
    MotionCtrlInit(&work->motion, table);
    work->motionRows = rows;
}

void PlaceTask(Task* task, int kind) {
    const bool plain = kind == 5 || kind == 8 || kind == 10 || kind == 11 || kind == 12;
    task->destructor = VobiDestructor;
    task->display = VobiDisplayer;
    if (plain) task->displayAfterSorted = VobiIconDisplayer;
    else task->displaySorted = VobiIconDisplayer;
}

void DrawFixedModel(Task* task, const char* name) {
    VobiWork* work = AL_GetVobiWork(task);
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!tree || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, work->head.pos.x, work->head.pos.y, work->head.pos.z);
    if (work->head.rot.z) qzMtxRotZOrTop(nullptr, work->head.rot.z);
    if (work->head.rot.x) qzMtxRotXOrTop(nullptr, work->head.rot.x);
    if (work->head.rot.y) qzMtxRotYOrTop(nullptr, work->head.rot.y);
    if (work->motion.table) AL_DrawMotionObject(&work->motion, tree);
    else qzObjectDraw(tree);
    qzMtxPop();
}

} // namespace

Task* (*AL_VobiRestoreEgg)(VobiRecord* record, int copyRecord, const qzVector* position);

Task* CreateVobi(VobiRecord* record, int copyRecord, const void* appearance, const qzVector* position, int facing) {
    if (record) {
        const int type = record->bytes[vobi::kType];
        if (type == 0) {
            if (record->bytes[vobi::kFirstByte] == 0xFF) {
                QXVLog("CreateVobi Recieved Illegal Data !!!!\n");
                return nullptr;
            }
            record->bytes[vobi::kType] = 2;
            AL_InitGenes(AL_RecordGenes(record));
        } else if (type == 1) {
            return AL_VobiRestoreEgg ? AL_VobiRestoreEgg(record, copyRecord, position) : nullptr;
        }
    }
    const int kind = AL_GetStageKind();
    const bool plain = kind == 5 || kind == 8 || kind == 10 || kind == 11 || kind == 12;
    Task* task = TaskCreate(plain ? 4 : 2, VobiExecutor, "VOBI");
    if (!task) return nullptr;
    auto* work = static_cast<VobiWork*>(MemAllocTagged(sizeof(VobiWork), "Vobi/Vobi", 363));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    std::memset(static_cast<void*>(work), 0, sizeof(VobiWork));
    task->entity = &work->head;
    if (position) work->head.pos = *position;
    work->head.rot.y = facing;
    // The table keeps the record only when the creature lives in the caller's.
    ALW_RegisterEntity(kAlwCreature, task, 0, record && !copyRecord ? record : nullptr);
    PlaceTask(task, kind);
    CollisionInit(task, kShapeTemplate, 5, 9);
    if (MoveWork* move = MoveWorkCreate(task)) {
        move->gravity = -0.055f;
        move->probeHeight = 3.0f;
        move->radius = 1.5f;
        move->footOffset = -3.0f;
        move->wallRestitution = 0.7f;
        move->groundRestitution = 0.6f; // the horizontal damping on landing
        move->ownerValue1 = 3.0f;
        move->flags = kMoveRestAllowed;
    }

    if (!record) {
        AllocRecord(work, nullptr, 1, 444);
        if (work->record) AL_InitGenes(AL_RecordGenes(work->record));
    } else if (copyRecord) {
        AllocRecord(work, record, copyRecord, 435);
    } else {
        work->record = record;
        work->recordOwned = 0;
    }
    if (!work->record) {
        TaskDelete(task);
        return nullptr;
    }
    VobiRecord* r = work->record;
    std::uint8_t* genes = AL_RecordGenes(r);
    if (genes[vobi_genes::kApplied] == 0) {
        r->bytes[vobi::kGarden] = static_cast<std::uint8_t>(kind);
        std::memset(r->bytes + vobi::kPartSlots, 0xFF, kBodyPartSlots);
        AL_ApplyGenes(genes, r);
    }
    if (kind <= 3) r->bytes[vobi::kGarden] = static_cast<std::uint8_t>(kind);
    if (appearance) AL_DescToRecord(static_cast<const std::uint8_t*>(appearance), r);

    AL_MemoryInit(task);
    AL_BehaviorInit(task);
    InitMainMotion(task);
    AL_CreateRootObject(task);
    AL_IconInit(task);
    AL_FaceInit(task);
    AL_ApplyBodyParts(task);
    if (task->work2) ObjectSetCarryKind(&work->head, 10);
    work->flags = kVobiFlagsAtCreation;
    // A special model plays its own four rows from its second row.
    if (BodyKind(work) == 3) {
        if (AL_SetupSpecialMotion(work->specialRows, r->bytes[222])) {
            MotionCtrlInit(&work->specialMotion, work->specialRows);
            MotionCtrlSetNow(&work->specialMotion, 1);
        } else {
            QXVLog("creature special model %d not in the data: drawn as a creature\n", r->bytes[222]);
        }
    }
    return task;
}

void AL_VobiMove(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    auto* move = static_cast<MoveWork*>(task->work2);
    if (!work || !move || (move->flags & 0x10)) return;
    move->flags &= 0xA0FF;
    if (work->moveMode == kVobiMoveFree) {
        MoveCollideStep(task);
    } else if (work->moveMode == kVobiMoveCourse) {
        if (work->flags & kVobiFlagCourseCollide) MoveCollideStep(task);
        AL_VobiCourseMove(task);
    }
    switch (AL_GetStageKind()) {
    case 1: move->waterHeight = -2.0f; break;
    case 2: move->waterHeight = -1.5f; break;
    case 3: move->waterHeight = -1.0f; break;
    default: break;
    }
}

void VobiExecutor(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    if (work->frame <= 2) AL_UpdateIcon(task);
    if (!AlwControl.worldActive) return;
    AL_BehaviorControl(task);
    if ((work->flags & kVobiFlagMotion) && work->motion.table) MotionCtrlUpdate(&work->motion);
    AL_IconPhysics(task);
    AL_FaceUpdate(task);
    AL_ShapeUpdate(task);
    if ((work->flags & kVobiFlagMove) && task->work2) MoveIntegrate(task);
    AL_VobiMove(task);
    ++work->frame;
    if (work->flags & kVobiFlagCollide) CollisionListAdd(task);
    else CollisionFrameReset(task);
    if (BodyKind(work) == 3 && work->specialMotion.table) MotionCtrlUpdate(&work->specialMotion);
    if (work->flags & kVobiFlagShadow) {
        // Between the body point and the head-top point, at the body's height;
        // a creature without a body tree casts it at its position.
        qzVector point = work->head.pos;
        if (work->shape.root) {
            point.x = (work->shape.body.x + work->shape.headTop.x) * 0.5f;
            point.y = work->shape.body.y;
            point.z = (work->shape.body.z + work->shape.headTop.z) * 0.5f;
        }
        AL_AddShadow(&point, 0.3f);
    }
}

void VobiDisplayer(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    AL_ApplyObjectLight();
    switch (BodyKind(work)) {
    case 1: DrawFixedModel(task, "object_al_eggvobi_eggvobi"); break;
    case 2: DrawFixedModel(task, "object_al_tutrunner_tutrunner"); break;
    // Kind 3 by its special model; one the data lacks (logged at creation)
    // is drawn as a creature.
    case 3:
        if (work->specialMotion.table) {
            AL_DrawSpecialModel(task);
            break;
        }
        AL_DrawVobi(task);
        break;
    default: AL_DrawVobi(task); break;
    }
    AL_ApplyDefaultLight();
}

void VobiIconDisplayer(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    const int body = BodyKind(work);
    if (body == 0 || body == 4) AL_DrawVobiIcon(task);
}

void VobiDestructor(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    AL_FreeRootObject(task);
    ALW_UnregisterEntity(task);
    AL_BalloonOwnerGone(task);
    if (work->recordOwned && work->record) {
        MemFreeTagged(work->record, "Vobi/Vobi", 203);
        work->record = nullptr;
        work->recordOwned = 0;
    }
}

void AL_VobiDeleteWithRecord(Task* task) {
    if (VobiRecord* r = Record(task)) std::memset(r->bytes, 0, kVobiRecordBytes);
    TaskSetDeleted(task);
}

void AL_DrawMotionObject(const MotionCtrl* player, const qzObject* tree) { MotionCtrlDraw(player, tree); }

int AL_PlayableMotionRows(const MotionTableEntry* table, std::size_t (*roomOf)(const void* address)) {
    if (!table) return 0;
    const std::size_t room = roomOf(table) / sizeof(MotionTableEntry);
    int n = 0;
    while (n < kMotionRowsMax && static_cast<std::size_t>(n) < room) {
        const qzMotion* motion = table[n].motion.get();
        if (!motion || roomOf(motion) < sizeof(qzMotion)) break;
        ++n;
    }
    for (bool cut = true; cut && n > 0;) {
        cut = false;
        for (int i = 0; i < n; ++i)
            if (table[i].next >= n || table[i].next < -1) {
                QXVLog("motion table row %d hands on to row %d: the table ends there\n", i, table[i].next);
                n = i;
                cut = true;
                break;
            }
    }
    return n;
}

int AL_MotionRows(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    return work ? work->motionRows : 0;
}

int AL_SetMotionNow(Task* task, int row) {
    if (!RowPlayable(task, row)) return 0;
    MotionCtrlSetNow(&AL_GetVobiWork(task)->motion, row);
    return 1;
}

int AL_SetMotion(Task* task, int row) {
    if (!RowPlayable(task, row)) return 0;
    MotionCtrlSet(&AL_GetVobiWork(task)->motion, row);
    return 1;
}

int AL_SetMotionSync(Task* task, int row) {
    if (!RowPlayable(task, row)) return 0;
    MotionCtrlSetSync(&AL_GetVobiWork(task)->motion, row);
    return 1;
}

int AL_SetMotionBlend(Task* task, int row, int frames) {
    if (!RowPlayable(task, row) || frames <= 0) return 0;
    MotionCtrlSetBlend(&AL_GetVobiWork(task)->motion, row, static_cast<std::uint16_t>(frames));
    return 1;
}
