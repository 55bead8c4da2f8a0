// Breakable containers: the wooden and iron boxes and the cage (object-list
// entry functions and their slots), and the key link table of cages.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzModel;
struct qzTexList;

// One key link: a cage's link word, which a key object fills with a pointer
// to its position.
struct ObjLinkSlot {
    std::int32_t key;          // -1 free
    const qzVector** link;     // null free
};
inline constexpr int kObjLinkSlots = 16;
extern ObjLinkSlot ObjLinkTable[kObjLinkSlots];
// Null when all 16 are taken; clears the link word.
ObjLinkSlot* ObjLinkRegister(std::int32_t key, const qzVector** linkWord);
// Null when not found; clears the link word and frees the slot.
ObjLinkSlot* ObjLinkUnregister(const qzVector** linkWord);

// The cage's link block (work slot 2): one pointer-sized word.
struct OriLink {
    const qzVector* key;
};

// Models of the wood box, the iron box and the cage, and of their three piece
// kinds; null models are not drawn.
struct ContainerModelSet {
    const qzModel* box[3];
    qzTexList* boxTexLists[3];
    void* pieces[3][3];
    qzTexList* pieceTexLists[3][3];
    void* seeThrough; // the wood box as a chunk model, drawn half opaque
};
extern ContainerModelSet ContainerModels;

void ObjectContWood(Task* task);
void ObjectContIron(Task* task);
void ObjectOri(Task* task);
void ContWoodExec(Task* task);
void ContIronExec(Task* task);
void OriExec(Task* task);
void ContWoodDisplay(Task* task);
// The depth-sorted pass of wood boxes in the first three boss stages: the one
// near box nearest the camera's target drawn see-through, far boxes plainly.
void ContWoodBossDisplay(Task* task);
void ContIronDisplay(Task* task);
void OriDisplay(Task* task);
// Unregisters the link, frees the link block and clears its slot, and leaves
// the column table.
void OriRelease(Task* task);

// What every breakable box shares (the pet container too): the ground height
// kept as a float in the work-4 slot (ContainerNoGround until probed; the
// column release clears the slot), its probe every 32nd frame, the drop onto
// a box broken below (with its collision child) and the break's dust puffs.
struct CollisionShape;
struct EntityData;
inline constexpr float kContainerNoGround = -1000000.0f;
float ContainerGround(const Task* task);
void ContainerSetGround(Task* task, float height);
void ContainerProbeGround(Task* task);
void ContainerDrop(Task* task, CollisionShape* shape);
void ContainerDustPuffs(const EntityData* entity);
