// Provisional bodies of the stage services of the later stages, standing in
// until those stages are built.
#include "src/stg34_FinalBaseVexon/cc_draw.h"

// --- The final base's drawing routines not built yet ---

// Draws nothing until the cell animation is built.
void DrawObjectUvCells(unsigned, const qzObject*, int) {}
