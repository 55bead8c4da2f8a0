// Stage 37's per-frame hook: the first frame starts the poison surface, the
// wall, the closing shot and the cover and shows the opening hint; then the
// machine hum every frame while time flows.
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/stage_kit/final_base/cc_hints.h"
#include "src/stg37_FinalBaseSorla/ef_cc2_background.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/world/land.h"

int Stage37HumVolume(std::uint32_t t) {
    const auto angle = static_cast<std::int32_t>(static_cast<float>(t) * 136.5333f);
    return static_cast<int>(qzSinAng(angle) * 20.0f + 10.0f);
}

void Stage37Hook(Task* task) {
    PoisonColiCreate();
    FallColiCreate();
    BgAnimeCreate();
    BgCoverCreate();
    CcMessageShown[0] = 0;
    CcMessageShown[1] = 0;
    MsgerCreate(1, nullptr, nullptr, 0, kStage37OpeningMessage);
    task->exec = Stage37HookExec;
}

void Stage37HookExec(Task* task) {
    if (TimeStopMask) return;
    if (LandViewMask[0] == 2) {
        SePlayTimed(0x13, task, 1, 0, 10);
        SeSetVolumeOwned(task, 0x13, -20);
        return;
    }
    const void* owner = reinterpret_cast<const char*>(task) + 1;
    SePlayTimed(0x15, owner, 1, 0, 10);
    SeSetVolumeOwned(owner, 0x15, Stage37HumVolume(static_cast<std::uint32_t>(PlayFrameCount)));
}
