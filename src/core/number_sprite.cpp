// The number-drawing call: null until the HUD registers it.
#include "src/core/number_sprite.h"

void (*DrawNumberSpriteHook)(const NumberSprite* sprite);
std::int16_t NumberSpacing;
