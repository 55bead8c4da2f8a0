// The work blocks of the front end's title and main-menu screens, through
// which the title and main-menu flows drive them.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

// The title screen's control record (row 0): the common header read as
// shown, press-start visible, ready and loaded, then the blink phase and a
// spare word.
struct AlphaTitleWork {
    std::int32_t shown;
    std::int32_t pressStartVisible;
    std::int32_t ready;
    std::int32_t loaded;
    std::int32_t blink;
    std::int32_t spare;
};
extern AlphaTitleWork AlphaTitle;
// Logo zoom start and skip (the title's opening).
void AlphaTitleZoomStart();
void AlphaTitleZoomSkip();
// 1 while the opening zoom runs.
int AlphaTitleZooming();
// Display and logo alpha, logo scale and zoom counter (read by the tests).
struct AlphaTitleState {
    float displayAlpha;
    float logoAlpha;
    float logoScale;
    std::int32_t zoom;
    std::int32_t zoomCounter;
    std::int32_t scroll;
};
extern AlphaTitleState AlphaTitleAnim;

// One group of the main menu screen (row 5): the flow's panels are groups.
struct NewMenuGroup {
    std::int32_t active;    // group 0: the sprite set
    std::int32_t shown;     // fly in (1) or out (0)
    std::int32_t highlight; // multiplied into the cursor item's highlight
    std::int32_t moving;    // written by the screen
    std::int8_t cursor;
    std::int8_t disabled[11];
};
static_assert(sizeof(NewMenuGroup) == 28);

inline constexpr int kNewMenuGroups = 6;
struct NewMenuWork {
    MenuWorkHeader header;
    NewMenuGroup groups[kNewMenuGroups];
    std::int8_t secondPadMissing;
    std::int8_t confirmShown; // the quit box is up: group 0 at half alpha
    std::int8_t spare[2];
};
static_assert(sizeof(NewMenuWork) == 188);
extern NewMenuWork NewMenu;

// The groups as the main menu flow uses them.
enum NewMenuGroupId : int {
    kGroupMainList = 0,
    kGroupSingle = 1,
    kGroupGames = 2,
    kGroupExtras = 3,
    kGroupHelp = 5,
};
inline constexpr int kNewMenuGroupItems[kNewMenuGroups] = {7, 4, 3, 4, 0, 6};

struct NewMenuGroupMotion {
    std::int32_t step;
    std::int32_t visible;
    float position[8][3];
};
static_assert(sizeof(NewMenuGroupMotion) == 104);
extern NewMenuGroupMotion NewMenuMotion[kNewMenuGroups];
// The story record's play time in frames, as the main menu reads it.
std::uint32_t MenuPlayTime();

// The column menu screen (row 1).
struct MainMenuGroup {
    std::int32_t shown;
    std::int32_t highlight;
    std::int32_t moving;
    std::int32_t word;
    std::int8_t cursor;
    std::int8_t disabled[8];
    std::int8_t chosen; // group 0 only: 1-based, 0 none
    std::int8_t pad[2];
};
struct MainMenuWork {
    MenuWorkHeader header;
    std::int8_t spriteSet;
    std::int8_t pad[3];
    MainMenuGroup groups[4];
    std::int32_t unused[7];
};
extern MainMenuWork MainMenuColumn;
struct MainMenuGroupMotion {
    std::int32_t step;
    float position[8][3];
};
extern MainMenuGroupMotion MainMenuColumnMotion[4];
