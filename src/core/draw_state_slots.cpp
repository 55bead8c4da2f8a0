// Draw-state slots: saving, restoring and setting the graphics library's
// control flags and material masks.
#include "src/core/draw_state_slots.h"

#include "graphics/draw/qz_render_state.h"

namespace {
// Each save overwrites the single copy held here, so save and restore pairs cannot nest, and a
// restore before the first save writes zeros. The masks and the control flags have separate
// copies.
std::uint32_t g_savedAndMask;
std::uint32_t g_savedOrMask;
std::uint32_t g_savedControlFlags;
} // namespace

void MaterialMasksSave() {
    g_savedAndMask = qzMaterialAndMask;
    g_savedOrMask = qzMaterialOrMask;
}

void MaterialMasksRestore() {
    qzMaterialAndMask = g_savedAndMask;
    qzMaterialOrMask = g_savedOrMask;
}

// Bits can only be added here; MaterialMasksRestore is what takes them out again.
void MaterialMasksOr(std::uint32_t andBits, std::uint32_t orBits) {
    qzMaterialAndMask |= andBits;
    qzMaterialOrMask |= orBits;
}

void DrawFlagsSave() { g_savedControlFlags = qzControlFlags; }
void DrawFlagsRestore() { qzControlFlags = g_savedControlFlags; }
void DrawFlagsSet(std::uint32_t bits) { qzControlFlags |= bits; }
void DrawFlagsClear(std::uint32_t bits) { qzControlFlags &= ~bits; }
