// The world control task: one per pet stage, reinitialising the entity table
// at its creation and at its end so that no entity outlives a stage.
#include "src/petworld/stage/alw_control.h"

#include "graphics/shader/qxv_shader.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

namespace {

// Runs the per-frame work of a pet stage through one task and the shared AlwControl state.
// ALW_CreateControl installs the step, display and destructor functions and clears the world. The
// step moves the light, picks a state by stage kind and, in gardens only, runs the parameter timer
// and the hat roll. The display function copies the view matrices and packs the garden save once
// per pause.
constexpr int kActionBefore = 61;
constexpr int kActionAfter = 62;

// A hat turns up only for these two characters.
bool HatCharacter() {
    return Player1Character == 4 || Player1Character == 5;
}

void LightFollowsView() {
    const qzVector far = {100000.0f, 1000000.0f, -100000.0f};
    qzVector at{};
    qzPointTransformTop(&far, &at);
    QXVLightRecord light{};
    // The rest of slot 0's record is carried over, so only the position changes; an empty slot
    // starts from a zeroed record.
    if (const QXVLightRecord* current = QXVLightSlotGet(0)) light = *current;
    light.position[0] = at.x;
    light.position[1] = at.y;
    light.position[2] = at.z;
    QXVLightUpload(0, &light);
}

void MaybeHat() {
    EntityData* player = PlayerEntities[0];
    if (!player || !HatCharacter()) return;
    if (AL_CountUsedHatEntries() >= 24) return;
    // previousAction holds an earlier frame's action, so the roll happens once at the change and
    // not on each frame spent in action 62.
    if (AlwControl.previousAction == kActionBefore && player->action == kActionAfter) {
        // With 0 hats n is 1 and the chance 0.2; with 1 hat it is 0.2 / 4 = 0.05, with 3 hats 0.2
        // / 16 = 0.0125.
        const int n = WorldEntities.count[kAlwHat] + 1;
        const float u = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        if (u < 0.2f / static_cast<float>(n * n)) {
            // A hat needs a free save entry; without one the successful roll gives nothing.
            if (ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwHat)) {
                const qzVector at = {player->pos.x, player->pos.y + 2.0f, player->pos.z};
                const qzVector velocity = {0.0f, 1.5f, 0.0f};
                // 360 * 182.04445 is about 65536, a full turn in angle units, so a random fraction
                // of 0.5 gives 32768, half a turn.
                const int facing = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f *
                                                    360.0f * 182.04445f);
                ALO_CreateObakeHead(AL_GetStageKind() == 3 ? 2 : 1, &at, facing, &velocity, entry);
            }
        }
    }
    AlwControl.previousAction = player->action;
}

} // namespace

float ALW_HatChance(int hats) {
    // MaybeHat computes the same formula itself, so a change here must be made there too.
    const int n = hats + 1;
    return 0.2f / static_cast<float>(n * n);
}

int ALW_CreateControl() {
    if (AlwControl.task) TaskDelete(AlwControl.task);
    AlwControl.task = TaskCreateWithWork(kTaskEntity, 1, ALW_Control, "ALW_Control");
    if (AlwControl.task) {
        AlwControl.task->display = ALW_ControlDisplay;
        AlwControl.task->destructor = ALW_ControlDestructor;
    }
    ALW_InitWorld();
    AlwControl.timerCounters[0] = AlwControl.timerCounters[1] = 0;
    AlwControl.worldActive = 1;
    return 1;
}

void ALW_Control(Task* task) {
    LightFollowsView();
    EntityData* e = task->entity;
    switch (e->action) {
    case 0:
        // -1 matches no real action here, so the first garden frame cannot pass for a change from
        // 61 to 62.
        AlwControl.previousAction = -1;
        e->action = 1;
        break;
    case 1:
        e->action = AL_IsGardenKind(AL_GetStageKind()) ? 2 : 3;
        break;
    case 2:
        AL_ParamTimerSlot();
        MaybeHat();
        break;
    default:
        break;
    }
    // Parity alternates between 0 and 1, so each counter is cleared every second frame while the
    // other keeps its value for one more.
    AlwControl.parity ^= 1;
    AlwControl.parityCounters[AlwControl.parity] = 0;
}

void ALW_ControlDisplay(Task*) {
    qzMtxCopy(&AlwControl.view, qzMatrixStack.top);
    qzMtxInvert(&AlwControl.viewInverse, qzMatrixStack.top);
    if (StageState == kStagePause) {
        // The flag limits the pack to the first displayed frame of a pause; leaving the pause arms
        // it again.
        if (!AlwControl.pausePacked) {
            AL_PackGardenSaveData();
            AlwControl.pausePacked = 1;
        }
    } else {
        AlwControl.pausePacked = 0;
    }
}

void ALW_ControlDestructor(Task* task) {
    // The pointer is cleared only if it still names this task, so a newer control task keeps its
    // own.
    if (AlwControl.task == task) AlwControl.task = nullptr;
    ALW_InitWorld();
}
