// Stage 14's own objects: the entry functions of its object-list rows. The
// press "HAMMER" and the iron bar "IRONBAR" are the city family's
// (city_objects.h), with the highway's rows of differences.
#pragma once

struct Task;

// The updrafts "WIND", "WIND2" and the gust point "SE_TOPPU" (o_rh_wind.cpp).
void RhWindEntry(Task* task);
void RhWind2Entry(Task* task);
void RhSeToppuEntry(Task* task);

// The shaking lanes "SCOL" and "SLANE" (rh_city_rows.cpp).
void RhScolEntry(Task* task);
void RhSlaneEntry(Task* task);

// The lamp "RLIGHT" and the fan "FUN" (rh_city_rows.cpp).
void RhRlightEntry(Task* task);
void RhFunEntry(Task* task);

// The jump ramp "TJUMPDAI" (o_rh_tjumpdai.cpp; its exec is the city ramp's CeRampExec).
void RhTJumpDaiEntry(Task* task);

// The spinning hammer "HAMMER2" (o_rh_hammer2.cpp).
void RhHammer2Entry(Task* task);

// The road block "RBLK" (o_rh_rblock.cpp).
void RhRblkEntry(Task* task);

// The skyline: "POSTER", "DUSKER", "AIRSHIP" and "PIC" (o_rh_skyline.cpp).
void RhPosterEntry(Task* task);
void RhDuskerEntry(Task* task);
void RhAirshipEntry(Task* task);
void RhPicEntry(Task* task);

// The fork sign "FORKED", the panel "PANEL" and the toll gate "TOLLGATE" (o_rh_roadside.cpp).
void RhForkedEntry(Task* task);
void RhPanelEntry(Task* task);
void RhTollgateEntry(Task* task);

// The road objects by variant: "ROBJ", "ROBJ_S", "ROBJ_M", "POLE", "ARROW", "ARROWH3" (o_rh_robj.cpp).
void RhRobjEntry(Task* task);
void RhRobjSEntry(Task* task);
void RhRobjMEntry(Task* task);
void RhPoleEntry(Task* task);
void RhArrowEntry(Task* task);
void RhArrowH3Entry(Task* task);

// The beacon "GLIGHT" (rh_city_rows.cpp).
void RhGlightEntry(Task* task);

// The rail block "RBR" (o_rh_rblock_rail.cpp).
void RhRbrEntry(Task* task);
