// The karate master "AL_KarateMaster": the stage row's prolog, the set-up of
// land, pictures, names, lights, messages and the player parked out of the
// way, the main task's start on the second frame, the per-frame hold and the
// second garden's check, the release; and the sound played twice.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/text/pet_messages.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

namespace {

// One task drives the stage by swapping its own exec function: the first run loads and sets up,
// the second creates the main task, and later runs turn the parked player back and poll the other
// garden while its trigger is set. Set-up also installs the destructor, which gives back the
// textures, names, messages and land. Separately, KarateSoundTwice plays a sound and leaves a
// short-lived child task to repeat it.
constexpr int kParkedYaw = -0x4000;

// The stage's texture table: the common effect pictures bound to the effect
// models.
TexlistPair g_karateTextures[] = {{"efftex_common", &EffCommonTexList}, {nullptr, nullptr}};
qzTexList* const* const g_karateTextureModels[] = {EffCommonTexLists, nullptr};

constexpr LightSlot kLightMain = {{0.1f, -0.9f, -0.3f}, 0.9f, 0.45f, {1.0f, 1.0f, 1.0f}};
constexpr LightSlot kLightBack = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.0f, {0.4f, 0.6f, 0.5f}};
constexpr LightSlot kLightObjects = {{0.0f, 0.5f, -0.7f}, 0.7f, 0.5f, {1.0f, 1.0f, 1.0f}};

void SetUpLights() {
    for (int slot : {0, 2, 3})
        LightSlotSet(slot, &kLightMain);
    LightSlotSet(1, &kLightBack);
    LightSlotSet(4, &kLightObjects);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(0);  // the stage's default light user
    LightMode2Set(2); // the judge and the drummers
    ApplyPlayerLight(0);
    qzFogColorAverage(0xBBBBFFu, 0xFF3333FFu, 0x3333FFu);
    CameraWorks[0].fovTarget = 0x2AAA;
    CameraWorks[0].fovStep = 0x4000;
}

void ParkPlayer() {
    PlayerSetCommand(0, kCommandPlayMotion, 6);
    PlayerSetPosition(0, 150.0f, 0.0f, 0.0f);
    if (EntityData* p = PlayerEntities[0]) p->rot.y = kParkedYaw;
}

void HoldPlayer(Task* task) {
    EntityData* m = task->entity;
    // The first call just moves mode from 0 to 1. From the next frame on the rotation is written
    // again on every call, so a turn made elsewhere does not last; the position is set once, in
    // ParkPlayer.
    if (m->mode == 0) {
        m->mode = 1;
    } else if (m->mode == 1) {
        if (EntityData* p = PlayerEntities[0]) {
            p->rot.x = p->rot.z = 0;
            p->rot.y = kParkedYaw;
        }
    }
}

// The sound's second play: counts its frames (not while paused), plays and goes.
void SoundAgainExec(Task* task) {
    if (StageState == kStagePause) return;
    EntityData* e = task->entity;
    // Testing after the decrement makes an interval of 3 play on the third unpaused run, while 0
    // and 1 both play on the first.
    if (e->counter > 0) --e->counter;
    if (e->counter > 0) return;
    SePlay(e->rot.x, task->parent);
    TaskSetDeleted(task);
}

} // namespace

void AL_KarateMasterProlog() {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, AL_KarateMasterSetUp, "AL_KarateMaster");
    // HoldPlayer uses task->entity without a check, so a task that got no entity must go before
    // its first run.
    if (task && !task->entity) TaskDelete(task);
    AL_CreateShadowTex();
}

void AL_KarateMasterSetUp(Task* task) {
    BgmStop();
    LandManagerWithLights(static_cast<const LandTable*>(StageSymbol("objLandTableVobiKarate")));
    AL_LoadTexList(1, "al_karate_obj_tex");
    TexlistTableLoad(g_karateTextures, g_karateTextureModels);
    const bool japanese = TextLanguage == 0;
    // With a language above 5 neither the pictures nor the names are loaded, and KarateNameGet
    // then has no block to read and returns null.
    if (TextLanguage <= 5) {
        AL_LoadTexList(1, japanese ? "al_karate_adv_tex_j" : "al_karate_adv_tex_e");
        KarateNameFileLoad(japanese ? "MsgVobiKarateName_j.bin" : "MsgVobiKarateName_e.bin");
    }
    SetUpLights();
    ALW_CreateControl();
    // Set-up runs once because it replaces itself here. The destructor is also installed here, so
    // a task deleted before its first run does not go through AL_KarateMasterRelease.
    task->exec = AL_KarateMasterSecond;
    task->display = NullTaskFunc;
    task->destructor = AL_KarateMasterRelease;
    ParkPlayer();
    AL_LoadStageMessages("msgVobiKarate");
    AL_LinkResetPorts();
    AL_CreateRacePadTask();
    AL_AnotherGardenFlag = 0;
    // Subtracting from 1 picks the other of two copies: index 0 loads copy 1, index 1 loads copy
    // 0. A nonzero result is what makes AL_KarateMasterExec keep checking.
    AL_AnotherGardenTrigger = AL_CardLoadGarden(1 - AL_GetGardenCopyIndex());
}

void AL_KarateMasterSecond(Task* task) {
    KarateMainCreate();
    task->exec = AL_KarateMasterExec;
}

void AL_KarateMasterExec(Task* task) {
    HoldPlayer(task);
    if (AL_AnotherGardenTrigger) AL_CheckAnotherGarden();
}

void AL_KarateMasterRelease(Task*) {
    BgmStop();
    VoiceStopAll();
    SeStopAll();
    AL_FreeStageMessages();
    AL_ReleaseTexLists(1);
    TexlistTableFree(g_karateTextures, g_karateTextureModels);
    KarateNameFileFree();
    LandManagerDelete();
    AL_LinkClearResetFlag();
}

void KarateSoundTwice(Task* parent, int sound, int interval) {
    SePlay(sound, parent);
    // The repeat is a child of the parent, so without one the sound plays once.
    if (!parent) return;
    Task* again = TaskCreateChild(kTaskEntity, SoundAgainExec, parent);
    if (!again) return;
    if (!again->entity) {
        TaskDelete(again);
        return;
    }
    // Here rot.x carries the sound number, not an angle, and SoundAgainExec reads it back. A
    // negative interval becomes 0, since -1 cast to 16 bits unsigned would count 65535 frames.
    again->entity->rot.x = sound;
    again->entity->counter = static_cast<std::uint16_t>(interval > 0 ? interval : 0);
}

namespace PetActivityPrologs {
void Karate() {
    AL_KarateMasterProlog();
}
bool KarateOpen() {
    return true;
}
} // namespace PetActivityPrologs
