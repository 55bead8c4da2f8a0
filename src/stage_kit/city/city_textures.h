// The object texture lists of the city stages. Each stage's load fills its
// own list; the city family's objects draw with the list of the stage whose
// row they run.
#pragma once

struct qzTexList;

// "objtex_stg13", "objtex_stg14", "objtex_stg17": the city chase's, the
// highway's and the city streets' object textures.
extern qzTexList Stage13ObjTex;
extern qzTexList Stage14ObjTex;
extern qzTexList Stage17ObjTex;
