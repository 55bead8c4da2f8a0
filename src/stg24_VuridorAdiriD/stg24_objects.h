// Stage 24's own objects: the entries of its object list's rows (the
// container EECONT is declared with the stage object services, as stage 22
// places it too; the rows of the platforms, bridges, shutter, gun, riding
// platform, cameras and capsule bombs, of LAZER and of DITCH are the final
// base family's).
#pragma once

struct Task;

void ObjectEeHatchA(Task* task);     // "HATCH_A": the floor blow-out hatch
void ObjectEeHatchB(Task* task);     // "HATCH_B": the wall blow-out hatch
void ObjectEeWind(Task* task);       // "WIND": the updraft
void ObjectEeWind2(Task* task);      // "WIND2": the second updraft
void ObjectDoryokuro(Task* task);    // "DORYOKURO": the engine core
void ObjectKazObj(Task* task);       // "KAZOBJ": the decorations
void ObjectLampOrange(Task* task);   // "L_ORANGE"
void ObjectLampBlue(Task* task);     // "L_BLUE"
void ObjectMachine(Task* task);      // "MACHINE": the piston machine
void ObjectEeTank(Task* task);       // "TANK"
