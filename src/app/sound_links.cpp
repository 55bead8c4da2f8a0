// Gives the sound code its view of the game: the stage-over byte, the
// cameras, the tasks that own sounds and the characters' banks.
#include "src/app/sound_links.h"

#include "port/app_shell.h"
#include "port/sound/sound_links.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/sound_bank.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"

namespace {

bool Camera(int n, float position[3], float facing[3]) {
    if (n < 0 || n >= kCameraMax || !CameraViews[n]) return false;
    const CameraView& c = *CameraViews[n];
    position[0] = c.position.x;
    position[1] = c.position.y;
    position[2] = c.position.z;
    facing[0] = c.direction.x;
    facing[1] = c.direction.y;
    facing[2] = c.direction.z;
    return true;
}

int TaskState(const Task* task) {
    if (!task) return 0;
    if (task->exec == TaskDelete) return -1;
    return task->entity && task->exec ? 1 : 0;
}

const float* TaskPosition(const Task* task) { return task && task->entity ? &task->entity->pos.x : nullptr; }

int StageGameStateNow() { return StageState; }
int PlayerOneCharacter() { return PlayerGetCharacter(0); }
bool MiniEventDue() { return MiniEventCheck() != 0; }
std::int64_t FrameMilliseconds() { return static_cast<std::int64_t>(QXVTimer_GetInstance()->currentMs); }

} // namespace

void SoundLinksInstall() {
    SoundLinks.stageOver = &StageOver;
    SoundLinks.twoPlayerMode = &TwoPlayerMode;
    SoundLinks.stageNumber = &StageNumber;
    SoundLinks.playerRings = PlayerRings;
    SoundLinks.camera = Camera;
    SoundLinks.taskState = TaskState;
    SoundLinks.taskPosition = TaskPosition;
    SoundLinks.stageGameState = StageGameStateNow;
    SoundLinks.playerCharacter = PlayerOneCharacter;
    SoundLinks.characterSoundBanks = CharacterSoundBanksLoad;
    SoundLinks.characterVoiceBanks = CharacterVoiceBanksLoad;
    SoundLinks.miniEventDue = MiniEventDue;
    SoundLinks.frameMilliseconds = FrameMilliseconds;
    // The story block's 256-bit area is the heard-track record: a track's bit
    // travels with the block into every save.
    SoundLinks.heardFlags = StoryBlock + kStoryBlockUpgrades;
}
