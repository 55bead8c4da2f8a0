// The title module "TITLE": a self-contained start sequence of logo screens,
// a notice and the title, which waits for Start, hands over attract demos and
// offers a development menu of stages and characters. No game mode loads it;
// loaded by name it follows the start-type byte (7 here: straight to the
// title).
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

void TitleModuleProlog();
extern ModuleDescriptor TitleModuleDescriptor;

// The hook's state (0 to 32) and the result it answers (display tasks set 1
// when they finish).
extern std::int32_t TitleState;
extern std::int32_t TitleResult;

void TitleModuleLoad();
int TitleModuleHook();
// The state a load starts from, by start type and the game state it reads.
int TitleStartState();

// The logo-type screens (one shared exec) and the title; null when the task
// cannot be made.
enum TitleLogoScreen {
    kTitleMakerLogo,
    kTitleTeamLogo,
    kTitleMiddlewareLogo,
    kTitleNotice,
    kTitleAnniversaryLogo,
    kTitleShowComingSoon,
    kTitleShowMiddlewareLogo,
    kTitleLogoScreens,
};
Task* TitleLogoScreenCreate(int screen);
Task* DisplayTitleCreate();
// The two show titles.
Task* DisplayShowTitleACreate();
Task* DisplayShowTitleBCreate();
// The coming-soon screen and its four cross-fade values (0 to 3).
Task* DisplayComingSoonCreate();
float ComingSoonFadeValue(int i);

// The title's work (task->work2 words): step, cursor, blink counter and word,
// frame counter, stage-flag marker, glow phase (16-bit angle units) or step
// counter, zoom and dim values.
struct TitleWork {
    std::int32_t step, cursor, blinkCounter, blink, frames;
    float flagMarker;
    std::int32_t phase;
    float zoom, dim;
};
TitleWork* TitleWorkOf(Task* task);

// The one-player stage list and the two-player pair list of a character
// (0 to 7); null for any other character.
const std::int16_t* TitleStageList(int character, int* count);
struct TitlePair {
    std::int16_t stage, kind;
};
const TitlePair* TitlePairList(int character, int* count);
