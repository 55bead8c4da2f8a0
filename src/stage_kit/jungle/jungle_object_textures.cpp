// Stage 03's object texture list, kept below the stage so the flock can draw
// its dragonflies with it.
#include "src/stage_kit/jungle/jungle_object_textures.h"

#include "graphics/texture/qz_texlist.h"

namespace {

qzTexList g_objtex;

} // namespace

qzTexList* Stage03ObjectTextures() { return &g_objtex; }
