// The texture lists of stages 05, 06 and 07 that the mine family's objects
// draw with: each stage's object list and the objects' own lists whose
// pictures each stage's load binds by name (drums, flames, the shed, the
// wheels and rotors), and stage 07's groups, which its two-player twin 49
// loads too. Each stage's texture table and groups name them.
#pragma once

struct qzTexList;

// Stage 05: its object list ("objtex_stg05"), the drum, the shed and the fire
// statue's flames ("flame01" to "flame10").
extern qzTexList Stage05ObjTex;
extern qzTexList Stage05DrumTex;
extern qzTexList Stage05ShedTex;
extern qzTexList Stage05FlameTex;

// Stage 06: its object list ("objtex_stg06"), the drum, the fire statue's
// flames ("flame01" to "flame10"), the machinery "MOTOOL", the rail wheels
// "RAILOBJBR" and "RAILOBJBL", the rotor housing "MOVENT".
extern qzTexList Stage06ObjTex;
extern qzTexList Stage06DrumTex;
extern qzTexList Stage06FlameTex;
extern qzTexList Stage06MotoolTex;
extern qzTexList Stage06RailWheelTex;
extern qzTexList Stage06MoventTex;

// Stage 07 (stage 49 binds them too): its object list ("objtex_stg07"), the
// drum, the fire statue's flames ("flame01" to "flame10"), the rotor housing
// "MIMOCL"; and the group the load binds (null-terminated).
extern qzTexList Stage07ObjTex;
extern qzTexList Stage07DrumTex;
extern qzTexList Stage07FlameTex;
extern qzTexList Stage07MimoclTex;
extern qzTexList* const Stage07ObjectTexLists[];
// Stage 07's objects' own lists that the data library holds by name (the
// placed land models and "MITOOL"; stage 49 gathers them too), gathered
// before the load so that it binds their pictures; null-terminated.
extern qzTexList* Stage07LibraryTexLists[];
void Stage07LibraryTexListsGather();
