// The game-mode machine: one switch over GameMode, run once a frame. Stage
// modes hand each frame to the stage game machine; every other mode loads a
// module by name, calls its load once, then its hook each frame until the hook
// reports done or abort, and unloads it again.
#include "src/app/game_mode.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/loading_jobs.h"
#include "src/app/main_gc.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/advertise.h"
#include "src/hud/ef_itempanel.h"
#include "src/hud/hud.h"
#include "src/object/murakdrive.h"
#include "src/save/save_record.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"
#include "src/stage_module/stage_module.h"

#include <cstdio>
#include <cstring>

QXVTexBinding* MenuButtonPicture;

// The lists held through stage play: the HUD's pictures, the item icons and
// the drive's picture.
const TexlistPair GameModeCommonLists[4] = {
    {"CONSOLE", &HudConsoleTexList},
    {"AL_PANEL", &ItemPanelTexList},
    {"MURAKDRIVE_TEX", &MurakDriveTexList},
    {nullptr, nullptr},
};

namespace {
// Every stage entry loads them; the core keeps the table.
const bool g_commonListsSet = [] {
    TexlistCommonTable = GameModeCommonLists;
    return true;
}();
} // namespace

namespace {

constexpr unsigned kRandomSeed = 0xDEAD0CABu;

// Hook results of the non-stage modules.
constexpr int kHookStay = 0;
constexpr int kHookDone = 1;
constexpr int kHookDoneToo = -1;
constexpr int kHookAbort = -2;
constexpr int kHookLogosAbort = -3;

bool IsDone(int result) { return result == kHookDone || result == kHookDoneToo; }

// The current descriptor's load. With no module switched in yet there is
// nothing to call.
void DescriptorLoad() {
    if (CurrentModule && CurrentModule->load) CurrentModule->load();
}

// The current descriptor's per-frame hook. A missing descriptor or hook, or a
// stage's descriptor (whose hook is a task exec) left current by a failed
// switch, stays in the mode.
int DescriptorHook() {
    if (!CurrentModule || CurrentModule->kind == kModuleKindPlay || !CurrentModule->hook.frame) return kHookStay;
    return CurrentModule->hook.frame();
}

// Back to the front end after an abort.
void AbortToFrontEnd() {
    GameMode = kModeToFrontEnd;
    AttractLoop = 0;
    TitleReturnKind = 1;
    MenuReturn = 0;
}

// Set while a module mode runs without its module: the mode reports done on
// its first frame and nothing is unloaded.
bool g_moduleAbsent = false;

// A module that could not be switched in (no row, or its stub missing or
// damaged) would leave its mode running the previous descriptor, or nothing,
// for good. The mode says so once and counts as done: the event as
// played, the emblems as shown, the logos as seen, so the game goes on where
// the module would have led. Without the front end itself there is nothing
// left to go to, and the machine rests.
void ModuleMissing(const char* name, int runMode) {
    ModuleFinish(true);
    if (std::strcmp(name, "ADVERTISE") == 0) {
        Magic::Base::Log(Magic::Base::kLogError, "game", "the front end \"%s\" is missing: nothing to show", name);
        DemoMode = 0;
        GameMode = kModeIdle3;
        return;
    }
    Magic::Base::Log(Magic::Base::kLogError, "game", "module \"%s\" is missing: passed over", name);
    g_moduleAbsent = true;
    GameMode = runMode;
}

// The "load" half of a module mode.
void ModuleModeLoad(const char* name, int useHeap, int runMode) {
    ModuleJustLoaded = 1;
    const ModuleEntry* row = ModuleTableFind(name);
    ModuleLoad(name, useHeap);
    if (!row || CurrentModuleEntry != row) {
        ModuleMissing(name, runMode);
        return;
    }
    DescriptorLoad();
    GameMode = runMode;
}

// The "run" half: the hook's result.
int ModuleModeRun() {
    ModuleJustLoaded = 0;
    if (g_moduleAbsent) return kHookDone;
    return DescriptorHook();
}

void Unload(bool padReset) {
    if (!g_moduleAbsent) ModuleUnload();
    g_moduleAbsent = false;
    ModuleFinish(padReset);
}

// Runs the mode's module hook. An abort unloads the module and returns to the
// front end; true when the hook reported done (the module is unloaded then).
bool ModuleModeFinished() {
    const int result = ModuleModeRun();
    if (result == kHookAbort) {
        Unload(true);
        AbortToFrontEnd();
        return false;
    }
    if (!IsDone(result)) return false;
    Unload(false);
    return true;
}

// The pet world's stage number: its image is expanded, not switched in.
constexpr int kPetWorldStageNumber = 90;

// Whether a stage's module can be switched in (its row and its stub). The
// pet world (stages 0 and 1 are played as it) checks its own image.
bool StageBuilt(int stage) {
    if (stage < 2 || stage == kPetWorldStageNumber) return true;
    return StageModuleAvailable(stage);
}

// A stage that is not built (a story step or a menu naming it) would play on
// without its module: the machine says so and goes back to the front end,
// which reopens the menu its route names.
void StageMissing() {
    Magic::Base::Log(Magic::Base::kLogError, "game", "stage %d is not built: back to the menu", StageNumber);
    DemoMode = 0;
    AttractLoop = 0;
    GameMode = kModeToFrontEnd;
}

enum class StageEntryKind { kFull, kChain, kTestStage };

// Modes 4, 6 and 9.
void StageEntry(StageEntryKind kind) {
    ModuleJustLoaded = 1;
    LoadingTipsVisible = 1;
    LoadingTipTimer = 0;
    if (TexlistCommonTable) TexlistListLoad(TexlistCommonTable);
    else TexlistListMarkEmpty();
    if (kind != StageEntryKind::kChain) {
        StageEntryFlags[0] = 0;
        StageEntryFlags[1] = 0;
        StageEntryMark = 0xFF;
        if (kind == StageEntryKind::kFull) StageChain = 0;
        else MissionNumber = 0;
    }
    StagePlayBegin();
}

// A pending front-end choice, consumed; -2 when none is pending.
int TakeSelectedCharacter() {
    if (SelectedCharacter.valid != 1 || SelectedCharacter.value == -2) return -2;
    const int character = SelectedCharacter.value;
    SelectedCharacter.value = -2;
    return character;
}

// The character of the next stage of the final chain, by the stage just
// played; -1 leaves the character as it is.
int ChainCharacterAfter(int stage) {
    switch (stage) {
    case 34: return kCharVexon;
    case 35: return kCharGorvakWalker;
    case 36: return kCharKitsoWalker;
    case 37: return kCharSorla;
    case 38: return kCharBrawlkin;
    default: return -1;
    }
}

// Mode 5: what the stage game machine's result leads to.
void StageResult(int result) {
    if (result == kStageBackToMenu) {
        StagePlayEnd();
        ModuleFinish();
        GameMode = kModeToFrontEnd;
        if (TitleReturnKind != 2) TitleReturnKind = 1;
        EmblemGetCheck();
        AttractLoop = 0;
    } else if (result == kStageOverGoOn) {
        // The stage machine has already moved StageNumber on to the next stage.
        const int played = PrevStage;
        StagePlayEnd();
        if (StageChain) {
            GameMode = kModeStageEntryChain;
            int character = TakeSelectedCharacter();
            if (character == -2) character = ChainCharacterAfter(played);
            if (character >= 0) Player1Character = character;
        } else if (StageRepeat || TwoPlayerMode) {
            GameMode = kModeStageEntryChain;
        } else if (StoryKind != 0) {
            GameMode = kModeStoryStep;
        } else {
            GameMode = kModeToFrontEnd;
            AttractLoop = 0;
        }
        ModuleFinish();
        EmblemGetCheck();
    }
}

// Step 3 of the front-end entry: switch the front end in.
void FrontEndLoad() {
    StoryKind = 0;
    StoryStep = 0;
    StoryStepLast = 0;
    StoryAdvance = 1;
    ModuleModeLoad("ADVERTISE", 0, kModeFrontEndRun);
    AttractLoop = 1;
    TitleReturnKind = 0;
}

// Mode 13.
void FrontEndEnter() {
    if (ClearSaveRequest) {
        ClearSaveRequest = 0;
        std::memset(SaveRecordData, 0, sizeof SaveRecordData);
        SaveRecordState = 0xFF;
    }
    if (!AttractLoop || MenuReturn != 0) {
        FrontEndLoad();
        return;
    }
    // A return through the attract loop: the boot logos come first on every
    // third pass.
    if (FrontEndPasses % 3 == 0) {
        AttractLoop = 1;
        GameMode = kModeLogosLoad;
        NextGameMode = kModeFrontEndEnter;
        FrontEndPasses += 1;
        ReturnGameMode = kModeFrontEndEnter;
        LogoKind = 1;
        TitleReturnKind = 0;
        return;
    }
    if (LoadingTipsResetRequest) {
        LoadingTipsVisible = 1;
        LoadingTipTimer = 0;
        LoadingTipsResetRequest = 0;
    }
    MenuButtonPictureLoad();
    FrontEndLoad();
    FrontEndPasses += 1;
}

} // namespace

