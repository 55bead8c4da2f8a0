// The dark colony's objects as the lists of stages 27 and 55 place them:
// their entry functions.
#pragma once

struct Task;

void ObjectLcBridge(Task* task);      // "BRIDGE": the bridge
void ObjectLcFogCol(Task* task);      // "FOGCOL": the fog zone
void ObjectLcStep(Task* task);        // "STEP": the floating platform
void ObjectLcBridgeDyna(Task* task);  // "BRIDGE_DYNA": the bridge held by dynamite
void ObjectLcShutter(Task* task);     // "SHUTTER": the sliding shutter
void ObjectLcLastStep(Task* task);    // "LASTSTEP": the riding platform
void ObjectLcCont(Task* task);        // "CONT": the rolling container
void ObjectLcCamV(Task* task);        // "CAMV": the security camera that pans up and down
void ObjectLcCamH(Task* task);        // "CAMH": the security camera that pans sideways
void ObjectLcCapsuleBomb(Task* task); // "CAPSULEBOMB"
void ObjectLcKazObj(Task* task);      // "KAZOBJ": the table-driven decorations
void ObjectLcSpark(Task* task);       // "SPARK"
void ObjectLcRedLampA(Task* task);    // "REDLA": the red lamp
void ObjectLcRedLampB(Task* task);    // "REDLB": the second red lamp
