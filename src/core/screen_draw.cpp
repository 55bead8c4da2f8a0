// Small 2D drawing operations the menus and screens share.
#include "src/core/screen_draw.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "src/core/draw_state_slots.h"

// Draws sprites and tiled pictures through qzSpriteDraw and sets the constant colour around fades.
// The sprite without aspect correction works by setting both aspect factors of the shared
// qzCurrentScreen to 1 for one call and then putting the saved values back, so later drawing keeps
// its proportions. The colour pair relies on the saved material masks, so a set call needs its
// restore.
void SpriteDrawNoAspect(const SpriteNoAspectRecord* record) {
    qzSprite sprite{};
    sprite.x = record->x;
    sprite.y = record->y;
    sprite.z = record->z;
    sprite.scaleX = record->scaleX;
    sprite.scaleY = record->scaleY;
    sprite.texList = record->texList;
    sprite.parts = record->parts;
    const float aspect = qzCurrentScreen.aspectX;
    const float inverse = qzCurrentScreen.invAspectX;
    qzCurrentScreen.aspectX = 1.0f;
    qzCurrentScreen.invAspectX = 1.0f;
    qzSpriteDraw(record->partIndex, &sprite, record->depth, record->flags);
    qzCurrentScreen.aspectX = aspect;
    qzCurrentScreen.invAspectX = inverse;
}

void ConstantColorSetUniform(float value) {
    MaterialMasksSave();
    for (float& c : ConstantColor) c = value;
}

// The colour goes to 0 whatever it held before the set call; only the masks return to their saved
// state.
void ConstantColorRestore() {
    MaterialMasksRestore();
    for (float& c : ConstantColor) c = 0.0f;
}

void DrawScreenTiles8(qzTexList* texList, int firstPart, const qzVector* position) {
    struct Tile {
        std::int16_t size, x, y;
    };
    // Tiles run down each column: four of 256 fill x 0 to 511, four of 128 fill x 512 to 639.
    static constexpr Tile kTiles[8] = {
        {256, 0, 0},   {256, 0, 256},   {256, 256, 0},   {256, 256, 256},
        {128, 512, 0}, {128, 512, 128}, {128, 512, 256}, {128, 512, 384},
    };
    // Sprites point at their parts with 32-bit fields, so the parts live in
    // the program image, below 4 GiB.
    static qzSpritePart parts[8];
    // The table is static and shared by all calls, so it is refilled each time for the current
    // firstPart.
    for (int i = 0; i < 8; ++i) {
        const Tile& t = kTiles[i];
        parts[i] = {t.size, t.size, 0, 0, 0, 0, 255, 255, static_cast<std::int16_t>(firstPart + i), 0};
    }
    for (int i = 0; i < 8; ++i) {
        qzSprite sprite{};
        sprite.x = position->x + kTiles[i].x;
        sprite.y = position->y + kTiles[i].y;
        sprite.z = position->z;
        sprite.scaleX = 1.0f;
        sprite.scaleY = 1.0f;
        sprite.texList = texList;
        sprite.parts = parts;
        qzSpriteDraw(i, &sprite, position->z, kSpriteColored | kSpriteBlend);
    }
}
