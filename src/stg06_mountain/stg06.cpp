// Stage 06, the mountain.
#include "src/stg06_mountain/stg06.h"

#include "graphics/texture/qz_texlist.h"

qzTexList Stage06ObjTex;
