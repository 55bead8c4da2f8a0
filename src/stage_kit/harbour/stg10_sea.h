// The harbour's sea with up to five ripple rings, its models, and the slots
// that the rocket, the walkways and the cameras read. Stage 10's background
// and stage 57's draw the same sea.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzObject;
struct qzTexList;
struct FogRecord;

struct SeaRipple {
    float x;            // centre in the sea grid's coordinates
    float z;
    float scale;        // height scale
    std::int32_t speed; // phase step (16-bit angle units) per frame of age
    std::int32_t age;   // frames since creation
    std::int32_t life;  // frames the wave front keeps its height
};
inline constexpr int kSeaRippleMax = 5;
// A ripple goes once its age exceeds its life by more than this.
inline constexpr int kSeaRippleFade = 455;

extern SeaRipple SeaRipples[kSeaRippleMax];
extern int SeaRippleCount;
// The largest height a ripple raises a sea vertex to: 0, 800 or 2000.
extern float SeaWaveCap;
// The first launch rocket of the stage (null: none).
extern Task* Stage10MissileSlot;

// A new record with age 0 (the rest for the caller), or null when five exist.
SeaRipple* RippleAdd();
// Ages every record by a frame and moves it by (dx, dz); removes the ones
// past their fade, the later ones moving down.
void RippleUpdate(float dx, float dz);

// The sea model, its texture list (the 20 sea textures) and the sky; null
// models draw nothing.
struct SeaModels {
    qzChunkModel* sea;
    qzObject* sky;
    qzTexList* seaTextures;
    qzTexList* skyTextures;
    FogRecord* fogA;
    FogRecord* fogB;
};
extern SeaModels Stage10Sea;

// Writes the frame's sea into the stage's own copy of the sea model (the
// data library's model is never written): heights by the ripples, colours
// scrolled and lit by the waves, the texture of the frame. The copy, or null
// when the model has no usable vertex chunk of positions and colours.
qzChunkModel* SeaSurfaceBuild(const qzChunkModel* model, std::uint32_t frame);
// Draws the sea model at the current matrix with the ripples applied.
void SeaSurfaceDraw();
// Frees the stage's copy of the sea (the release).
void SeaSurfaceFree();
