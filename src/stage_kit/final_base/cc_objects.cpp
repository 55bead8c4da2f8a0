// The final base's shared object state.
#include "src/stage_kit/final_base/cc_objects.h"

#include "graphics/texture/qz_texlist.h"

qzTexList* CcObjectTextures = nullptr;
qzTexList CcCommonTexList;
qzTexList CcPoisonTexList;
