// The object texture lists of the city stages. Each stage's load fills its
// own list; the city family's objects draw with the list of the stage whose
// row they run, and the city streets' own models with the lists the streets'
// load binds for them.
#pragma once

struct qzTexList;

// "objtex_stg13", "objtex_stg14", "objtex_stg17": the city chase's, the
// highway's and the city streets' object textures.
extern qzTexList Stage13ObjTex;
extern qzTexList Stage14ObjTex;
extern qzTexList Stage17ObjTex;

// The model-binding tables of the stages that play the streets' objects
// (null-ended groups of null-ended lists): the streets' own and the
// two-player streets', each registered by its module; a table's groups are
// empty while its stage is not loaded. At most kStreetsBindingTables.
inline constexpr int kStreetsBindingTables = 2;
void Stage17BoundGroupsRegister(qzTexList* const* const* groups);
// The data library's list `listName` when the current stage's load bound it
// (it stands in a group of a table above), else `fallback`. The boss arena
// runs the streets' objects without binding their lists, so there every one
// of them keeps the fallback.
qzTexList* Stage17BoundTexList(const char* listName, qzTexList* fallback);
// A streets' model drawn with its own texture list: the bound list of that
// name, else the streets' object list (Stage17ObjTex).
qzTexList* Stage17ModelTexList(const char* listName);