void CharacterSelectInit() {
    const int character = TakeSelectedCharacter();
    Player1Character = character == -2 ? kCharVexon : character;
    platform::crt::Srand(kRandomSeed);
}

void EmblemGetCheck() {
    if (FrontEndOrigin == 6) {
        if (TwoPlayerMode) {
            ReturnGameMode = kModeFrontEndEnter;
            GameMode = kModeLogosLoad;
            LogoKind = 2;
            AttractLoop = 0;
        }
        return;
    }
    if (StoryKind == 15) return;
    if (SaveRecordData[kSaveRecordEmblemCount] != EmblemCount) {
        ReturnGameMode = GameMode;
        GameMode = kModeEmblemLoad;
    }
}

void ModuleFinish(bool padReset) {
    if (padReset) PadRepeatReset();
    TexlistListFree();
    qzTextureReleaseAll();
    GraphicsDefaultsSet();
}

int GameModeMachine() {
    int result = kHookStay;
    switch (GameMode) {
    case kModeStart:
        CharacterSelectInit();
        [[fallthrough]];
    case kModeFrontEndCheck:
    case kModeFrontEndCheck2:
        if (FrontEndReturn) {
            AttractLoop = 0;
            GameMode = kModeFrontEndEnter;
        } else {
            GameMode = kModeToFrontEnd;
        }
        break;
    case kModeToFrontEnd:
        GameMode = kModeFrontEndEnter;
        break;
    case kModeStageEntry:
        if (!StageBuilt(StageNumber)) {
            StageMissing();
            break;
        }
        StageEntry(StageEntryKind::kFull);
        GameMode = kModeStagePlay;
        break;
    case kModeStagePlay:
        ModuleJustLoaded = 0;
        StageResult(StageGameMachine());
        break;
    case kModeStageEntryChain:
        if (!StageBuilt(StageNumber)) {
            StageMissing();
            break;
        }
        StageEntry(StageEntryKind::kChain);
        GameMode = kModeStagePlay;
        break;
    case kModeEventLoad:
        ModuleModeLoad("EVENT", 1, kModeEventRun);
        break;
    case kModeEventRun:
        result = ModuleModeRun();
        if (result == kHookAbort) {
            Unload(false);
            if (DemoMode == 1) {
                GameMode = kModeToFrontEnd;
                return 1;
            }
            AbortToFrontEnd();
        } else if (IsDone(result)) {
            LoadingTipsVisible = 0;
            Unload(false);
            GameMode = NextGameMode;
            if (FrontEndOrigin != 6 && StoryKind == 3) EmblemGetCheck();
            AttractLoop = 0;
        }
        break;
    case kModeTestStageEntry:
        StageEntry(StageEntryKind::kTestStage);
        GameMode = kModeTestStagePlay;
        break;
    case kModeTestStagePlay:
        ModuleJustLoaded = 0;
        if (StageGameMachine() != kStageContinueRunning) {
            StagePlayEnd();
            GameMode = kModeToFrontEnd;
            ModuleFinish();
            DemoMode = 0;
            TitleReturnKind = 0;
        }
        break;
    case kModeStoryStep:
        StoryStepRun();
        break;
    case kModeFrontEndEnter:
        FrontEndEnter();
        break;
    case kModeFrontEndRun:
        result = ModuleModeRun();
        if (result == kHookAbort) {
            Unload(true);
            GameMode = kModeToFrontEnd;
            TitleReturnKind = 1;
            MenuReturn = 0;
        } else if (result == kHookDoneToo) {
            Unload(true);
            QuitLatch = 1;
            FrontEndLeft = 1;
        } else if (result == kHookDone) {
            Unload(true);
            if (FrontEndReturn) {
                FrontEndReturn = 0;
                GameMode = kModeFrontEndEnter;
            } else {
                GameMode = NextGameMode;
            }
        }
        break;
    case kModeEndingLoad:
        ModuleModeLoad("ENDING", 0, kModeEndingRun);
        break;
    case kModeEndingRun:
        if (ModuleModeFinished()) {
            GameMode = NextGameMode;
            EmblemGetCheck();
            AttractLoop = 1;
            MenuReturn = 0;
            FrontEndPasses = 0;
        }
        break;
    case kModeEmblemLoad:
        ModuleModeLoad("EMBLEMGET", 0, kModeEmblemRun);
        break;
    case kModeEmblemRun:
        if (ModuleModeFinished()) GameMode = ReturnGameMode;
        break;
    case kModeCardWarnLoad:
        ModuleModeLoad("MCWARN", 0, kModeCardWarnRun);
        break;
    case kModeCardWarn2Load:
        ModuleModeLoad("MCWARN", 0, kModeCardWarn2Run);
        break;
    case kModeCardWarnRun:
    case kModeCardWarn2Run:
        result = ModuleModeRun();
        if (result == kHookAbort) {
            Unload(true);
            CardErrorLevel = 0;
            return 1;
        }
        if (IsDone(result)) {
            Unload(false);
            GameMode = GameMode == kModeCardWarnRun ? kModeFrontEndCheck : kModeFrontEndCheck2;
            CardErrorLevel = 0;
        }
        break;
    case kModeLogosLoad:
        ModuleModeLoad("OTHERPRINT", 0, kModeLogosRun);
        break;
    case kModeLogosRun:
        result = ModuleModeRun();
        if (result == kHookAbort || result == kHookLogosAbort) {
            Unload(true);
            GameMode = kModeToFrontEnd;
            return 1;
        }
        if (IsDone(result)) {
            Unload(true);
            GameMode = ReturnGameMode;
        }
        break;
    default:
        // Modes 3 and 11, and any value outside the table, do nothing.
        break;
    }
    return 0;
}
