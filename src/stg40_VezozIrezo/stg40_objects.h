// Stage 40's own objects and its copies of the space-run objects of stage
// 30 (each copy marks the object as stage 40's and runs the shared set-up).
// Its fire ball, which stage 44 shares, is in stage_kit/space/o_fc_fireball.h.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

// Copies of stage 30's objects with stage 40's data and differences.
void ObjectFcGlindRb(Task* task);
void ObjectFcStage(Task* task);
void ObjectFcMeteoMove(Task* task);
void ObjectFcMeteoSet(Task* task);
void ObjectFcSignEnd(Task* task);
void ObjectFcArrow(Task* task);
void ObjectFcRingKaz(Task* task);
void ObjectFcSeTunnel(Task* task);
void ObjectFcPic(Task* task);      // the carryable piece (first "PIC")
void ObjectFcSignShip(Task* task); // the second "PIC"
void ObjectMeteoFall_stg40(Task* task);

// The gravity cylinders "FCG_CYL0", "FCG_CYL1", the solid part
// "FCG_CYL_PARTS" and the spark generator "FCG_CYL_SPARK".
void ObjectFcgCyl0(Task* task);
void ObjectFcgCyl1(Task* task);
void ObjectFcgCylParts(Task* task);
void ObjectFcgCylSpark(Task* task);
void GCylZoneInit(Task* task);
void GCylZoneExec(Task* task);
// The executor "ManGCylExecutor" of player p (level 0; its claim word as the
// gravity cylinder's, o_gcyl.h): ages the claims of
// the zones holding the player and resets his gravity when none held him.
extern Task* GCylExecutors[2];
extern std::int32_t GCylCarried[2];
void ManGCylExecutorStart(int p);
void ManGCylExecutorExec(Task* task);
void ManGCylExecutorDestroy(Task* task);
void GCylGravityReset(int p);
// Whether a zone's local point lies in its band (radius R, band radius W)
// and in its height (half length H; a held player may rise 13.5 more).
bool GCylInBand(float d, float radius, float band);
bool GCylInHeight(float y, float half, int held);
