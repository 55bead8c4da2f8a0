// The stage switch: the module of a stage number, the character exchange
// before it (walkers and their on-foot twins), and the per-stage resets and
// demo input that go with switching a stage in.
#include "src/stage_module/stage_module.h"

#include "engine/Base/Log.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/world/stage_light.h"

#include <cstdio>
#include <cstring>

std::int32_t StageSecondaryWord;

namespace {

// The module number the pet world is switched in under.
constexpr int kPetWorldStage = 90;

const char* const kBossModules[] = {"boss_zovozez", "boss_blazer", "boss_shound", "boss_zararud",
                                    "boss_golem",   "boss_last1",  "boss_last2",  "boss_golemE"};

// Player 1's character when it cannot enter `stage`: the walkers are not
// allowed in the pet world, their on-foot twins not in the action stages.
int CharacterForStage(int stage, int character) {
    if (stage == kPetWorldStage) {
        if (character == kCharGorvakWalker) return kCharGorvak;
        if (character == kCharKitsoWalker) return kCharKitso;
    } else if ((stage >= 3 && stage <= 60) || stage == 70) {
        if (character == kCharGorvak) return kCharGorvakWalker;
        if (character == kCharKitso) return kCharKitsoWalker;
    }
    return character;
}

} // namespace

const char* StageModuleName(int stage, char* buffer, std::size_t size) {
    if (stage >= 0 && stage <= 59) {
        if (!buffer || std::snprintf(buffer, size, "stg%02d", stage) >= static_cast<int>(size)) return nullptr;
        return buffer;
    }
    if (stage >= 60 && stage <= 67) return kBossModules[stage - 60];
    if (stage == 70 || stage == 71) return "cart";
    if (stage == kPetWorldStage) return "VOBIMAIN";
    return nullptr;
}

bool StageModuleAvailable(int stage) {
    char buffer[16];
    const char* name = StageModuleName(stage, buffer, sizeof buffer);
    return name && ModuleAvailable(name);
}

void StageModuleLoad() {
    // Restarts are counted per stage: the retry hints of the next stage
    // start from its first try.
    RetryCount = 0;
    StageSecondaryWord = 0;
    if (StageNumber < 2) StageNumber = kPetWorldStage;
    const int stage = StageNumber;

    qzFog.colour = 0;
    FogSuppressed = 0;

    if (ForcedCharacter != -2) {
        ForcedCharacter = -2;
    } else {
        const int character = CharacterForStage(stage, Player1Character);
        if (character != Player1Character) {
            if (PlayerTasks[0]) {
                TaskDelete(PlayerTasks[0]);
                PlayerTasks[0] = nullptr;
            }
            Player1Character = character;
            if (PlayersLoadHook) PlayersLoadHook();
        }
    }

    std::memset(StageLightBasic, 0, sizeof StageLightBasic);
    std::memset(StageLightExtended, 0, sizeof StageLightExtended);
    SeLoadCharacterBanks();

    char buffer[16];
    const char* name = StageModuleName(stage, buffer, sizeof buffer);
    if (stage == kPetWorldStage) {
        PetWorldImageExpand();
    } else if (name) {
        ModuleLoad(name, 0);
    } else {
        Magic::Base::Log(Magic::Base::kLogError, "module", "no module for stage %d", stage);
    }

    if (stage >= 0 && stage <= 59) {
        if (DemoMode == 1) DemoFramesLoad(stage, TwoPlayerMode);
        else if (DemoMode == 3) DemoMode = 1;
    }
}
