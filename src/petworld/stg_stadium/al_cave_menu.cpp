// The stadium menu's work and master "AL_CaveMenuMaster": the cursor over
// the race entrance, karate and the way back, and what a confirm or cancel
// sets off.
#include "src/petworld/stg_stadium/al_cave_menu.h"

#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage/pause_menu.h"

// Runs the stadium menu from one shared work block owned by its master task. Each frame the master
// turns the button words into a short list of acts, which changes nothing but the cursor, and then
// carries the acts out in order. Creating the menu switches StageMenuSwitch off, and the master's
// destructor switches it on again and frees the work.
CaveMenuWork* AL_CaveMenu;

namespace {

constexpr const char* kSource = "Vobi/stg_stadium/al_cave_menu";
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kConfirm = 0x4, kCancel = 0x2;
constexpr int kSeCursor = 0x8000, kSeConfirm = 0x100E, kSeBack = 0x8013, kSeChange = 0x1032;
constexpr int kEntranceKind = 5, kKarateKind = 10, kNeutralGardenKind = 1;

// Doesn't check for room. AL_CaveMenuStep pushes at most one act per button, so the array needs
// space for four.
void Push(CaveMenuActs& acts, CaveMenuAct act) {
    acts.act[acts.count++] = act;
}

// Off to the entrance: the sounds fade, nothing is carried along.
void LeaveForEntrance() {
    SeStopAll();
    if (AdxWork) AdxWork->request = 3;
    VoiceStopAll();
    AL_Carried.record = nullptr;
    AL_PackGardenSaveData();
    // The previous kind is recorded only on a real change; otherwise the entrance would be noted
    // as its own predecessor.
    if (AL_CurrentKind() != kEntranceKind) {
        AL_PreviousKind() = AL_CurrentKind();
        AL_NextKind() = kEntranceKind;
    }
    EndReason = kEndRestartPoint;
    // Has to come after SeStopAll, or the stop would take this sound as well.
    SePlay(kSeChange);
    ParticleFreeAll();
}

void Do(Task* task, CaveMenuAct act) {
    switch (act) {
    case CaveMenuAct::CursorSound:
        SePlay(kSeCursor, task);
        break;
    case CaveMenuAct::Race:
        LeaveForEntrance();
        SePlay(kSeConfirm, task);
        break;
    case CaveMenuAct::Karate:
        // Only into a karate hall that runs: the menu stays otherwise.
        if (!PetActivityPrologs::KarateOpen()) break;
        AL_ChangeStage(kKarateKind);
        SePlay(kSeConfirm, task);
        break;
    case CaveMenuAct::Garden:
        AL_ChangeStage(kNeutralGardenKind);
        SePlay(kSeBack, task);
        break;
    }
}

} // namespace

// The buttons are handled in sequence on the same cursor, so confirm acts on the row reached by an
// up or down of the same frame.
CaveMenuActs AL_CaveMenuStep(std::int32_t& cursor, std::uint32_t menuPress, std::uint32_t padPressed) {
    CaveMenuActs acts{};
    if (menuPress & kUp) {
        // The cursor stops at the ends without wrapping, but the sound is asked for even when it
        // can't move.
        if (cursor > kCaveChoiceRace) --cursor;
        Push(acts, CaveMenuAct::CursorSound);
    }
    if (menuPress & kDown) {
        if (cursor < kCaveChoiceBack) ++cursor;
        Push(acts, CaveMenuAct::CursorSound);
    }
    if (menuPress & kConfirm) {
        if (cursor == kCaveChoiceRace) Push(acts, CaveMenuAct::Race);
        else if (cursor == kCaveChoiceKarate) Push(acts, CaveMenuAct::Karate);
        else if (cursor == kCaveChoiceBack) Push(acts, CaveMenuAct::Garden);
    }
    // Leaving by cancel takes two presses from another row: the first moves to the way back, the
    // second goes to the garden. It reads the pad's pressed word, not the menu word the other
    // buttons use.
    if (padPressed & kCancel) {
        if (cursor != kCaveChoiceBack) {
            cursor = kCaveChoiceBack;
            Push(acts, CaveMenuAct::CursorSound);
        } else {
            Push(acts, CaveMenuAct::Garden);
        }
    }
    return acts;
}

void AL_CaveMenuMaster(Task* task) {
    if (!AL_CaveMenu) return;
    const CaveMenuActs acts = AL_CaveMenuStep(AL_CaveMenu->cursor, MenuPress[0], GamePads[0].pressed);
    for (int i = 0; i < acts.count; ++i)
        Do(task, acts.act[i]);
}

void AL_CaveMenuRelease(Task*) {
    StageMenuSwitch = 1;
    if (!AL_CaveMenu) return;
    MemFreeTagged(AL_CaveMenu, kSource, __LINE__);
    // Cleared so that the master does nothing afterwards and AL_CaveMenuCreate can build a new
    // work.
    AL_CaveMenu = nullptr;
}

void AL_CaveMenuCreate() {
    // A second call keeps the existing work and master but still creates the back button, welcome
    // and arrows again.
    if (!AL_CaveMenu) {
        auto* work = static_cast<CaveMenuWork*>(MemCallocTagged(1, sizeof(CaveMenuWork), kSource, __LINE__));
        if (work) {
            Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_CaveMenuMaster, "AL_CaveMenuMaster");
            // A task without entity data is given up. Its destructor isn't set yet, so
            // AL_CaveMenuRelease doesn't run for it and the work is freed in the branch below.
            if (task && !task->entity) {
                TaskDelete(task);
                task = nullptr;
            }
            if (task) {
                work->master = task;
                task->display = NullTaskFunc;
                task->destructor = AL_CaveMenuRelease;
                // Published last, so the shared pointer is set only when both the work and its
                // master exist. From here the destructor is what frees the block.
                AL_CaveMenu = work;
            } else {
                MemFreeTagged(work, kSource, __LINE__);
            }
        }
    }
    AL_CaveBackButtonCreate(320.0f, 400.0f);
    AL_CaveWelcomeCreate(320.0f, 56.0f);
    AL_CaveArrowCreate(0, 320.0f, 128.0f);
    AL_CaveArrowCreate(1, 320.0f, 184.0f);
    StageMenuSwitch = 0;
}
