// The space stages' object texture lists, null while their stage is not loaded.
#include "src/stage_kit/space/object_textures.h"

qzTexList* Stage30ObjectTextures = nullptr;
qzTexList* Stage40ObjectTextures = nullptr;
qzTexList* Stage43ObjectTextures = nullptr;
