// Stage 24's own objects: the entries of its object list's rows (the
// container EECONT is declared with the stage object services, as stage 22
// places it too; LAZER and DITCH are stage 22's).
#pragma once

struct Task;

void ObjectEeBridge(Task* task);     // "BRIDGE": the bridge
void ObjectEeBridgeDyna(Task* task); // "BRIDGE_DYNA": the bridge held by dynamite
void ObjectEeHatchA(Task* task);     // "HATCH_A": the floor blow-out hatch
void ObjectEeHatchB(Task* task);     // "HATCH_B": the wall blow-out hatch
void ObjectEeStep(Task* task);       // "STEP", "STEP_FAR": the moving platform
void ObjectEeStepB(Task* task);      // "STEPB", "STEPB_FAR": the second moving platform
void ObjectEeWind(Task* task);       // "WIND": the updraft
void ObjectEeWind2(Task* task);      // "WIND2": the second updraft
void ObjectDoryokuro(Task* task);    // "DORYOKURO": the engine core
void ObjectEeShutter(Task* task);    // "SHUTTER", "SHUTTER_FAR": the sliding shutter
void ObjectMujinGun(Task* task);     // "MUJINGUN": the unmanned gun
void ObjectKazObj(Task* task);       // "KAZOBJ": the decorations
void ObjectLastStep(Task* task);     // "LASTSTEP": the riding platform
void ObjectCamV(Task* task);         // "CAMV": the security camera that pans up and down
void ObjectCamH(Task* task);         // "CAMH": the security camera that pans sideways
void ObjectCapsuleBomb(Task* task);  // "CAPSULEBOMB", "CAPSULEBOMB_FAR"
void ObjectLampOrange(Task* task);   // "L_ORANGE"
void ObjectLampBlue(Task* task);     // "L_BLUE"
void ObjectMachine(Task* task);      // "MACHINE": the piston machine
void ObjectEeTank(Task* task);       // "TANK"

// The engine core's pad shake for player 1: power, repeats, interval (frames)
// and time; the capsule bombs start it too.
void TaVibStart(int power, int repeats, int interval, int time);
