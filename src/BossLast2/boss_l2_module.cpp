// The final boss's second phase as a module: descriptor "LASTBS2 ", the load
// and release of the arena in space (lights, texture tables, music, sound
// bank, messages, the star field), the two super-form heroes put in place of
// the player tasks, and the backdrop task that draws the space scenery and
// reddens the sky as the fight lasts.
#include "src/BossLast2/boss_l2.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <string>

namespace {

qzTexList g_objtexCommon;
qzTexList g_bgtexSpace;
TexlistPair g_texTable1[] = {
    {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},
    {nullptr, nullptr},
};
TexlistPair g_texTable2[] = {
    {"bgtex_space0", &g_bgtexSpace},
    {nullptr, nullptr},
};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The boss's own lists, loaded by name.
constexpr const char* kBossLists[4] = {"modeltex_bosslast2", "efftex_bosslast2", "efftex2_bosslast1",
                                       "titletex_bosslast2"};

const LightSlot kLights[4] = {
    {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.3f, 0.6f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.5f, 0.8f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.0f, 1.0f, {1.0f, 0.5f, 0.5f}},
};

// Sounds 0-15: bank slot 5 entries 0-15; 16-18: bank slot 6 entries 0-2.
SeBankEntry g_seEntries[19];
SeBankTable g_seTable;

// Where the heroes start (and are put back after each knock-back): each on
// its own side of the boss (the lead hero at positive z), facing it. The
// stage's start rows, made for heroes on foot, do not serve them.
constexpr qzVector kStarts[2] = {{-100.0f, 40.0f, 420.0f}, {-100.0f, 40.0f, -420.0f}};
constexpr std::int32_t kStartYaw[2] = {-0x4000, 0x4000};

bool g_loaded = false;
Task* g_backdrop = nullptr;

const StageServices& Services() { return *StageServicesCurrent; }

// The sky factor the backdrop keeps for its drawing.
float g_skyFactor = 0.0f;

// The module's scenery: the space sphere's scale, the turning body's place
// and scale, the reddening body's scale and place (in its scaled space), and
// the two places the sky colour's matrix moves between as the sky reddens.
constexpr float kSkyScale = 10.0f;
constexpr qzVector kPlanetAt = {900.0f, -300.0f, 1400.0f};
constexpr float kPlanetScale = 1.5f;
constexpr float kMoonScale = 2.0f;
constexpr qzVector kMoonAt = {-600.0f, 220.0f, -700.0f};
constexpr qzVector kSkyFrom = {0.0f, 0.0f, 0.0f};
constexpr qzVector kSkyTo = {0.0f, -200.0f, 0.0f};

void DrawObject(const char* name, const char* list) {
    auto* model = static_cast<const qzObject*>(StageSymbol(name));
    if (!model) return;
    if (auto* l = static_cast<qzTexList*>(StageSymbol(list))) qzTexListSetCurrent(l);
    qzObjectDraw(model);
}

void BackdropDestroy(Task* t) {
    if (g_backdrop == t) g_backdrop = nullptr;
}

} // namespace

ModuleDescriptor LastBoss2Descriptor = {{'L', 'A', 'S', 'T', 'B', 'S', '2', ' '}, kModuleKindPlay, LastBoss2Load,
                                        LastBoss2Free, {.exec = LastBoss2Start}};

void LastBoss2Prolog() { ModuleDescriptorSet(&LastBoss2Descriptor); }

void LastBoss2PlaceAtStart(int player) {
    if (player < 0 || player > 1 || !PlayerEntities[player]) return;
    PlayerSetPosition(player, kStarts[player].x, kStarts[player].y, kStarts[player].z);
    PlayerSetRotation(player, 0, kStartYaw[player], 0);
}

void LastBoss2Load() {
    const StageServices& s = Services();
    g_loaded = true;
    StageServiceRun(s.fogColourAverage, 0xFF000000u, 0xFF000000u, 0xFF000000u);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    LightSlotSet(0, &kLights[0]);
    LightSlotSet(1, &kLights[1]);
    LightSlotSet(2, &kLights[1]);
    LightSlotSet(5, &kLights[2]);
    LightSlotSet(6, &kLights[2]);
    LightSlotSet(3, &kLights[3]);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(2);
    LightModeSet(2);
    StageServiceRun(s.lightFileLoad, "stg66_light.bin");
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable1), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable2), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "boss_07.adx");
    StageServiceRun(s.callbacksSet);
    for (int n : {0, 1}) {
        if (PlayerTasks[n]) {
            TaskDelete(PlayerTasks[n]);
        }
        if (n == 0) SuperVexonLoad();
        else SuperUmbrixLoad();
        LastBoss2PlaceAtStart(n);
    }
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            TexlistLoad(name, list);
    StageServiceRun(s.messagesLoad, "mh0066");
    for (int i = 0; i < 19; ++i) g_seEntries[i] = {static_cast<std::uint8_t>(i < 16 ? 5 : 6),
                                                  static_cast<std::int8_t>(i < 16 ? i : i - 16), 0, 0, 0, 0};
    g_seTable = {19, {0, 0, 0}, g_seEntries};
    StageServiceRun(s.soundBank, "se_ac_lb2.mlt", static_cast<const SeBankTable*>(&g_seTable));
    if (!StarFieldTask) StarFieldCreate();
}

