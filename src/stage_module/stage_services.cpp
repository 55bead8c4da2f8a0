// The program's own services of the stage frame. The common objects' models
// are made by the program rather than read from a stage's data, so they come
// and go with the stage's texture tables.
#include "src/stage_module/stage_services.h"

#include "engine/Base/Log.h"

#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"

#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera_file.h"
#include "src/core/common_hooks.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_asioto.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_trail.h"
#include "src/effect/ef_water.h"
#include "src/effect/particlecore.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_emerald.h"
#include "src/object/o_switch.h"
#include "src/object/object_models.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstring>

namespace {

// The land pieces the effect task may take from a stage's land.
constexpr int kLandEffects = 128;
// Stage 05 hands its whole land to the land manager, seen from this far.
constexpr float kWholeLandDrawDistance = 3000.0f;

void LandInstall(const void* table) { EffectLandInit(kLandEffects, static_cast<const LandTable*>(table)); }
void LandInstallSized(int capacity, const void* table) {
    EffectLandInit(capacity, static_cast<const LandTable*>(table));
}

void LandDrawDistance(void* table, float distance) {
    if (table) static_cast<LandTable*>(table)->drawDistance = distance;
}

void LandInstallWhole(const void* table) {
    LandDrawDistance(const_cast<void*>(table), kWholeLandDrawDistance);
    LandManager(static_cast<const LandTable*>(table));
}

void LandInstallLit(const void* table) { LandManagerWithLights(static_cast<const LandTable*>(table)); }

void LandMapLoadFrom(const char* picture, const StageLandMap* map) {
    if (!map) return;
    LandMapLoad(picture, map->colours, map->colourCount, map->origin, map->cell);
}

// The common shade list is no stage's own: it is loaded by its entry's name
// (the picture's own archive) with every stage's textures and released with
// them. A list still holding its picture is released first, so a second load
// takes no second reference.
void TexturesLoad(const TexlistPair* table, qzTexList* const* const* models) {
    TexlistTableLoad(table, models);
    if (CommonShadeTexList.textures.get()[0].texture) qzTexListRelease(&CommonShadeTexList);
    qzTexListLoad(&CommonShadeTexList);
}

void TexturesFree(const TexlistPair* table, qzTexList* const* const* models) {
    if (CommonShadeTexList.textures.get()[0].texture) qzTexListRelease(&CommonShadeTexList);
    TexlistTableFree(table, models);
}

void* PlacementLoad() { return SetFilesLoad(nullptr, 2048); }

void PlacementSet(const ObjectList* list, void* placement) {
    ObjectModelsLoad();
    SetObject(list, placement);
}

void PlacementFree(void* placement) { SetFilesFree(placement); }

void SetObjectEnd() {
    SetObjectDelete();
    ObjectModelsRelease();
}

void ParticlesStart() {
    if (!ParticleTask) ParticleCoreTask();
}

void LightDefaults(const LightSlot* first, const LightSlot* second) {
    for (const int slot : {0, 2, 3}) LightSlotSet(slot, first);
    LightSlotSet(1, second);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
}

void LightFileLoad(const char* name) { ObjLightLoadFile(name); }
void Paths(const PathRecord* const* list) { ManagePath(list); }
// The renderer is given fog mode 0 with the stored fog. The draws' fog flag
// (FogOnFlag) is left as it is: nothing sets it again when the next stage's
// fog starts, so clearing it here would leave every later stage without fog.
void FogOff() {
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
}

void ObjectLightsFree() {
    if (ObjLightTask) TaskDelete(ObjLightTask);
    ObjLightTask = nullptr;
}

void MuddyStartOne() { MuddyStart(0); }
void MessagesLoad(const char* mh) { MsgerLoadStageMessages(mh); }

void HintBoxLoad(const char* bh) {
    if (!HintBoxMessageTable) HintBoxMessageTable = MessageLoadPrs(bh);
}

void* HuntFileLoad(const char* eh) {
    EmeraldHintMessages = HintMessageLoad(eh);
    return EmeraldHintMessages;
}

void HuntFileFree(void* file) {
    if (file) MessageTableFree(static_cast<MessageTable*>(file));
    if (EmeraldHintMessages == file) EmeraldHintMessages = nullptr;
}

void HuntTablesSet(const void* hints, const void* candidates, int count) {
    EmeraldHintTable = static_cast<const EmeraldHintEntry*>(hints);
    EmeraldCandidateTable = static_cast<const EmeraldCandidate*>(candidates);
    EmeraldCandidateTableCount = count;
}

void HuntTablesClear(bool hintsToo) {
    if (hintsToo) EmeraldHintTable = nullptr;
    EmeraldCandidateTable = nullptr;
    EmeraldCandidateTableCount = -1;
}

Task* BrokenSmokeStart() { return BrokenDownSmokeStart(0); }
Task* FootstepsStart(Task* parent) { return ObjectAsiotoStart(parent, 0, 4, 3); }
void SwitchesClear() { std::memset(SwitchStates, 0, sizeof SwitchStates); }

// The message window and the trails are reached through the common hook
// table by code that does not know the stage; the slots after them belong
// to whichever module fills them next, so a stage starts them empty.
void CallbacksSet() {
    CommonHookTableClear();
    CommonHookTable.messageOpen = EfMsgWndOpenHook;
    CommonHookTable.trailCreate = TrailCreate;
    CommonHookTable.trailUpdate = TrailUpdate;
    CommonHookTable.trailFree = TrailFree;
}

// Stage 08's look of the hunt's pieces (the radar record): first word 0, the
// stage's piece model and texture list for all three appearances, spin step
// 192 and bob speed 384; the release puts the default back. The stage's model
// and list are its data's "sh_emerald_model" and "texlist_sh_emerald"; a data
// set without them keeps the default ones, so the pieces still show.
void RadarSet(bool stageValues) {
    if (!stageValues) {
        EmeraldLookTable = EmeraldLookDefault;
        return;
    }
    EmeraldLook look = EmeraldLookDefault;
    look.flag = 0;
    void* model = StageSymbol("sh_emerald_model");
    auto* list = static_cast<qzTexList*>(StageSymbol("texlist_sh_emerald"));
    for (int a = 0; a < 3; ++a) {
        if (model) look.model[a] = model;
        if (list) look.texList[a] = list;
    }
    look.spinStep = 192;
    look.bobSpeed = 384;
    EmeraldLookTable = look;
}

void BillboardCombine(int on) { BillboardSmokeMode = on ? 1 : 0; }

void LandManagerDelete() {
    if (LandManagerTask) TaskDelete(LandManagerTask);
}

} // namespace

