// The entrance and lobby menus' button panels: layered sprites with a colour
// theme, an optional text and a final sprite, placed and scaled by the menu
// task's entity data.
#pragma once
#include <cstdint>
#include <vector>

struct Task;
struct qzTexList;
struct qzSpritePart;

// The sprite tables the menus load: the panel pieces, and the text sprites of
// language 0 and of every other language. A text runs from its first row up
// to a row whose width word is 0xFFE0 or 0.
struct AL_EntrancePanelTables {
    qzTexList* panelList;
    const qzSpritePart* panel;
    int panelRows;
    qzTexList* textList[2];
    const qzSpritePart* text[2];
    int textRows[2];
};
extern AL_EntrancePanelTables AL_EntrancePanels;
// The menus' mode word and colour theme byte (the menus own them).
extern std::int32_t AL_EntranceMenuMode;
extern std::uint8_t AL_EntranceMenuTheme;

inline constexpr int kEntranceThemes = 6;

// One sprite of a panel as it is drawn.
struct AL_PanelSprite {
    int table; // 0 the panel table, 1 the text table
    int row;
    float x, y, scale, depth;
    int attribute;
    float colour[4]; // alpha, red, green, blue
};

// The sprites of one panel, in drawing order. The task's entity data: pos.x
// the place, scale.y the scale, scale.z the final sprite's alpha, rot.x the
// text's first row, rot.y the final sprite's row; rows outside their tables
// are not drawn.
std::vector<AL_PanelSprite> AL_EntrancePanelSprites(const Task* task, int withText, int mode, int theme,
                                                    int language);
// Draws one panel with the menus' mode, theme and the text language.
void AL_DrawEntrancePanel(Task* task, int withText);