void LastBoss2Free() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    if (StarFieldTask) TaskDelete(StarFieldTask);
    StarFieldTask = nullptr;
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable2), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable1), g_texModels);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.landManagerDelete);
    for (const char* name : kBossLists)
        if (auto* list = static_cast<qzTexList*>(StageSymbol((std::string("texlist_") + name).c_str())))
            qzTexListRelease(list);
    for (int n : {1, 0})
        if (PlayerTasks[n]) TaskDelete(PlayerTasks[n]);
}

void LastBoss2Start(Task* task) {
    // The stage start has put the players at its own start rows by now.
    LastBoss2PlaceAtStart(0);
    LastBoss2PlaceAtStart(1);
    LastBoss2Create();
    task->exec = LastBoss2BackdropExec;
    task->display = LastBoss2BackdropDraw;
    task->displayAfterSorted = LastBoss2SkyColourDraw;
    task->destructor = BackdropDestroy;
    g_backdrop = task;
}

void LastBoss2BackdropExec(Task* task) {
    (void)task;
    g_skyFactor = BL2SkyFactor(StageFrameCounter);
}

void LastBoss2SkyColourDraw(Task* task) {
    (void)task;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        const qzVector at = {kSkyFrom.x + (kSkyTo.x - kSkyFrom.x) * g_skyFactor,
                             kSkyFrom.y + (kSkyTo.y - kSkyFrom.y) * g_skyFactor,
                             kSkyFrom.z + (kSkyTo.z - kSkyFrom.z) * g_skyFactor};
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        ScreenRectDrawFar(LastBoss2SkyColour(g_skyFactor));
        qzMtxPop();
    }
    if (!FogSuppressed) qzFogSwitch(1);
}

std::uint32_t LastBoss2SkyColour(float factor) { return ColorLerp(0xFF000000u, 0xFF400000u, factor); }

std::uint32_t LastBoss2MoonTint(float factor) { return ColorLerp(0xFFFFFFFFu, 0xFFFF6050u, factor); }

void LastBoss2BackdropDraw(Task*) {
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    qzFogSwitch(0);
    // The space sphere about the camera at the sky's scale, turned 30
    // degrees about Z.
    if (view && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
        qzMtxScale(kSkyScale, kSkyScale, kSkyScale);
        qzMtxRotZOrTop(nullptr, 0x1555);
        DrawObject("object_bosslast2_space", "texlist_bgtex_space0");
        qzMtxPop();
    }
    if (auto* l = static_cast<qzTexList*>(StageSymbol("texlist_bgtex_space0"))) qzTexListSetCurrent(l);
    // A body turning three times a frame's angle about Y, at its own scale.
    auto* planet = static_cast<qzChunkModel*>(StageSymbol("model_bosslast2_planet"));
    if (planet && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, kPlanetAt.x, kPlanetAt.y, kPlanetAt.z);
        qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(StageFrameCounter * 3u));
        qzMtxScale(kPlanetScale, kPlanetScale, kPlanetScale);
        qzChunkModelDrawCached(planet);
        qzMtxPop();
    }
    // A body reddening with the sky: its first model's materials tinted by
    // the sky factor and drawn clipped (a tinted copy of its list), its
    // second model drawn cached as it is.
    auto* moon = static_cast<qzChunkModel*>(StageSymbol("model_bosslast2_moon"));
    auto* moonRing = static_cast<qzChunkModel*>(StageSymbol("model_bosslast2_moon_ring"));
    if ((moon || moonRing) && qzMtxPush()) {
        qzMtxScale(kMoonScale, kMoonScale, kMoonScale);
        qzMtxTranslate(qzMatrixStack.top, kMoonAt.x, kMoonAt.y, kMoonAt.z);
        if (moon) DrawChunkModelMaterialsTinted(LastBoss2MoonTint(g_skyFactor), moon);
        if (moonRing) qzChunkModelDrawCached(moonRing);
        qzMtxPop();
    }
    qzFogSwitch(1);
}

float LastBoss2SkyFactorNow() { return g_backdrop ? g_skyFactor : 0.0f; }
