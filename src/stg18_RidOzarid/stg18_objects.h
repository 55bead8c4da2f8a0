// Stage 18's own objects: the entry functions of its object-list rows (the
// lagoon's, which its two-player twin places too, are in lagoon_objects.h).
// The debris task the module starts is the mine family's (ef_dl_mizugomi.h).
#pragma once
#include "src/stage_kit/lagoon/lagoon_objects.h"

struct Task;

void Kame(Task* task); // KAME
