// The entrance pages' sprite tables: the panel, label, title, rival and map
// rows made from our row definitions, bound to the entrance texture lists of
// the game's language when the stage sets up.
#include "src/petworld/stg_entrance/al_entrance_plates.h"
#include "src/petworld/stg_entrance/al_entrance_sprite_rows.h"

#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/resources/pet_texlist.h"

namespace {

// Fills fixed arrays of sprite rows once and hands them out with the texture lists that suit the
// current text language. AL_EntranceSpriteTablesSet builds the rows on its first call, looks the
// lists up on every call, and writes both into AL_EntrancePanels and g_extra.
// AL_EntranceSpriteTable reads those two back by table number. After AL_EntranceSpriteTablesClear
// it returns empty tables until the next Set.
constexpr std::int16_t kAttr = 0x22; // blended, tinted by the colour

qzSpritePart g_panel[kEntrancePanelRowCount];
qzSpritePart g_labels[kEntranceLabelRows];
qzSpritePart g_titles[kEntranceTitleRows];
qzSpritePart g_rivals[kEntranceRivalPortraits];
qzSpritePart g_maps[kEntranceMapRows];
EntranceSpriteTable g_extra[3];

// A half row takes 0-128 or 128-256 of the texture's width, so two rows over one texture join into
// one wide picture.
qzSpritePart Part(int width, int height, int anchorX, int anchorY, int texture, int part) {
    const std::int16_t s0 = part == kRowRightHalf ? 128 : 0;
    const std::int16_t s1 = part == kRowLeftHalf ? 128 : 256;
    return {static_cast<std::int16_t>(width),   static_cast<std::int16_t>(height), static_cast<std::int16_t>(anchorX),
            static_cast<std::int16_t>(anchorY), s0, 0, s1, 256, static_cast<std::int16_t>(texture), kAttr};
}

// The rows don't depend on the current language, so one build serves every later Set; Clear leaves
// them standing.
void Build() {
    static bool built = false;
    if (built) return;
    built = true;
    for (const EntranceSpriteRowDef& d : kEntrancePanelRows)
        g_panel[d.row] = Part(d.width, d.height, d.anchorX, d.anchorY, d.picture, d.part);
    for (int e = kEntranceLabelFirst; e <= kEntranceLabelLast; ++e) {
        // Both languages share these texture numbers, because their pictures come from two
        // separate lists.
        const int texture = e - kEntranceLabelFirst;
        // Race labels lie inside their plate, left of its point; the groups'
        // labels are centred on theirs.
        const bool race = e <= 10;
        for (int language : {0, 1}) {
            const int row = EntranceLabelRow(language, e);
            // The right half's anchor is smaller by 80, the width of one half, so the halves meet
            // without a gap: 210 and 130 for a race label, 80 and 0 for a group's.
            g_labels[row] = Part(80, 20, race ? 210 : 80, 10, texture, kRowLeftHalf);
            g_labels[row + 1] = Part(80, 20, race ? 130 : 0, 10, texture, kRowRightHalf);
        }
    }
    // A title's texture number is its place in kEntranceTitleDefs, so that table must keep the
    // order of the texture list; d.row only says where the row is stored.
    int texture = 0;
    for (const EntranceTitleDef& d : kEntranceTitleDefs) {
        g_titles[d.row] = EntranceTitleIsIcon(d.row) ? Part(32, 32, 16, 16, texture, kRowWhole)
                                                     : Part(240, 24, -44, 12, texture, kRowWhole);
        ++texture;
    }
    for (int i = 0; i < kEntranceRivalPortraits; ++i) g_rivals[i] = Part(60, 52, 30, 26, i, kRowWhole);
    for (int i = 0; i < kEntranceMapRows; ++i) g_maps[i] = Part(80, 80, 40, 40, i, kRowWhole);
}

} // namespace

void AL_EntranceSpriteTablesSet() {
    Build();
    const bool japanese = TextLanguage == 0;
    AL_EntrancePanels.panelList = AL_FindTexList(japanese ? "AL_TEX_ENT_COMMON_JP" : "AL_TEX_ENT_COMMON_EN");
    AL_EntrancePanels.panel = g_panel;
    AL_EntrancePanels.panelRows = kEntrancePanelRowCount;
    AL_EntrancePanels.textList[0] = AL_FindTexList("AL_ENT_CHAR_J_TEX");
    AL_EntrancePanels.textList[1] = AL_FindTexList("AL_ENT_CHAR_E_TEX");
    for (int l = 0; l < 2; ++l) {
        AL_EntrancePanels.text[l] = g_labels;
        AL_EntrancePanels.textRows[l] = kEntranceLabelRows;
    }
    g_extra[0] = {AL_FindTexList(japanese ? "AL_ENT_TITLE_J_TEX" : "AL_ENT_TITLE_E_TEX"), g_titles, kEntranceTitleRows};
    g_extra[1] = {AL_FindTexList("AL_ENT_RIVAL_TEX"), g_rivals, kEntranceRivalPortraits};
    g_extra[2] = {AL_FindTexList("AL_RACE_MAP_TEX"), g_maps, kEntranceMapRows};
}

void AL_EntranceSpriteTablesClear() {
    AL_EntrancePanels = {};
    for (EntranceSpriteTable& t : g_extra) t = {};
}

EntranceSpriteTable AL_EntranceSpriteTable(int table) {
    const AL_EntrancePanelTables& t = AL_EntrancePanels;
    // Any language other than 0 uses the second list.
    const int lang = TextLanguage == 0 ? 0 : 1;
    switch (table) {
    case kEntrancePanelTable:
        return {t.panelList, t.panel, t.panelRows};
    case kEntranceLabelTable:
        return {t.textList[lang], t.text[lang], t.textRows[lang]};
    case kEntranceTitleTable:
    case kEntranceRivalTable:
    case kEntranceMapTable:
        // Needs the title, rival and map table numbers to be consecutive and in the order Set
        // fills g_extra.
        return g_extra[table - kEntranceTitleTable];
    default:
        return {};
    }
}
