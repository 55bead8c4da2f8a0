// The dark colony's stage light: blasts and flashes raise it, stage 27's hook
// lets it decay and turns it into the blend between the stage's two fogs.
#pragma once

// level: 0 to 2.0, raised by blasts and flashes and decaying every frame;
// smooth: eases toward the level and drives the fog blend; flash: the
// flashes gathered since the last frame, added to the level by the hook.
struct Stage27Light {
    float level;
    float smooth;
    float flash;
};
extern Stage27Light Stage27LightState;
