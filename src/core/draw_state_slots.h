// Draw-state slots: one saved copy each of the graphics library's control
// flags and material masks, so that game code can change them for a draw and
// put them back.
#pragma once
#include <cstdint>

// The graphics library's control flags and material masks, one saved copy each.
void MaterialMasksSave();
void MaterialMasksRestore();
void MaterialMasksOr(std::uint32_t andBits, std::uint32_t orBits);
void DrawFlagsSave();
void DrawFlagsRestore();
void DrawFlagsSet(std::uint32_t bits);
void DrawFlagsClear(std::uint32_t bits);
