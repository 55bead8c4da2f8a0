// Stage 05, the pumpkin hill.
#include "src/stg05_pumpkin/stg05.h"

#include "graphics/texture/qz_texlist.h"

qzTexList Stage05ObjTex;
