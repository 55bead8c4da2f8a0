// The outing screens' widgets: the scrolling background, the large title
// bar, the two main menu bars, the farewell window and the creature parameter
// window. Each animates in, follows the menu's cursor, leaves when the menu's
// leave flag is set and keeps the menu's busy word set while it moves.
#pragma once
#include <cstdint>

#include "src/petworld/text/al_msg_win.h"

struct Task;
struct AL_OdekakeMenuWork;
struct VobiRecord;

// The states of a widget's life.
enum : std::uint8_t {
    kOdeWidgetDelay = 0,
    kOdeWidgetAppear = 1,
    kOdeWidgetIdle = 2, // bars: waiting
    kOdeWidgetSelected = 3,
    kOdeWidgetChosen = 4,
    kOdeWidgetLeave = 5,
};

struct OdekakeWidget {
    std::uint8_t state;
    std::uint8_t kind; // title kind or bar index
    std::uint8_t rows; // bars: chosen flag; windows: row count
    std::uint16_t counter;
    float x, y;
    float alpha;
    float width;
    std::int32_t wave; // 16-bit angle
    float glow;
    std::int32_t delay;
    std::int32_t* enable; // a bar's option flag
    Task* creature;       // the parameter window's creature
    Task* left;           // background tiles: neighbours in the row
    Task* right;
    AL_MsgWin win; // the farewell window's text
    std::uint8_t winReady;
};

inline constexpr float kTitleStop = 88.0f;
inline constexpr float kTitleOff = 650.0f;
inline constexpr float kBarWidth = 184.0f;
inline constexpr float kWindowWidth = 204.0f;
inline constexpr int kWindowRows = 9;
inline constexpr int kWindowDelay = 20;
inline constexpr float kTileSize = 230.0f;
inline constexpr float kTileWrap = 1150.0f;

OdekakeWidget* AL_OdekakeWidgetOf(Task* task);

// One frame of each widget's motion against the menu's work; true while the
// widget lives on (false: it asks for its deletion).
bool AL_OdekakeTitleBarStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu);
bool AL_OdekakeMenuBarStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu);
bool AL_OdekakeWindowStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu);
// A background tile's move: `left` is the window's left edge, `bottom` the
// screen height.
void AL_OdekakeTileStep(OdekakeWidget& w, int screen, float left, float bottom);

void AL_OdekakeBGCreate();
Task* AL_OdekakeTitleBarCreate(int kind, float x, float y);
Task* AL_OdekakeMenuBarCreate(int index, float x, float y, int delay, std::int32_t* enable);
Task* AL_OdekakeFarewellWinCreate(float x, float y);
Task* AL_OdekakeParamWinCreate(float x, float y);
// The name the parameter window draws of a creature's record (null for none).
const std::uint8_t* AL_OdekakeParamName(const VobiRecord* record);
// The windows' one instance each (null when none).
extern Task* AL_OdekakeFarewellWin;
extern Task* AL_OdekakeParamWin;
