// The stadium's menu (the race entrance, karate or back to the garden): its
// work and master task, the four widgets that draw it, and the Tutvobi
// figure that stands in the hall.
#pragma once
#include "src/petworld/menu/al_menu_draw.h"

#include <cstdint>

struct Task;

// --- The menu work and its master ---

inline constexpr int kCaveChoiceRace = 0;
inline constexpr int kCaveChoiceKarate = 1;
inline constexpr int kCaveChoiceBack = 2;

struct CaveMenuWork {
    std::int32_t cursor; // kCaveChoice...
    Task* master;
};
// Null while there is no menu.
extern CaveMenuWork* AL_CaveMenu;

// What a frame of input asks for, in the order it is done.
enum class CaveMenuAct : std::uint8_t { CursorSound, Race, Karate, Garden };
struct CaveMenuActs {
    int count;
    CaveMenuAct act[4];
};
// One frame of the menu's input: up and down move the cursor (the sound
// plays at the ends too), confirm acts on the cursor, cancel first moves the
// cursor to the back button and then leaves.
CaveMenuActs AL_CaveMenuStep(std::int32_t& cursor, std::uint32_t menuPress, std::uint32_t padPressed);

// Makes the work and the master when there is none, then a set of widgets.
void AL_CaveMenuCreate();
void AL_CaveMenuMaster(Task* task);
void AL_CaveMenuRelease(Task* task);

// --- The widgets ---

enum class CaveWidgetKind : std::uint8_t { Welcome, Arrow, BackButton };
struct CaveWidget {
    std::uint8_t state;  // 0 waiting, 1 growing, 2 fading in, 3 shown, 4 selected
    std::uint8_t pieces; // the arrows' body pieces
    std::uint16_t frames;
    float x, y; // screen centre
    float alpha;
    float width;
    std::int32_t wave; // 16-bit angle
    float glow;
    std::int32_t delay;
    std::int32_t index; // the cursor value that selects it
};
inline constexpr int kCaveWidgetDelay = 20;
inline constexpr float kCaveWelcomeWidth = 432.0f;
inline constexpr float kCaveBackWidth = 112.0f;
inline constexpr int kCaveArrowPieces = 13;

// One frame of a widget's life against the menu's cursor.
void AL_CaveWidgetStep(CaveWidget& widget, CaveWidgetKind kind, int cursor);
// Where an arrow's pieces go: the sprite row, the x of its anchor edge and
// the anchor (1 its right edge on x, -1 its left edge), end cap, body pieces
// and point in drawing order; returns the count.
struct CaveArrowPiece {
    int row;
    float x;
    int anchor;
};
inline constexpr int kCaveArrowMostPieces = kCaveArrowPieces + 2;
int AL_CaveArrowLayout(const CaveWidget& arrow, CaveArrowPiece out[kCaveArrowMostPieces]);
// The back button label's x scale (its y scale is 2 minus it).
float AL_CaveBackLabelScale(const CaveWidget& widget);
// The widget record of a widget task; null for any other task.
CaveWidget* AL_CaveWidgetOf(Task* task);

Task* AL_CaveWelcomeCreate(float x, float y);
Task* AL_CaveArrowCreate(int index, float x, float y);
Task* AL_CaveBackButtonCreate(float x, float y);

// The menu's 31 sprites on the menu texture list.
inline constexpr int kCaveMenuSprites = 31;
extern AL_MenuSprite AL_CaveMenuSprites[kCaveMenuSprites];

// --- The Tutvobi figure ---

Task* AL_CaveTutvobiCreate(float x, float y, float z);
