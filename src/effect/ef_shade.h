// Cast shades: a square render texture into which an object is drawn from
// straight above, with the matrix that projects world points onto it (a
// projected light of kind 2 carries both to the land drawing), and the round
// ground shade drawn under small objects.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qxv_tex_binding.h"

#include <cstdint>

struct qzModel;
struct qzTexList;
namespace Magic::RenderCore {
class Texture;
}

struct ShadeTexture {
    qzMatrix projection;  // world to texture coordinates, filled by each render
    QXVTexBinding entry;  // the texture as a list entry: clamped, filtered, no palette
    std::uint32_t size;   // pixels a side
    Magic::RenderCore::Texture* texture;
};

// Makes the render texture (size x size, `tag` passed on to the texture
// maker) and fills the record; 1.
int ShadowTexCreate(ShadeTexture* shade, int size, int tag);
// Releases the record's texture (the record may be made again after).
void ShadowTexRelease(ShadeTexture* shade);
// Bracket the drawing of a model into the shade texture: the view looks down
// on `position` from 10000 above over a box of +-halfExtent; the projection
// matrix maps the box onto the texture, its S and T scaled by scale x 0.5 and
// moved by offset x 0.05 + 0.5.
void ShadowTexRenderBegin(ShadeTexture* shade, float halfExtent, float scale, float offset, const qzVector* position);
void ShadowTexRenderEnd();

// The round ground shade: its model (null: nothing is drawn), its texture
// list ("kyotu32_marukage") and the scale every shade is drawn at in x and z.
extern const qzModel* RoundShadeModel;
extern qzTexList* RoundShadeTexList;
extern float ShadeScale;

// The list the round shade and the rings' shades draw with: the one picture
// "kyotu32_marukage", loaded by its name with each stage's textures and
// released with them (the stage services do both).
extern qzTexList CommonShadeTexList;
