// What the weapons yard's stages (12, 15, 51) load alike: the yard's object
// texture list and its sound table.
#pragma once

struct SeBankTable;
struct qzTexList;

// The yard's object textures (stage 12's "objtex_stg12", stage 15's
// "objtex_stg15p"), loaded by the stage's load.
extern qzTexList Stage12ObjTex;

// The weapons-yard sound table, shared with the stages that place the yard.
inline constexpr int kStage12SoundRows = 16;
extern const SeBankTable Stage12SoundTable;
