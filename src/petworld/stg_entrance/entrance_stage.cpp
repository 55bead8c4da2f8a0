// The entrance's master "AL_EntranceMaster": player 1 walks in from the far
// end, its lamps, elevator and gate, and the stage messages.
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_camera.h"
#include "src/petworld/stage/pet_sky.h"
#include "src/petworld/stage/pet_stage_look.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_entrance_plates.h"
#include "src/petworld/text/pet_messages.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

namespace {

// Runs the entrance as one task, from set-up to teardown. AL_EntranceProlog creates it with the
// constructor as its first step; the constructor loads the stage's resources and then puts the
// frame, display and destructor callbacks in the task. From then on the frame callback advances a
// small walk, whose state and frame count live in the task's entity, and moves player 0 down the z
// axis until it is held at the end. PauseBlock is set again on each frame and cleared by
// AL_EntranceEpilog.
const StageServices* Services() {
    return StageServicesCurrent;
}

void EntranceFrame(Task* task) {
    PauseBlock = 1;
    // The trigger holds what the constructor's garden load returned, so the check is skipped when
    // that was zero.
    if (AL_AnotherGardenTrigger) AL_CheckAnotherGarden();
    AL_EntranceWalkFrame(task->entity);
}

void EntranceSkyDisplay(Task*) {
    AL_DrawSky(kEntranceSky);
}

void EntranceDestructor(Task*) {
    AL_LinkClearResetFlag();
    AL_FreeStageMessages();
    AL_EntranceSpriteTablesClear();
    AL_ReleaseTexLists(1);
    // A level of 0 or below means there is none to release, and the -1 stored afterwards keeps a
    // later pass from releasing the same level twice.
    if (AL_EntranceCameraLevel > 0) CameraReleaseLevel(0, AL_EntranceCameraLevel);
    AL_EntranceCameraLevel = -1;
    // Both the service table and this entry may be null, so each is tested before the call.
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
}

void EntranceConstructor(Task* task) {
    QXVLog("VobiStgEntrance Constructor\n");
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTableEntrance"))) {
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
        LandDrawEnabled = 1;
    }
    // Language 0 takes the Japanese texture lists; any other value takes the English ones.
    const bool japanese = TextLanguage == 0;
    for (const char* name : {"AL_ENTRANCE_OBJ", "AL_ENT_RIVAL_TEX", "AL_RACE_MAP_TEX",
                             japanese ? "AL_TEX_ENT_COMMON_JP" : "AL_TEX_ENT_COMMON_EN",
                             japanese ? "AL_ENT_CHAR_J_TEX" : "AL_ENT_CHAR_E_TEX",
                             japanese ? "AL_ENT_TITLE_J_TEX" : "AL_ENT_TITLE_E_TEX"})
        AL_LoadTexList(1, name);
    AL_EntranceSpriteTablesSet();
    AL_StageFogLightApply(PetStageLook::Entrance);
    AL_StageMusicStart("c_btl_cv.adx");
    AL_SetStageCameraView(kEntranceCameraFov, kEntranceCameraFovStep);
    ALW_CreateControl();
    AL_EntranceDone = 0;
    AL_EntranceObjectsSetUp();
    // Replacing exec ends the set-up: the next run of the task goes to EntranceFrame, not back
    // here.
    task->exec = EntranceFrame;
    task->display = EntranceSkyDisplay;
    task->destructor = EntranceDestructor;
    AL_CreateCarriedCreature();
    task->entity->index = 16;
    AL_EntranceHoldPlayer();
    AL_LoadStageMessages("msgVobiEntrance");
    AL_CreateShadowTex();
    AL_LinkResetPorts();
    AL_JoyInputReset();
    AL_AnotherGardenFlag = 0;
    // Asks for the garden copy that is not in use: index 0 loads 1, and index 1 loads 0.
    AL_AnotherGardenTrigger = AL_CardLoadGarden(1 - AL_GetGardenCopyIndex());
}

} // namespace

// Used at set-up and again when the walk ends; without a player 0 it does nothing.
void AL_EntranceHoldPlayer() {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    // The command byte and its pending flag only: the parameter (the motion
    // the command plays) stays as the work holds it.
    p->command = kCommandPlayMotion;
    p->flags |= kEntityCommandPending;
    p->rot.y = kEntranceFacing;
}

void AL_EntranceWalkFrame(EntityData* m) {
    EntityData* p = PlayerEntities[0];
    PlayerWork* w = PlayerWorks[0];
    // Nothing advances while the player or its work is missing, so the walk waits instead of
    // losing its first frames.
    if (!m || !p || !w) return;
    switch (m->action) {
    case 0:
        m->action = 1;
        break;
    case 1:
        p->rot.y = kEntranceFacing;
        w->speed = {0.0f, 0.0f, 0.0f};
        // Counting from 0, three frames only hold the player still and the fourth places it at the
        // start.
        if (++m->counter > 3) {
            PlayerSetPosition(0, 0.0f, 0.0f, kEntranceWalkStartZ);
            // The speed value the walk's motion reads.
            w->motionSpeedParam = kEntranceWalkMotionSpeed;
            m->action = 2;
        }
        break;
    case 2:
        // The last step is not trimmed, so the player may stop up to one kEntranceWalkStep below
        // the end value.
        if (p->pos.z > kEntranceWalkEndZ) {
            p->pos.z -= kEntranceWalkStep;
        } else {
            AL_EntranceHoldPlayer();
            // State 3 falls to the default case, so the hold command is given once.
            m->action = 3;
        }
        break;
    default:
        break;
    }
}

void AL_EntranceProlog() {
    TaskCreateWithWork(kTaskEntity, 3, EntranceConstructor, "AL_EntranceMaster");
}
void AL_EntranceEpilog() {
    PauseBlock = 0;
}
