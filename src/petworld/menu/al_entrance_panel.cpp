// The entrance panel: its sprites worked out as a list (place, scale, depth,
// attribute, colour), then drawn from the menus' sprite tables.
#include "src/petworld/menu/al_entrance_panel.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "src/core/task.h"

#include <algorithm>

// Zeroed at start. While a table pointer is null, AL_DrawEntrancePanel skips the sprites that need
// it.
AL_EntrancePanelTables AL_EntrancePanels;
// Written by the entrance menu manager as it changes page (0 and theme 0
// while no menu runs).
std::int32_t AL_EntranceMenuMode = 0;
std::uint8_t AL_EntranceMenuTheme = 0;

namespace {

// Red, green and blue of each theme; ThemeColour puts the alpha of 1 in front.
constexpr float kThemes[kEntranceThemes][3] = {
    {0.937f, 0.486f, 0.439f}, {0.745f, 0.376f, 1.0f},   {0.388f, 0.792f, 0.435f},
    {0.090f, 0.671f, 0.918f}, {0.565f, 0.208f, 0.227f}, {1.0f, 0.373f, 0.608f},
};
// The y of every sprite in the list; only x, scale and depth vary.
constexpr float kTop = 64.0f;
constexpr int kAttrText = 0x20;
constexpr int kAttrTextAlt = 0x10;
constexpr int kAttrColoured = 0x22;

// Alpha comes first, then red, green, blue, the order that AL_PanelSprite and ConstantColor also
// take.
struct Colour {
    float c[4];
};

// Mode 0 forces the first theme, modes 1 and 2 use the given one, and any other mode gives plain
// white. Mode 1 with theme 2 gives {1, 0.388, 0.792, 0.435}.
Colour ThemeColour(int mode, int theme) {
    if (mode == 0) theme = 0;
    else if (mode != 1 && mode != 2) return {{1.0f, 1.0f, 1.0f, 1.0f}};
    // A theme byte past the six themes draws the first.
    if (theme < 0 || theme >= kEntranceThemes) theme = 0;
    return {{1.0f, kThemes[theme][0], kThemes[theme][1], kThemes[theme][2]}};
}

bool EndsText(const qzSpritePart& part) {
    // Compared as 16 bits, so a width held as the signed value -32 also matches 0xFFE0.
    const auto word = static_cast<std::uint16_t>(part.width);
    return word == 0xFFE0 || word == 0;
}

} // namespace

// Builds the list without drawing, and returns it empty when the task or its entity data is
// missing. Sprites are added from the lowest depth up, -51.5 or -50.25 first and -50.0 last, so a
// new layer belongs at the place its depth gives it.
std::vector<AL_PanelSprite> AL_EntrancePanelSprites(const Task* task, int withText, int mode, int theme,
                                                    int language) {
    std::vector<AL_PanelSprite> out;
    const EntityData* e = task ? task->entity : nullptr;
    if (!e) return out;
    const AL_EntrancePanelTables& t = AL_EntrancePanels;
    const Colour white{{1.0f, 1.0f, 1.0f, 1.0f}};
    const float x = e->pos.x + 60.0f;
    const float s = e->scale.y;
    auto put = [&](int table, int row, float at, float scale, float depth, int attribute, const Colour& c) {
        out.push_back({table, row, at, kTop, scale, depth, attribute, {c.c[0], c.c[1], c.c[2], c.c[3]}});
    };
    if (!withText) put(0, 2, x, 1.0f, -51.5f, 0, white);
    // Shifts the sprite right as the scale falls below 1: a scale of 1 gives x, 0.875 gives x + 10
    // and 0.75 gives x + 20. Nothing clamps it, so a scale above 1 shifts it left.
    const float scaled = x + 20.0f * (1.0f - 4.0f * (s - 0.75f));
    if (withText) put(0, 0, scaled, 1.0f, -50.25f, kAttrText, white);
    const Colour colour = ThemeColour(mode, theme);
    if (withText) put(0, 3, x, 1.0f, -50.2f, kAttrColoured, colour);
    else put(0, 4, x, 1.0f, -51.4f, kAttrColoured, colour);
    if (withText) {
        put(0, 1, scaled, s, -50.1f, kAttrColoured, white);
        const int lang = language == 0 ? 0 : 1;
        const qzSpritePart* text = t.text[lang];
        const int rows = text ? t.textRows[lang] : 0;
        // The text ends at the first row with another attribute, at an end mark or at the table's
        // end. Starting at row 5 with an end mark in row 8, it adds rows 5, 6 and 7; a negative
        // start adds none.
        for (int row = e->rot.x; row >= 0 && row < rows; ++row) {
            const int attribute = text[row].attr;
            if (attribute != kAttrText && attribute != kAttrTextAlt) break;
            if (EndsText(text[row])) break;
            put(1, row, x, 1.0f, -50.0f, attribute, white);
        }
    }
    // Added with or without text, after everything else and at the text's depth. A row of -1
    // leaves it out.
    const int last = e->rot.y;
    if (t.panel && last >= 0 && last < t.panelRows)
        put(0, last, x, 1.0f, -50.0f, t.panel[last].attr, Colour{{e->scale.z, 1.0f, 1.0f, 1.0f}});
    return out;
}

void AL_DrawEntrancePanel(Task* task, int withText) {
    const AL_EntrancePanelTables& t = AL_EntrancePanels;
    // Must pick the table the same way as AL_EntrancePanelSprites, since the text rows in the list
    // index that table.
    const int lang = TextLanguage == 0 ? 0 : 1;
    float saved[4];
    // Each sprite overwrites the global ConstantColor, so it is saved here and put back after the
    // loop for later drawing.
    std::copy(ConstantColor, ConstantColor + 4, saved);
    for (const AL_PanelSprite& p :
         AL_EntrancePanelSprites(task, withText, AL_EntranceMenuMode, AL_EntranceMenuTheme, TextLanguage)) {
        const bool text = p.table == 1;
        const qzSpritePart* parts = text ? t.text[lang] : t.panel;
        const int rows = text ? t.textRows[lang] : t.panelRows;
        // The fixed panel rows 0 to 4 enter the list unchecked, so they are held against the
        // table's size here.
        if (!parts || p.row >= rows) continue;
        qzSprite sprite{};
        sprite.x = p.x;
        sprite.y = p.y;
        sprite.scaleX = sprite.scaleY = p.scale;
        sprite.texList = text ? t.textList[lang] : t.panelList;
        sprite.parts = parts;
        std::copy(p.colour, p.colour + 4, ConstantColor);
        qzSpriteDraw(p.row, &sprite, p.depth, p.attribute);
    }
    std::copy(saved, saved + 4, ConstantColor);
}
