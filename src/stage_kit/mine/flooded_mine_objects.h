// The flooded mine's objects, which stage 07 and its two-player twin 49
// place: the truck, the raft, the kiln and the board, the mine's props and
// small pieces (the placed land models are in o_cm_momocl.h), and stage 07's
// rows of the families other stages share.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct Task;

// --- The mine truck "MITRUCK" ---

struct MineTruckWork {
    qzObject land;
    qzVector centre; // the model's world centre
};
void ObjectMiTruck(Task* task);
void MiTruckExec(Task* task);
void MiTruckDisplay(Task* task);
void MiTruckDestructor(Task* task);

// --- The floating raft "UKIASIBA" ---

struct RaftWork {
    qzObject node;
    float offsetX;   // virtual horizontal displacement
    float height;    // above the water
    float offsetZ;
    qzVector velocity;
    float top;       // bounds of the entity's height
    float bottom;
};
void ObjectUkiasiba(Task* task);
void UkiasibaExec(Task* task);
void UkiasibaDisplay(Task* task);
void UkiasibaDestructor(Task* task);
// A point carried into the raft's frame (rotation, then position undone).
qzVector RaftToLocal(const qzVector& point, const qzAngle3& rotation, const qzVector& position);
void RaftSplash(EntityData* entity, float height);
// One step of the raft's float (no players): the new height above the water
// and velocities from the water height w; the tilt is left to the caller.
// Pushes a player at local point L with factor f into the velocities.
void RaftPush(RaftWork* raft, const qzVector& local, float factor);

// --- The kiln "MIKILN" and the information board "MIINFO" ---

struct KilnWork {
    qzObject land;
};
struct InfoBoardWork {
    qzObject land;
    qzVector centre;
};
void ObjectMiKiln(Task* task);
void MiKilnExec(Task* task);
void MiKilnDisplay(Task* task);
void ObjectMiInfo(Task* task);
void MiInfoExec(Task* task);
void MiInfoDisplay(Task* task);
// The board's picture (0, 1 or 2) for its first placement parameter.
int MiInfoPicture(float parameter);
// Whether a hit by this character in this action opens a kiln.
bool KilnOpenedBy(int character, int action);

// --- Props and small pieces ---

void ObjectMiTruckP(Task* task);   // "MITRUCKP": the truck that does not break
void ObjectMiKusa(Task* task);     // "MIKUSA"
void ObjectMiLatti(Task* task);    // "MILATTI": the lattice
void ObjectMiRail(Task* task);     // "MIRAIL"
void ObjectMiRing(Task* task);     // "MIRING"
void ObjectMiFence(Task* task);    // "MIFENCE"
void MinePropExec(Task* task);
void MinePropDisplay(Task* task);
void MinePropDestructor(Task* task);
// The scale a prop's sway gives on stage frame `frame` (kind 0: none).
qzVector MinePropSway(int kind, int phase, std::uint32_t frame);

void ObjectMiZukusa(Task* task);   // "MIZUKUSA": the water weed
void MiZukusaExec(Task* task);
void ObjectMiLump(Task* task);     // "MILUMP": the lamp
void MiLumpExec(Task* task);
void ObjectCmPic(Task* task);      // "PIC": the pick
void CmPicExec(Task* task);
void ObjectCmDoor(Task* task);     // "CMDOOR"
void ObjectCmSign(Task* task);     // "SIGN"
void ObjectNoColSkull(Task* task); // "NOCOLSKULL"
// The pick's chance of a small animal when first picked up (0 when none).
float CmPicAnimalChance(std::uint8_t byte3);

// --- The stage's rows of families other stages share ---

void ObjectCmFirziz(Task* task); // "FIRZIZ", "firziz": the fire statue
void ObjectCmDrmcn(Task* task);  // "DRMCN", "drmcun": the breakable drum
void ObjectCmMimocl(Task* task); // "MIMOCL": the rotor
void ObjectCmMitool(Task* task); // "MITOOL": the wheel machinery
