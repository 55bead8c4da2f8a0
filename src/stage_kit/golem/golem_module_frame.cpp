// The frame both golem modules are loaded and released by.
#include "src/stage_kit/golem/golem_module_frame.h"

#include "engine/Base/Log.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stage_module/stage_services.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstring>

Task* GolemBgTask = nullptr;

namespace {

// The lists of the stage table that are filled by name at load; the gauge's
// and the models' lists come from the boss layer and the data library.
qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {nullptr, nullptr},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},    {nullptr, nullptr},                 {nullptr, nullptr},
};
constexpr int kObjtexRow = 2;
constexpr int kBosstxRow = 4;
// The golem's own model lists: the data library's table of 32-bit list
// addresses, copied into native pointers at load.
qzTexList* g_golemLists[kGolemModuleListRoom + 1];
// The model table the stage lists are bound to. Of its groups, the common
// effects' lists and the golem's own group are what this build's models draw
// with; the common objects carry their own lists, bound by their own loads.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_golemLists, nullptr};

qzTexList g_bgTex;
TexlistPair g_bgTable[] = {{nullptr, &g_bgTex}, {nullptr, nullptr}};

// Record A in slots 0 and 3, B in slots 1 and 2.
const LightSlot kLightA = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {0.7f, 0.7f, 0.7f}};

KillZoneEntry g_killZones[2] = {{0, nullptr}, {0, nullptr}};
StageMotionRow g_motionRows[2] = {{-1, 0, nullptr}, {-1, 0, nullptr}};

// The module's sound table: its sixteen sounds are entries 0 to 15 of the
// stage bank (bank slot 5).
constexpr SeBankEntry SoundRow(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSoundRows[16] = {SoundRow(0),  SoundRow(1),  SoundRow(2),  SoundRow(3),
                                        SoundRow(4),  SoundRow(5),  SoundRow(6),  SoundRow(7),
                                        SoundRow(8),  SoundRow(9),  SoundRow(10), SoundRow(11),
                                        SoundRow(12), SoundRow(13), SoundRow(14), SoundRow(15)};
const SeBankTable kSoundTable = {16, {0, 0, 0}, kSoundRows};

const StageServices& Services() { return *StageServicesCurrent; }

void* Required(const GolemModuleData& data, const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, data.logName, "the stage data has no \"%s\": skipped", name);
    return p;
}

void BgDestroy(Task* task) {
    if (GolemBgTask == task) GolemBgTask = nullptr;
}

} // namespace

void GolemModuleLoad(GolemModuleFrame& frame, const GolemModuleData& data) {
    const StageServices& s = Services();
    frame.data = &data;
    frame.loaded = true;
    if (void* land = Required(data, data.landTable))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    g_texTable[kObjtexRow] = {data.objtexRow, static_cast<qzTexList*>(Required(data, data.objtexList))};
    // Without the models' list the table ends before its row.
    auto* bosstx = static_cast<qzTexList*>(StageSymbol(data.bosstxList));
    g_texTable[kBosstxRow] = {nullptr, bosstx};
    StageLibraryTexListGroup(data.listGroup, g_golemLists, kGolemModuleListRoom + 1);
    g_bgTable[0].name = data.bgTexRow;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    frame.placement = SetFileLoadPair(512, data.placementS, data.placementU);
    StageServiceRun(s.placementSet, &data.objectList(), frame.placement);
    StageServiceRun(s.particlesStart);
    LightSlotSet(0, &kLightA);
    LightSlotSet(3, &kLightA);
    LightSlotSet(1, &kLightB);
    LightSlotSet(2, &kLightB);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(2);
    LightModeSet(2);
    g_killZones[0] = {0, nullptr};
    if (auto* zone = static_cast<const qzObject*>(StageSymbol(data.killZone))) g_killZones[0] = {kKillZoneCharacters, zone};
    StageServiceRun(s.killZones, static_cast<const KillZoneEntry*>(g_killZones));
    GolemModuleRegisterMotions(data);
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    // The walkers' smoke-puff slot, the one the walker stages fill as their
    // jet-flame hook (kept when another function holds it).
    if (data.walkerHooks) StageServiceRun(s.hookInstall, static_cast<int>(kHookJetFlame));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) TexlistLoad("titletex_golem", title);
    if (!data.walkerHooks) SmokeStart(0);
    // The music work: silenced at once, then faded in to full volume (55
    // lower with mono output) before the fight's track starts.
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "boss_02b.adx");
    StageServiceRun(s.messagesLoad, data.messages);
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
        bg->display = data.bgDisplay;
        bg->destructor = BgDestroy;
        GolemBgTask = bg;
    }
    std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
    StageServiceRun(s.callbacksSet);
    ExplosionTexLoad();
    if (data.walkerHooks) {
        // The walker's damage smoke and the ground dust, each kept when one runs.
        if (!BrokenDownSmokeTasks[0]) BrokenDownSmokeStart(0);
        if (!SmokeTasks[0]) SmokeStart(0);
    }
    StageServiceRun(s.soundBank, data.soundBank, &kSoundTable);
    StageServiceRun(s.camerasLoad);
}

void GolemModuleFree(GolemModuleFrame& frame) {
    if (!frame.loaded) return;
    frame.loaded = false;
    const StageServices& s = Services();
    if (frame.data->walkerHooks) StageServiceRun(s.hookClear, static_cast<int>(kHookJetFlame));
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    if (auto* title = static_cast<qzTexList*>(StageSymbol("texlist_titletex_golem"))) qzTexListRelease(title);
    StageServiceRun(s.setObjectDelete);
    if (frame.placement) SetFilesFree(frame.placement);
    frame.placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    GolemModuleReleasePlayers();
    StageServiceRun(s.messagesFree);
}

void GolemModuleRegisterMotions(const GolemModuleData& data) {
    auto* motion = static_cast<qzMotion*>(StageSymbol(data.playerMotion));
    g_motionRows[0] = motion ? StageMotionRow{data.motionId, data.motionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    g_motionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

void GolemModuleReleasePlayers() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motionRows));
    g_motionRows[0] = {-1, 0, nullptr};
}
