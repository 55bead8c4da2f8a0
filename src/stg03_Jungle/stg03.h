// Stage 03, the jungle: its module (descriptor, load, release), its object
// list, the texture lists its objects draw with and its sway.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct qzTexList;

extern ModuleDescriptor Stage03Descriptor;
extern const ObjectList Stage03ObjectList;
inline constexpr int kStage03ObjectRows = 89;

// The module table's prolog of "stg03": installs the descriptor, nothing else.
void Stage03Prolog();
void Stage03Load();
void Stage03Free();

// The stage's texture lists its objects draw with: the test set ("testtex03")
// and the water surface's ("texlist_landtx03_suimen" while the stage is
// loaded, else null). The objects' own ("objtex_stg03") is the jungle
// family's Stage03ObjectTextures, which the flock draws with too.
qzTexList* Stage03TestTextures();
qzTexList* Stage03WaterTextures();

// The sum of three sines of the 16-bit angle `a` at the sway table's rates.
float Stage03Sway(std::uint16_t a);
