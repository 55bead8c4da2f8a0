// The object texture lists of the city stages.
#include "src/stage_kit/city/city_textures.h"

#include "graphics/texture/qz_texlist.h"

qzTexList Stage13ObjTex;
qzTexList Stage14ObjTex;
qzTexList Stage17ObjTex;
