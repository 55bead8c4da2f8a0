// The weak-point golem's module (row "boss_golemE", stage 67): its descriptor,
// load and release, the start hook that fills the arena, the background, the
// player motion it lends, and its object list (the golem arena's with enemy
// rows in place of the rings).
#pragma once

struct ModuleDescriptor;
struct GolemPlatformSet;
struct ObjectList;
struct Task;

extern ModuleDescriptor GolemEDescriptor;
// The object list (filled on first use from the arena's list).
const ObjectList& GolemEObjectList();

void GolemEProlog();
void GolemELoad();
void GolemEFree();
void GolemEStart(Task* task);
void GolemEBgDisplay(Task* task);
void GolemERegisterMotions();
void GolemEReleasePlayers();
void GolemEReelsCreate();
// The arena's twelve platforms, made of the module's own set.
void GolemEPlatformsCreate();
extern const GolemPlatformSet GolemEPlatformSet;
