// The three guard-robot modules (rows "boss_zovozez" 60, "boss_blazer" 61,
// "boss_shound" 62): descriptors, loads and frees, the start hooks that make
// the boss and then keep player 1 in the arena, and the texture lists the
// family shares.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzTexList;
struct LightSlot;

extern ModuleDescriptor BlazerDescriptor;
extern ModuleDescriptor ZovOzezDescriptor;
extern ModuleDescriptor SkyHoundDescriptor;

inline constexpr int kBlazerObjectRows = 46;
inline constexpr int kZovOzezObjectRows = 52;
inline constexpr int kSkyHoundObjectRows = 45;
extern const ObjectList BlazerObjectList;
extern const ObjectList ZovOzezObjectList;
extern const ObjectList SkyHoundObjectList;

// The default light records (1 white, 2 grey, 3 the red that flashes a hit).
extern const LightSlot GroboLightRecords[3];

void BlazerProlog();
void ZovOzezProlog();
void SkyHoundProlog();
void BlazerLoad();
void ZovOzezLoad();
void SkyHoundLoad();
void BlazerFree();
void ZovOzezFree();
void SkyHoundFree();
void BlazerStart(Task* task);
void ZovOzezStart(Task* task);
void SkyHoundStart(Task* task);

// Player 1 kept in the box x in [-200, 200], z in [-175, 175].
void ArenaBoxClamp();
void ArenaBoxExec(Task* task);
inline constexpr float kArenaBoxX = 200.0f;
inline constexpr float kArenaBoxZ = 175.0f;
// Player 1 kept within 120 of the centre. The unit vector the point is put
// back on is taken with y included, so a player above the floor comes back
// nearer than 120: kept as the fight has always played.
void ArenaCircleClamp();
void ArenaCircleExec(Task* task);
inline constexpr float kArenaCircleRadius = 120.0f;
void SkyHoundScreenTint(Task* task);
// The tint colour on a frame count.
std::uint32_t SkyHoundTintColour(std::uint32_t frame);

// The family's texture lists, in loading order: "grobo_tex",
// "grobo_title_mojitex", the robot's title list ("zovozez_title_tex",
// "blazer_title_tex", "shound_title_tex"), "boss_pwguage_tex" and
// "grobo_eff2_tex". Each but the gauge's is the data library's list of that
// name; a slot is null while its list is not loaded.
enum : int { kGroboTex = 0, kGroboTitleMojiTex = 1, kGroboTitleTex = 2, kGroboGuageTex = 3, kGroboEff2Tex = 4 };
inline constexpr int kGroboTexLists = 5;
extern qzTexList* GroboTexLists[kGroboTexLists];
// The list names GroboTexLoad loads for a kind (GroboBossTexKind), in order.
const char* GroboTexName(int kind, int slot);
void GroboTexLoad(int kind);
void GroboTexFree(int kind);
