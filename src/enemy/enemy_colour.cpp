// The colour added over an enemy's drawing and the state put back after it.
#include "src/enemy/enemy_colour.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"

EnemyAddedColour::EnemyAddedColour() : flags_(qzControlFlags) {
    // Saved even if Add is never called, because the destructor writes all four values back
    // unconditionally.
    for (int i = 0; i < 4; ++i) colour_[i] = ConstantColor[i];
}

void EnemyAddedColour::Add(float c0, float c1, float c2, float c3) {
    ConstantColor[0] = c0;
    ConstantColor[1] = c1;
    ConstantColor[2] = c2;
    ConstantColor[3] = c3;
    // Built from the saved flags, so a second Add gives the same override state as the first;
    // replace is cleared so that add alone applies.
    qzControlFlags = (flags_ & ~kQzFlagColorReplace) | kQzFlagColorAdd;
}

EnemyAddedColour::~EnemyAddedColour() {
    constexpr std::uint32_t kColourBits = kQzFlagColorReplace | kQzFlagColorAdd;
    qzControlFlags = (qzControlFlags & ~kColourBits) | (flags_ & kColourBits);
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour_[i];
}
