// The city family's placed objects: the entry functions of the object-list
// rows that several stages place. The city streets and their two-player twin
// place the streets' objects; the press "HAMMER" runs with a row of
// differences on the city chase, the highway and the streets; the iron bar
// "IRONBAR" on the city chase, the highway and the tomb cave. The streets'
// shaking lanes share the highway's engine with a row of their own.
#pragma once

struct Task;

// The press "HAMMER" (o_ce_hammer.cpp).
void CeHammerEntry(Task* task);

// The iron bar "IRONBAR" (o_ce_ironbar.cpp).
void CeIronBarEntry(Task* task);

// The shaking lanes "SCOL", "SLANE" and "SLANE2" (o_ms_shakelane.cpp).
void ShakeControllerEntry(Task* task);
void ShakeLaneEntry(Task* task);
void ShakeLane2Entry(Task* task);

// The props driven by a model table "ROBJ", "POLEOBJ" and the pole's top part.
void RobjEntry(Task* task);
void PoleObjEntry(Task* task);

// The lamps "RLIGHT", "GLIGHT", "GLIGHT2" and the fan "FUN" (o_ms_light.cpp).
void RLightEntry(Task* task);
void GLightEntry(Task* task);
void GLight2Entry(Task* task);
void FunEntry(Task* task);

// The parked car "CARKAZ".
void CarKazEntry(Task* task);

// The toppling wall slab "HAMMER3".
void Hammer3Entry(Task* task);

// The signs "SB_S", "SB_L", the panel "PANEL", the tree "TREEST", the sand
// barrel "BUFFER" and the sound zones "SE_KAZE", "SE_TOPPU" (o_ms_sobj.cpp).
void SbSEntry(Task* task);
void SbLEntry(Task* task);
void PanelEntry(Task* task);
void TreeStEntry(Task* task);
void BufferEntry(Task* task);
void SeKazeEntry(Task* task);
void SeToppuEntry(Task* task);
