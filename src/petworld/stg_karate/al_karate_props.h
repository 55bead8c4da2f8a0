// What the karate judge and drummers share: their texture list and the light
// slots they are drawn with.
#pragma once

// The judge's and drummers' pictures (loaded by the karate master).
inline constexpr const char* kKarateObjTexList = "al_karate_obj_tex";
// The light slot the master selects for the stage's objects.
inline constexpr int kKarateObjectLight = 2;
// The drummers' own light slot.
inline constexpr int kKarateDrummerLight = 4;

struct Task;
