// The city chase's own objects, placed by stage 13 and its two-player twin,
// stage 52: the entry functions of their object-list rows (the press and the
// iron bar, which other stages place too, are in city_objects.h).
#pragma once

struct Task;

void CeBoardColEntry(Task* task);
void CeCarManEntry(Task* task);  // CARMAN and CARMAN_NEAR
void CeCarKazEntry(Task* task);  // CARKAZ and CARKAZ_S
void CeTJumpDaiEntry(Task* task);
void CeTruckEntry(Task* task);
void CeTreeStEntry(Task* task);
void CeLampEntry(Task* task);
void CeCarManCEntry(Task* task);
void CeSignsEntry(Task* task);   // SIGNS and SIGNS_F
void CeSblgEntry(Task* task);
void CeRoadObjEntry(Task* task);
void CePalmEntry(Task* task);
void CeBoardEntry(Task* task);
void CeSliderEntry(Task* task);
void CeGreenBEntry(Task* task);
void CeAdxChgEntry(Task* task);
void CeBarEntry(Task* task);
void CeFenceSEntry(Task* task);
void CeFenceLEntry(Task* task);
void CeSignboardEntry(Task* task);
void CePosterEntry(Task* task);
void CeTreeStNbEntry(Task* task);
void CePoster3Entry(Task* task);
void CeGuidanceEntry(Task* task);
void CeSArrowEntry(Task* task);
void CeTrBackEntry(Task* task);
void CeSePatCarEntry(Task* task);
void CeSeKazeEntry(Task* task);
void CePosterMEntry(Task* task);
void CePicEntry(Task* task);
