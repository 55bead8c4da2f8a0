// The shop's item panel: one item of the table with its category, price,
// name and description, and its model turned and zoomed while the view
// button is held.
#pragma once
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>

struct AL_ItemInfo;
struct AL_MsgFile;

struct AL_ItemPanel {
    bool shown;
    bool sellMode; // the price shown is the sell price
    bool descOpen;
    AL_ItemKey key;
    const AL_ItemInfo* info; // null when the lookup failed
    AL_MsgWin desc;
    std::int32_t angleX, angleY; // 16-bit angles
    float zoom;                  // 1 to 3
    float motionFrame;
};

inline constexpr float kItemZoomMin = 1.0f;
inline constexpr float kItemZoomMax = 3.0f;

void AL_ItemPanelOpen(AL_ItemPanel* panel, AL_ItemKey key, const AL_MsgFile* itemFile, bool sellMode);
void AL_ItemPanelClose(AL_ItemPanel* panel);
// One frame while shown: the view (stick and triggers while the view button
// is held) and the description window.
void AL_ItemPanelStep(AL_ItemPanel* panel);
void AL_ItemPanelDisp(const AL_ItemPanel* panel, const AL_MsgFile* itemFile);
// The row's name in the item file; null without a row or a name.
const char* AL_ItemNameText(const AL_ItemInfo* info, const AL_MsgFile* itemFile);
// The price the panel shows: the sell price in sell mode; 0 for none.
int AL_ItemPanelPrice(const AL_ItemPanel* panel);

// Moves the current matrix so that a model at the origin is drawn under the
// screen point (x, y) at the view depth.
void AL_KinderPlaceAtScreen(float x, float y, float depth);
// An item's model at the origin of the current matrix, as the panel and the
// list draw it (eggs in their colour, hats from the hat list).
void AL_ItemModelDraw(AL_ItemKey key);
