// Stage 05's pumpkin walls "PUMWALL" (and its shorter-range row "PUMWALL_S")
// and "PUMSASI": large land pieces placed like objects and drawn lit by the
// nearest lights. "PUMSASI" makes a second piece as its child.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct qzModel;
struct qzTexList;

// The walls' pictures and the "PUMSASI" pieces' pictures, bound by name from
// the stage's lists at load.
extern qzTexList Stage05PumwallTex;
extern qzTexList Stage05PumsasiTex;

struct PumwallPiece {
    const char* land;       // land template (flags, object, offset)
    const char* model;      // drawn model; null: not drawn
    bool translucent;
    std::uint32_t extraLand;
    qzTexList* texList;
};
extern const PumwallPiece PumwallPieceWall;
extern const PumwallPiece PumwallPieceSasi;
extern const PumwallPiece PumwallPieceSasiChild;

struct PumwallWork {
    qzObject land;
    std::uint8_t landAdded;
    qzVector centre;
    qzTexList* texList;
    const qzModel* model;
};

// The engine; the child's mark (sub-mode byte 1) skips the distance clip.
void PumwallCreate(Task* task, const PumwallPiece* piece);
void PumwallExec(Task* task);
void PumwallDestructor(Task* task);
void ObjectPumwall(Task* task);  // "PUMWALL", "PUMWALL_S"
void ObjectPumsasi(Task* task);  // "PUMSASI"
