// Stage 28's stacking boxes as the tomb stages place them: the wooden
// container "CONTWOOD" (broken by any attack), the iron container "CONTIRON"
// (broken only with the iron-breaking upgrade) and the solid box "SOLIDBOX"
// (never broken). They are the common objects' boxes: they stack through the
// column table, fall 20 when a box below breaks, and a broken container may
// release a small animal once per placement.
#include "src/core/task.h"
#include "src/object/o_container.h"
#include "src/object/o_solidbox.h"
#include "src/stage_kit/sand/o_pc_cont.h"

void ContWoodInit(Task* task) { ObjectContWood(task); }
void ContIronInit(Task* task) { ObjectContIron(task); }
void SolidBoxInit(Task* task) { ObjectSolidBox(task); }
