// The mine's placed land models: a piece of moving land at its placement that
// players stand on and that is drawn with its model ("MIFRAME", "MILIFT",
// "MIBAR", "MIWOOD", "MIWOODY"; the water manager makes the level's lift).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/stage_kit/mine/suimen.h"

struct EntityData;
struct Task;
struct qzModel;
struct qzTexList;

// The engine's record (second work area).
struct MomoclWork {
    WaterChildHead head; // set by the water manager: the lift leaves
    std::uint8_t landAdded;
    qzObject land;       // the land template placed at the entity
    qzVector centre;     // the land object's world centre
    qzTexList* texList;
    const qzModel* model;
    std::uint8_t sorted; // 1: drawn with control bits 0x2400
    std::uint8_t everyScreen; // 1: drawn whatever the per-screen hiding (stage 06)
};

// One row's data: the land template and the drawn model, by name in the
// stage data, with its texture list and display kind.
struct MomoclRow {
    const char* landName;
    const char* modelName;
    const char* texName; // its own list in the data library
    qzTexList* texList;  // the stage's object list, drawn with when the library has none
    std::uint8_t kind; // 1: with control bits 0x2400, 0: plain
    std::uint8_t stage; // 6: drawn on every screen; 7: hidden with the stage background
};
// The rows of stages 06 ("RAILOBJA", "MOASIBA") and 07 ("MIFRAME", "MILIFT",
// "MIBAR", "MIWOOD", "MIWOODY"), in that order.
inline constexpr int kMomoclRows = 7;
extern const MomoclRow MomoclRows[kMomoclRows];
// The list a row's piece draws with: its own list of the data library, else
// the row's stage list.
qzTexList* MomoclTexListOf(const MomoclRow& row);

// Creates the piece (distance clip unless entity byte 1 is set).
void MomoclCreate(Task* task, qzTexList* texList, const qzModel* model, const qzObject* land, int kind);
void MomoclExec(Task* task);
void MomoclDisplay(Task* task);
void MomoclDestructor(Task* task);

void ObjectMiFrame(Task* task); // "MIFRAME"
void ObjectMiLift(Task* task);  // "MILIFT"
void ObjectMiBar(Task* task);   // "MIBAR"
void ObjectMiWood(Task* task);  // "MIWOOD", "miwood"
void ObjectMiWoodY(Task* task); // "MIWOODY", "miwoody"
void ObjectPmRailObjA(Task* task); // stage 06 "RAILOBJA"
void ObjectPmMoasiba(Task* task);  // stage 06 "MOASIBA", "MOASIBAF"

// A point of an object's frame in the world: T(position) Rz Ry Rx (each turn
// only when non-zero) applied to `local`.
qzVector MinePlace(const EntityData* entity, const qzVector& local);
// Copies a land template into `node` for the entity: evaluation bits 0-1
// cleared, the entity's rotation, the template's offset placed by MinePlace.
void MineNodeFromTemplate(qzObject* node, const qzObject& templ, const EntityData* entity);
// The world centre of the node's model placed by MinePlace; the node's
// position when it has no model.
qzVector MineModelCentre(const qzObject& node, const EntityData* entity);
// The radius of the node's model (a mesh-set model); 0 without one.
float MineModelRadius(const qzObject& node);
