// The object texture lists of the hall and the prisons ("objtex_stg08",
// "objtex_stg09", "objtex_stg11"): each stage binds its own at load, and the
// objects the three stages share (the gas tanks, the prisons' cameras, small
// objects and moving land) draw with the list of the stage they stand in.
#pragma once

struct qzTexList;

extern qzTexList Stage08ObjTex;
extern qzTexList Stage09ObjTex;
extern qzTexList Stage11ObjTex;
