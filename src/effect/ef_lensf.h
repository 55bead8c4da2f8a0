// The lens flare "EFLENSF0": a light source whose sprite, glare and chain of
// flare sprites are drawn over the screen while the camera looks toward it.
// Several placed suns register themselves so that only the nearest flares.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct qzSpritePart;
struct qzTexList;

inline constexpr int kLensFlareSprites = 8;
inline constexpr int kLensFlareChain = 10;
inline constexpr int kLensFlareRegistry = 6;

// One link of the flare chain: drawn with the sprite current when it is
// reached, then `next` becomes the current sprite (-1 ends the chain).
struct LensFlareEntry {
    float position; // along the line from the light through the screen centre
    float size;
    float attenuation;
    float alpha;
    float depth;
    int next;
};
extern const LensFlareEntry LensFlareChain[kLensFlareChain];
inline constexpr int kLensFlareFirstSprite = 1;

// "lens01" .. "lens07" and "panlight": sprite 0 is the light, 7 the glare.
extern qzTexList LensFlareTexList;
extern const qzSpritePart LensFlareParts[kLensFlareSprites];

// The registered suns (null: a free slot).
extern Task* LensFlareRegistry[kLensFlareRegistry];

// One flare for the light at `light`, seen by the current camera.
void LensFlareDraw(const qzVector* light);

// The object-list row function, the fourth-pass display and the destructor.
void EFLENSF0(Task* task);
void LensFlareDisplay(Task* task);
void LensFlareDestructor(Task* task);