const StageServices StageServicesDefault = {
    .twoPlayer = [] { return TwoPlayerMode != 0; },
    .storyPlay = [] { return StoryKind != 0; },
    .symbol = DataLibGetSymbol,
    .bgmStart = BgmStartCreate,
    .landInstall = LandInstall,
    .landInstallSized = LandInstallSized,
    .landInstallWhole = LandInstallWhole,
    .landInstallLit = LandInstallLit,
    .landDrawDistance = LandDrawDistance,
    .landFitChunkBounds = [](const void* table) { LandTableCalcBoundsChunk(static_cast<const LandTable*>(table)); },
    .landFitModelBounds = [](const void* table) { LandTableCalcBounds(static_cast<const LandTable*>(table)); },
    .billboardCombine = BillboardCombine,
    .landMapLoad = LandMapLoadFrom,
    .landMapFree = LandMapFree,
    .texturesLoad = TexturesLoad,
    .texturesFree = TexturesFree,
    .placementLoad = PlacementLoad,
    .placementSet = PlacementSet,
    .placementFree = PlacementFree,
    .setObjectDelete = SetObjectEnd,
    .camerasLoad = CameraFilesLoad,
    .particlesStart = ParticlesStart,
    .particlesFree = ParticleCoreDelete,
    .lightDefaults = LightDefaults,
    .lightFileLoad = LightFileLoad,
    .musicFadeIn = BgmFadeIn,
    .musicSetStage = BgmSetStageMusic,
    .musicStop = BgmStop,
    .clipRange = qzClipRangeSet,
    .paths = Paths,
    .killZones = [](const KillZoneEntry* list) { CreateKillPlayerFallingDownStageP(list); },
    .motionsInstall = StageMotionsInstall,
    .motionsRemove = StageMotionsRemove,
    .hookInstall = StageHookSlotInstall,
    .hookClear = StageHookSlotClear,
    .splashTexturesLoad = [] { SplashLoadTextures(); },
    .splashTexturesFree = SplashReleaseTextures,
    .splashStart = SplashStart,
    .fogStart = FogStart,
    .fogLoad = [](const char* file, FogRecord* record) { FogLoadFile(file, record); },
    .fogOff = FogOff,
    .fogSet = QXVFogSet,
    .fogReset = FogReset,
    .fogColourAverage = qzFogColorAverage,
    .objectLightsStart = EfObjLightStart,
    .objectLightsFree = ObjectLightsFree,
    .muddyStart = MuddyStartOne,
    .messagesLoad = MessagesLoad,
    .messagesFree = MsgerFreeStageMessages,
    .hintBoxLoad = HintBoxLoad,
    .hintBoxFree = HintBoxMessagesFree,
    .huntFileLoad = HuntFileLoad,
    .huntFileFree = HuntFileFree,
    .huntTablesSet = HuntTablesSet,
    .huntTablesClear = HuntTablesClear,
    .smokeStart = SmokeStart,
    .whiteBreathStart = WhiteBreathStart,
    .brokenSmokeStart = BrokenSmokeStart,
    .footstepsStart = FootstepsStart,
    .callbacksSet = CallbacksSet,
    .switchesClear = SwitchesClear,
    .soundBank = SeLoadStageBank,
    .radarSet = RadarSet,
    .landManagerDelete = LandManagerDelete,
    .taskDelete = TaskDelete,
    .fogStartDefault = FogStartDefault,
    .soundTimed = [](Task* owner, int id, int priority, int volume, int frames) {
        SePlayTimed(id, owner, priority, volume, frames);
    },
    .voicePlay = [](int voice) { VoicePlayNormal(voice); },
    .missedByZone = PlayerMissedByZone,
};

const StageServices* StageServicesCurrent = &StageServicesDefault;

void* StageSymbol(const char* name) {
    return name && StageServicesCurrent->symbol ? StageServicesCurrent->symbol(name) : nullptr;
}

void* StageSymbolRequired(const char* source, const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, source, "the stage data has no \"%s\": skipped", name);
    return p;
}

const PathRecord* const* StagePathsOrNone(const char* name) {
    static const PathRecord* const kNoPaths[] = {nullptr};
    auto* list = static_cast<const PathRecord* const*>(StageSymbol(name));
    return list ? list : kNoPaths;
}
