// Stage 12's enemy figures "FIG_AI", "FIG_ENE" and "FIG_AI2": standing
// targets that register as enemies and shatter into one flying piece per
// node of their model when damaged. One implementation; the kind (entity
// byte 3) selects a row of the kind table.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// A row of the figure kind table, with typed fields.
struct WbFigureKind {
    bool nearLights;     // drawn with the nearest-lights control bits
    float farDistance;   // 0 or less: always the near tree
    const char* nearTree;
    const char* farTree;
    qzVector shapeCentre;
    std::uint32_t shapeFlags;
    const char* land;    // the land part's record, or null
};
inline constexpr int kWbFigureKinds = 3;
extern const WbFigureKind kWbFigureKindTable[kWbFigureKinds];

// Whether the far tree is drawn at `distance` from the camera.
bool WbFigureUsesFar(const WbFigureKind& kind, float distance);
// A piece's flight direction from its model's centre turned by the node's
// rotation: normalised, (0, 0.001, 0) when no longer than 0.001.
qzVector WbFigurePieceDirection(const qzVector& turnedCentre);
inline constexpr int kWbFigurePieceLimit = 10;

void FigureExec(Task* task);
void FigureDisplay(Task* task);
void FigureDestroy(Task* task);
