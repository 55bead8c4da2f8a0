// The load and release steps of stage 29's arena that stage 29 and the versus
// stage 56 on the same arena both take: the land and texture lists with the
// space background's sub-lists, stage 29's object list on the stage's own set
// files, the cameras and lights, the background task, the kill zones and
// hooks, the fog file and the music. Each stage keeps the steps it takes its
// own way and its own order; one of the two is loaded at a time.
#pragma once

// --- Load steps ---
void Arena29LandAndTextures();
// The stage's set files, placed with stage 29's object list.
void Arena29Placement();
// The cameras, the particles, the stage's up vector and the arena's two light
// slots.
void Arena29CamerasParticlesAndLights();
// "BgExec", drawing the space background.
void Arena29Background();
void Arena29KillZonesAndHooks();
// The arena's fog file read; whether fog shows is the stage's to say.
void Arena29FogStart();
void Arena29Music();

// --- Release steps ---
void Arena29HooksFree();
// The particle task, the background's sub-lists, then both texture tables.
void Arena29ParticlesAndTexturesFree();
void Arena29BackgroundFree();
// The set-object task, the placement data, the land manager.
void Arena29PlacementFree();
