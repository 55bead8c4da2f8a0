// Small 2D drawing operations the menus and screens share: a sprite without
// the aspect factor, the constant colour around fading pictures, and a
// full-screen picture in eight tiles.
#pragma once
#include <cstdint>

struct qzTexList;
struct qzSpritePart;
struct qzVector;

// A sprite drawn with the projection's aspect factor forced to 1.
struct SpriteNoAspectRecord {
    qzTexList* texList;
    const qzSpritePart* parts;
    std::int32_t partIndex;
    float x, y, z;
    float scaleX, scaleY;
    float depth;
    std::int32_t flags;
};
void SpriteDrawNoAspect(const SpriteNoAspectRecord* record);
// Around fading pictures: every component of the constant colour = value, the
// material masks saved; ConstantColorRestore puts the masks back and the
// constant colour to 0.
void ConstantColorSetUniform(float value);
void ConstantColorRestore();
// A full-screen picture as eight tiles of one texture list, parts first to
// first + 7, at `position` (its z is the depth); covers 640 x 512.
void DrawScreenTiles8(qzTexList* texList, int firstPart, const qzVector* position);
