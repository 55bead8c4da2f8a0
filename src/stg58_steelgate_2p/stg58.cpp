// Stage 58's module: stage 11's objects with the stage's lasers, a fog record
// of its own, the light-bomb hook, and a spotlight in front of each player.
#include "src/stg58_steelgate_2p/stg58.h"

#include <cmath>
#include <cstdio>

#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"
#include "src/stg58_steelgate_2p/o_i2_lazer.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// Loads and releases a two-player stage through the engine's service table, and lights a spotlight
// ahead of both players. Stage58Prolog hands over the module record, which carries Stage58Load and
// Stage58Free; the load fills g_slots, g_fog and g_killZones, and the release uses the same tables
// and handles to undo it. In between, a background task with an empty exec draws the spotlights in
// its display pass, and its destructor, not Stage58Free, turns those lights off.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex58, g_objtexCommon;
TexlistPair g_texTable[] = {
    {"objtex_stg11", &Stage11ObjTex}, {"objtex_stg58", &g_objtex58}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {nullptr, nullptr},
};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int slot, int cue) { return {static_cast<std::uint8_t>(slot), static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 15;
// Eleven rows for cues 0 to 10, three for 51 to 53 and one on slot 6 make the 15 of kSoundRows. A
// list shorter than the constant would still compile and leave zeroed rows at the end.
constexpr SeBankEntry kSounds[kSoundRows] = {E(5, 0), E(5, 1), E(5, 2), E(5, 3),  E(5, 4),  E(5, 5),  E(5, 6), E(5, 7),
                                             E(5, 8), E(5, 9), E(5, 10), E(5, 51), E(5, 52), E(5, 53), E(6, 0)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
constexpr int kKillZones = 3;
KillZoneEntry g_killZones[kKillZones + 1];
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};

struct Stage58Slots {
    void* placement;
    // Cleared in Stage58BgFree, not in Stage58Free; while it is set, a new load makes no second
    // task.
    Task* background;
    Task* brokenSmoke;
    bool loaded;
};
Stage58Slots g_slots;
FogRecord g_fog;

// Modes 1 and 2 hide one view and 3 hides both: with mode 1, view 0 is skipped and view 1 is
// drawn.
bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

// A zero vector comes back unchanged, which avoids dividing by zero.
qzVector Normalised(qzVector v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? qzVector{v.x / l, v.y / l, v.z / l} : v;
}

// The spotlights take 1 and 2 and the light bombs 3 and 4, so one mask turns off both kinds when
// the background task ends.
constexpr std::uint32_t kSpotBits = 2u | 4u | 8u | 16u; // lights 1 to 4

} // namespace

qzTexList* const* const Stage58TextureModels[] = {EffCommonTexLists, nullptr};

ModuleDescriptor Stage58Descriptor = {{'S', 'T', 'G', '5', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage58Load,
                                     Stage58Free, {.exec = StageFogStarterExec}};

void Stage58Prolog() { ModuleDescriptorSet(&Stage58Descriptor); }

void Stage58Load() {
    g_slots.loaded = true;
    LightStageFlag = 1; // a stage lit by light bombs
    VersusBgmStartCreate();
    // The land keeps its own texture list: the land manager draws with it, and
    // the binding table's groups stay as they are, each ended by null.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0058")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable),
                    Stage58TextureModels);
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage58ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg58_light.bin");
    if (!g_slots.background)
        if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
            bg->display = Stage58SpotlightDisplay;
            bg->destructor = Stage58BgFree;
            g_slots.background = bg;
        }
    // n moves on only for a symbol that is found, so the table has no gaps: with zones 0 and 2
    // present they fill entries 0 and 1, and the closing null goes into entry 2.
    int n = 0;
    for (int k = 0; k < kKillZones; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "stg58_killzone%d", k);
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kFallZoneFlags, zone};
    }
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(kStageMotionRows[StageFrameIndex(11)]));
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().fogStart, "stg58_fog.bin", &g_fog);
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, "mh0058");
    StageServiceRun(Services().hintBoxLoad, "bh0058");
    StageServiceRun(Services().soundBank, "se_ac_ig.mlt", &kSoundTable);
    StageServiceRun(Services().callbacksSet);
    // The held handle keeps a repeated load from starting a second one; Stage58Free resets it
    // without freeing anything itself.
    if (!g_slots.brokenSmoke && Services().brokenSmokeStart) g_slots.brokenSmoke = Services().brokenSmokeStart();
    Stage58LightBombInstall();
}

void Stage58Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    Stage58LightBombRemove();
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().landMapFree);
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable),
                    Stage58TextureModels);
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(kStageMotionRows[StageFrameIndex(11)]));
    g_slots.brokenSmoke = nullptr;
}

// Angles count 0x10000 to the full turn. Heading 0 gives 0x8000, a half turn, so the beam points
// along +x; heading 0x8000 gives 0 and leaves it along -x. The subtraction is unsigned and masked,
// so negative headings wrap instead of overflowing: -0x4000 gives 0xC000.
qzVector Stage58SpotDirection(std::int32_t playerRotY) {
    const qzVector d = Normalised({-1.0f, -0.05f, 0.0f});
    const std::int32_t turn = static_cast<std::int32_t>((0x8000u - static_cast<std::uint32_t>(playerRotY)) & 0xFFFFu);
    if (turn == 0) return d;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, turn);
    return qzMtxApply(m, d, false);
}

void Stage58SpotlightDisplay(Task*) {
    if (Hidden()) return;
    for (int player = 0; player < 2; ++player) {
        const EntityData* e = PlayerEntities[player];
        if (!e) continue;
        const int light = player + 1;
        // The light is set in view space: the camera's matrix is on the stack.
        const qzMatrix& view = *qzMatrixStack.top;
        // Normalised again because a scale in the view matrix would change the length, and the
        // 8-unit step back below relies on length 1.
        const qzVector d = Normalised(qzMtxApply(view, Stage58SpotDirection(e->rot.y), false));
        const qzVector p = qzMtxApply(view, {e->pos.x, e->pos.y + 10.0f, e->pos.z}, true);
        QXVLightRecord record{};
        QXVLightSpotInit(&record, 35.0f, 2);
        record.distance[0] = 1.0f;
        record.distance[1] = 0.0f;
        record.distance[2] = 0.0000583333f;
        record.direction[0] = d.x, record.direction[1] = d.y, record.direction[2] = d.z;
        record.colour[0] = record.colour[1] = record.colour[2] = 0.8f;
        record.colour[3] = 1.0f;
        // Moves the light 8 units against its own direction: with d = (0, 0, -1) and p.z = -100 it
        // sits at z = -92, behind the point 10 above the player's position.
        record.position[0] = p.x - 8.0f * d.x;
        record.position[1] = p.y - 8.0f * d.y;
        record.position[2] = p.z - 8.0f * d.z;
        // Player 0 takes light 1 (bit value 2) and player 1 light 2 (bit value 4); light 0 is left
        // alone. Stage58BgFree clears the bits.
        qzLightEnableBits |= 1u << light;
        QXVLightUpload(light, &record);
    }
}

void Stage58BgFree(Task* task) {
    qzLightEnableBits &= ~kSpotBits;
    // The handle is dropped only if it is this task, so the end of another task can't erase the
    // recorded one.
    if (g_slots.background == task) g_slots.background = nullptr;
}
