// The object texture lists of the hall and the prisons.
#include "src/stage_kit/prison/prison_textures.h"

#include "graphics/texture/qz_texlist.h"

qzTexList Stage08ObjTex;
qzTexList Stage09ObjTex;
qzTexList Stage11ObjTex;
