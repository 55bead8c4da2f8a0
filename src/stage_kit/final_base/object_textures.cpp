// The object texture lists' slots.
#include "src/stage_kit/final_base/object_textures.h"

qzTexList* Stage22ObjectTextures = nullptr;
