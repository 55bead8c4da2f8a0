// Provisional bodies of the front end, standing in until it is built.
#include "src/frontend/front_end.h"
#include "src/frontend/advertise/advertise.h"
#include "src/core/game_state.h"

// --- The front end's flags and PC help screens as the stage flow uses them ---

std::uint8_t TwoPlayerKind;
// The menu voice table is not built yet: no line has a voice.
void RowTableLookup(int) {}
// The story select is not built yet: a request only sends the game-mode
// machine to the story step it would run.
void StoryStepRequest(int) { NextGameMode = kModeStoryStep; }
void StoryStepRequestAttract() { NextGameMode = kModeStoryStep; }
// The help screens are not built yet: each is done as soon as it opens.
void CreditsScreenCreate() {}
int CreditsScreenStep() { return 1; }
void CreditsScreenDraw() {}
void CreditsScreenFree() {}
void ControlsScreenLoad(int) {}
void ControlsScreenUpdate() {}
int ControlsScreenDone() { return 1; }
void ControlsScreenFree() {}
void HowToPlayScreenCreate() {}
void HowToPlayScreenUpdate() {}
int HowToPlayScreenDone() { return 1; }
void HowToPlayScreenFree() {}
void HelpScreensRelease() {}

// There are no achievements to queue yet.
void GameAchievementUnlock(int, int) {}
// The achievements view is not built yet.
void AchievementsScreenOpen() {}

// --- Front-end screens and flows not built yet ---
// Their screens have no task and no pictures; each flow hands straight back
// to the main menu.
#define FRONT_END_SCREEN_BODIES(name) \
    void name##Load() {}              \
    void name##Free() {}              \
    void name##TaskCreate() {}
FRONT_END_SCREEN_BODIES(StageMap)
FRONT_END_SCREEN_BODIES(StoryMain)
FRONT_END_SCREEN_BODIES(TwoPVS)
FRONT_END_SCREEN_BODIES(Arasuji)
FRONT_END_SCREEN_BODIES(Options)
FRONT_END_SCREEN_BODIES(TvSetting)
FRONT_END_SCREEN_BODIES(SoundTest)
FRONT_END_SCREEN_BODIES(FileSelect)
FRONT_END_SCREEN_BODIES(KartRace)
FRONT_END_SCREEN_BODIES(BossAttack)
FRONT_END_SCREEN_BODIES(Tutorial)
FRONT_END_SCREEN_BODIES(EmblemResult)
FRONT_END_SCREEN_BODIES(BattleA)
FRONT_END_SCREEN_BODIES(BattleB)
#undef FRONT_END_SCREEN_BODIES
void HelpPageALoad() {}
void HelpPageAFree() {}
void HelpPageBLoad() {}
void HelpPageBFree() {}

namespace {
int BackToMainMenu() {
    FrontEndStart();
    FrontEndMode = 1;
    return 0;
}
} // namespace

int StorySelectHandler() { return BackToMainMenu(); }
int StageSelectHandler() { return BackToMainMenu(); }
int VersusSelectHandler() { return BackToMainMenu(); }
int SynopsisHandler() { return BackToMainMenu(); }
int OptionsHandler() { return BackToMainMenu(); }
int OptionsEntryHandler() { return BackToMainMenu(); }
int SoundTestHandler() { return BackToMainMenu(); }
int SaveDataHandler() { return BackToMainMenu(); }
int KartMenuHandler() { return BackToMainMenu(); }
int BossAttackHandler() { return BackToMainMenu(); }
int TutorialHandler() { return BackToMainMenu(); }
int EmblemResultsHandler() { return BackToMainMenu(); }
int BattleHandler() { return BackToMainMenu(); }
void StorySelectEnter() {}
void StageSelectEnter() {}
void VersusSelectEnter() {}
void KartMenuEnter() {}
void BossAttackEnter() {}
void TutorialEnter() {}
void EmblemResultsEnter() {}
void SoundTestEnter() {}
void OptionsFlowEnter() {}
void SaveDataEnter() {}
void BattleEnter() {}
void BattleReenter() {
    FrontEndEnterMenu(0);
    FrontEndMode = 0;
}
int SaveDataTaskAlive() { return 0; }
void PcPageInput(int) {}
void PcPageDraw(int) {}
// A page that is not built closes at once, as its flow would on closing.
int PcPageUpdate(int) {
    FrontEndMode = 1;
    FrontEndStart();
    return 0;
}
void PcPageClose(int) {}
void AchievementsOverlayOpen() {}
void StaffRollStart() {}
int StaffRollStep() { return 1; }
void StaffRollEnd() {}
