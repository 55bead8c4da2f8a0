// The front end as the stage flow sees it: the character choice it leaves for
// the next stage.
#pragma once
#include "src/core/game_state.h"
#include <cstdint>


// The front end's press-start picture for text languages above 1; flag 1 draws
// it over demo play, 0 queues it for the title's menu pass.
void PressStartPictureDraw(int flag);

// --- Front-end screens and flows ---
// Each screen's row load and free and its task, and each flow's entry step
// (those not built yet have provisional bodies).
// A flow's mode handler goes into the front end's handler table as the flow is
// built.
#define FRONT_END_SCREEN(name) \
    void name##Load();         \
    void name##Free();         \
    void name##TaskCreate();
FRONT_END_SCREEN(StageMap)
FRONT_END_SCREEN(StoryMain)
FRONT_END_SCREEN(TwoPVS)
FRONT_END_SCREEN(Arasuji)
FRONT_END_SCREEN(Options)
FRONT_END_SCREEN(TvSetting)
FRONT_END_SCREEN(SoundTest)
FRONT_END_SCREEN(FileSelect)
FRONT_END_SCREEN(KartRace)
FRONT_END_SCREEN(BossAttack)
FRONT_END_SCREEN(Tutorial)
FRONT_END_SCREEN(EmblemResult)
FRONT_END_SCREEN(BattleA)
FRONT_END_SCREEN(BattleB)
#undef FRONT_END_SCREEN
void HelpPageALoad();
void HelpPageAFree();
void HelpPageBLoad();
void HelpPageBFree();
void StorySelectEnter();
void StageSelectEnter();
void VersusSelectEnter();
void KartMenuEnter();
void BossAttackEnter();
void TutorialEnter();
void EmblemResultsEnter();
// The emblem results' marks on the menus they open: the story select and the
// boss attack go back to the emblem results when backed out of; the kart menu
// also opens for one player.
void StorySelectFromEmblem();
void KartMenuFromEmblem();
void BossAttackFromEmblem();
void SoundTestEnter();
void OptionsFlowEnter();
void SaveDataEnter();
// The options screen as the save-file select leaves it: the return flag set
// when the flow goes back to the options, and the screen opened again (its
// cursor panel reset and its panels set up) after a load, create or delete.
void OptionsFileReturnSet();
void OptionsFileReopen();
void BattleEnter();
// The two-player battle flow's re-entry after a battle (return routes 9, 10).
void BattleReenter();
// 1 while the save-data screen's task lives.
int SaveDataTaskAlive();
// The PC help pages of modes 21 to 23: input, draw, update (non-zero when the
// page closes: the front end then returns to the main menu) and close after a
// soft reset.
void PcPageInput(int mode);
void PcPageDraw(int mode);
int PcPageUpdate(int mode);
void PcPageClose(int mode);
// The bonus video page of mode 22: input, draw, update (non-zero when it
// closes) and close, as the PC pages above.
void BonusVideoInput();
void BonusVideoDraw();
int BonusVideoUpdate();
void BonusVideoClose();
// A staff roll's start, step (non-zero when done) and end; the help panel
// runs the PC credits (pc_credits.h) instead.
void StaffRollStart();
int StaffRollStep();
void StaffRollEnd();
// The front end's current mode (0 the title); the menu background draws
// nothing in mode 0.
extern std::int32_t FrontEndMode;

// Plays entry n x 11 + the menu character of the menu voice table on voice
// channel 2; a negative entry plays nothing.
void RowTableLookup(int n);

// Story-step requests of the story select: the step of a kind, and the
// attract story step; each names the story step as the next game mode, which
// the requester then leaves for.
void StoryStepRequest(int kind);
void StoryStepRequestAttract();

// The press-start picture of the languages above 1.
void PressStartPictureLoad();
