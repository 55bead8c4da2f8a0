// The main menu screen (menu row 5, "newMenu"): six groups of item pictures
// (the top list and its panels), each flying in along the front end's ring
// path to its slots and out again, with the cursor's item highlighted. The
// main menu flow writes which groups are shown, the cursors and the disabled
// items; this screen only animates and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Draws the main menu's item groups from the work block that the menu flow fills in. Exec moves a
// group's step towards shown or hidden and, when the step changed, has Positions place the items
// on their path. Display turns the same step into alpha and scale and queues the pictures through
// ItemDraw. NewMenuTaskCreate has to run before drawing, as it builds the picture table and finds
// the sprite parts, while NewMenuLoad supplies the textures.
NewMenuWork NewMenu;
NewMenuGroupMotion NewMenuMotion[kNewMenuGroups];

namespace {

// NewMenuTaskCreate adjusts this many sprite parts and QueuePicture refuses numbers beyond them;
// the highest picture number in g_items is 113.
constexpr int kPictureCount = 114;
constexpr int kItemCount = 25;
constexpr int kBonusItem = 20;
// In frames: 5 hours * 3600 seconds * 60 frames = 1080000. Below this play time the bonus item is
// drawn at half alpha.
constexpr std::uint32_t kFiveHours = 1080000;
constexpr int kStepFull = kMenuSlideFull;

using Keyframe = MenuKeyframe;
constexpr Keyframe kGroup0[7] = {{320, 86, 100},  {320, 131, 150}, {320, 176, 50}, {320, 221, 200},
                                 {320, 266, 350}, {320, 311, 240}, {320, 356, 310}};
constexpr Keyframe kGroup1[4] = {{160, 200, 60}, {240, 300, 120}, {400, 300, -60}, {480, 200, -120}};
constexpr Keyframe kGroup2[3] = {{160, 200, 60}, {320, 300, 120}, {480, 200, -90}};
constexpr Keyframe kGroup5[6] = {{320, 111, 80},  {320, 156, 20},  {320, 201, 140},
                                 {320, 246, -40}, {320, 291, 200}, {320, 336, 260}};
// Group 3 shares group 1's path, as both hold four items. Group 4 has no items and a null path, so
// Exec and Display leave it out of their loops.
constexpr const Keyframe* kKeyframes[kNewMenuGroups] = {kGroup0, kGroup1, kGroup2, kGroup1, nullptr, kGroup5};
// Display adds the index within the group to this number: entry 1 of group 5 is 19 + 1 = 20, the
// bonus item.
constexpr int kFirstItem[kNewMenuGroups] = {0, 8, 12, 15, 0, 19};

// {disabled (-1 none), normal, highlighted} by item and picture set.
struct ItemPictures {
    std::int32_t disabled, normal, highlighted;
};
ItemPictures g_items[kItemCount * 2];

// Strip tops (pixels of the 1024-pixel language picture) by item, languages 2 to 5.
constexpr int kStripTop[kItemCount] = {0,   200, 280, 320, 360, 600, 640, 0, 40,  680, 760, 120, 0,
                                       760, 0,   0,   0,   840, 920, 240, 0, 400, 440, 480, 520};
// Row tops in the 256-pixel-high bonus picture for languages 2 to 5: language 3 takes rows 160 to
// 200, so t runs from 0.625 to 0.78125.
constexpr int kBonusRows[4] = {40, 160, 120, 80};

qzTexList* g_list;
qzSpritePart* g_parts;
QXVTexBinding* g_language;
QXVTexBinding* g_bonus;

void ItemTableInit() {
    // The default for item n is no disabled picture, picture n, and picture 25 + n when
    // highlighted, so item 3 gets 3 and 28. The single entries below overwrite these defaults and
    // must come after the loop.
    for (int n = 0; n < kItemCount; ++n)
        for (int set = 0; set < 2; ++set) g_items[set + 2 * n] = {-1, n, kItemCount + n};
    g_items[0 + 2 * 15].disabled = 44;
    g_items[1 + 2 * 15].disabled = 66;
    g_items[0 + 2 * 18].disabled = 51;
    g_items[1 + 2 * 18].disabled = 73;
    g_items[1 + 2 * 4] = {-1, 103, 113};
    g_items[0 + 2 * 5] = {-1, 83, 93};
}

float Colour(float a) {
    for (float& c : ConstantColor) c = a;
    return a;
}

void QueuePicture(int picture, const float* at, float depth, float scale) {
    if (picture < 0 || picture >= kPictureCount) return;
    MenuPartQueue(g_list, g_parts, picture, at[0], at[1], depth, scale, scale, 0, 0x22);
}

void ItemDraw(int item, const float* at, float alpha, float scale, int highlight, int disabled) {
    const float depth = item < 8 ? -9.0f : -5.0f;
    // White with the alpha in the lowest byte: 0.5 * 255 is cut to 127, giving 0xFFFFFF7F. An
    // alpha above 1 would spill into the colour bytes.
    const std::uint32_t colour = 0xFFFFFF00u | static_cast<std::uint32_t>(alpha * 255.0f);
    const bool english = TextLanguage == 1;
    if (TextLanguage <= 1) {
        if (item == kBonusItem) {
            if (!g_bonus) return;
            // The left half of the picture holds the highlighted form, the right half the normal
            // one.
            const float s0 = highlight ? 0.0f : 0.5f;
            if (english)
                MenuPictureQueueAdd(g_bonus, at[0] - 162.81f, at[1] - 14.01f, 331.63f, 26.01f, -depth, s0, 0.0f,
                                    s0 + 0.5f, 0.16f, colour);
            else
                MenuPictureQueueAdd(g_bonus, at[0] - 159.56f, at[1] - 12.75f, 325.125f, 25.5f, -depth, s0, 0.78f,
                                    s0 + 0.5f, 1.0f, colour);
            return;
        }
        const ItemPictures& p = g_items[NewMenu.groups[0].active + 2 * item];
        Colour(alpha);
        // A disabled picture wins over the highlight; a disabled item without one (-1) still shows
        // its normal or highlighted picture.
        const int picture = (disabled && p.disabled >= 0) ? p.disabled : (highlight ? p.highlighted : p.normal);
        QueuePicture(picture, at, depth, scale);
        return;
    }
    const float s0 = highlight ? 0.0f : 0.5f;
    if (item == kBonusItem) {
        if (!g_bonus) return;
        const float top = kBonusRows[TextLanguage - 2] / 256.0f;
        MenuPictureQueueAdd(g_bonus, at[0] - 162.81f, at[1] - 14.01f, 331.63f, 26.01f, -depth, s0, top, s0 + 0.5f,
                            top + 40.0f / 256.0f, colour);
    } else if (g_language) {
        // Items 8 to 18 belong to groups 1 to 3, whose strips are 80 pixels tall instead of 40:
        // item 9 covers rows 680 to 760, item 1 rows 200 to 240.
        const bool panel = item >= 8 && item <= 18;
        const float w = panel ? 271.57f : 325.125f;
        const float h = panel ? 42.6f : 25.5f;
        const float strip = panel ? 80.0f : 40.0f;
        const float top = kStripTop[item] / 1024.0f;
        MenuPictureQueueAdd(g_language, at[0] - w / 2, at[1] - h / 2, w, h, -depth, s0, top, s0 + 0.5f,
                            top + strip / 1024.0f, colour);
    }
    const ItemPictures& p = g_items[NewMenu.groups[0].active + 2 * item];
    Colour(alpha);
    QueuePicture(highlight ? p.highlighted : p.normal, at, depth - 1.0f, scale);
}

void Positions(int group) {
    NewMenuGroupMotion& m = NewMenuMotion[group];
    const NewMenuGroup& g = NewMenu.groups[group];
    const Keyframe* keys = kKeyframes[group];
    const int count = kNewMenuGroupItems[group];
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        // In groups 1 to 3 a disabled item takes no slot and the rest close up: with item 1
        // disabled, items 0, 2 and 3 land in slots 0, 1 and 2, and visible becomes 3. Groups 0 and
        // 5 keep a fixed slot for each item.
        const bool packed = group >= 1 && group <= 3;
        if (packed && g.disabled[i]) continue;
        float out[2];
        MenuFlyInPoint(keys[packed ? slot : i], m.step, out);
        float* p = m.position[packed ? slot : i];
        p[0] = out[0];
        p[1] = out[1];
        p[2] = 0.0f;
        ++slot;
    }
    m.visible = slot;
}

void Exec(Task*) {
    if (!NewMenu.header.active)
        for (int g = 0; g <= 4; ++g) NewMenu.groups[g].shown = 0;
    int busy = 0;
    for (int group : {0, 1, 2, 3, 5}) {
        NewMenuGroup& g = NewMenu.groups[group];
        NewMenuGroupMotion& m = NewMenuMotion[group];
        g.moving = 0;
        const int step = MenuSlideStep(m.step, g.shown);
        // Positions are recomputed only when the step changes, so a packed group's disabled flags
        // have to be set before it flies in.
        if (step != m.step) {
            m.step = step;
            g.moving = 1;
            Positions(group);
        }
        busy |= g.moving;
    }
    NewMenu.header.busy = busy;
}

void Display(Task*) {
    for (int group : {0, 1, 2, 3, 5}) {
        const NewMenuGroupMotion& m = NewMenuMotion[group];
        if (m.step == 0) continue;
        const NewMenuGroup& g = NewMenu.groups[group];
        const float a = static_cast<float>(m.step) / kStepFull;
        const int first = kFirstItem[group];
        if (group == 0 || group == 5) {
            for (int i = 0; i < kNewMenuGroupItems[group]; ++i) {
                float alpha = a;
                if (group == 0 && NewMenu.confirmShown) alpha *= 0.5f;
                if (first + i == kBonusItem && MenuPlayTime() < kFiveHours) alpha *= 0.5f;
                ItemDraw(first + i, m.position[i], alpha, 0.9f * a, (g.cursor == i) * g.highlight, g.disabled[i]);
            }
        } else {
            int slot = 0;
            for (int i = 0; i < kNewMenuGroupItems[group]; ++i) {
                // Skips the same items as Positions does; otherwise an item would be drawn at its
                // neighbour's place.
                if (g.disabled[i]) continue;
                ItemDraw(first + i, m.position[slot], a, a, (g.cursor == i) * g.highlight, 0);
                ++slot;
            }
        }
    }
    Colour(0.0f);
}

void RowFreeTask(Task*) { NewMenuFree(); }

} // namespace

std::uint32_t MenuPlayTime() {
    std::uint32_t t = 0;
    // Copied as bytes, so the field's place in the record need not be aligned for a 32-bit read.
    std::memcpy(&t, SaveRecordData + kSaveRecordPlayTimeTotal, sizeof t);
    return t;
}

void NewMenuLoad() {
    // A second load without a free in between is ignored, so a changed text language needs
    // NewMenuFree first to get its picture.
    if (NewMenu.header.loaded) return;
    g_list = TexlistCreate("newMenu");
    if (TextLanguage >= 2 && TextLanguage <= 5) {
        char path[64];
        std::snprintf(path, sizeof path, "\\PRS\\pcmn_menu_%d\\pcmn_menu_%d.dds", TextLanguage, TextLanguage);
        g_language = QXVTextureLoadFile(path);
    }
    g_bonus = QXVTextureLoadFile("\\QXV\\bonusmenu\\bonusmenu.dds");
    NewMenu.header.loaded = 1;
}

void NewMenuFree() {
    if (!NewMenu.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    if (g_language) QXVPictureRelease(g_language);
    if (g_bonus) QXVPictureRelease(g_bonus);
    g_language = nullptr;
    g_bonus = nullptr;
    NewMenu.header.loaded = 0;
}

void NewMenuTaskCreate() {
    MenuScreenTaskCreate(kRowNewMenu, &NewMenu.header, sizeof NewMenu, Exec, Display, RowFreeTask, "newMenuExec");
    NewMenu.groups[kGroupExtras].cursor = 2;
    std::memset(NewMenuMotion, 0, sizeof NewMenuMotion);
    ItemTableInit();
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("newMenuPvr"));
    if (g_parts)
        for (int i = 0; i < kPictureCount; ++i) {
            qzSpritePart& p = g_parts[i];
            // Anchors go to the picture's centre, a width of 101 giving 50. They are worked out
            // from the size again at each creation, so repeated runs over the same parts do not
            // shift them further.
            p.anchorX = static_cast<std::int16_t>(p.width / 2);
            p.anchorY = static_cast<std::int16_t>(p.height / 2);
            const int t = p.texIndex;
            if (t == 0 || t == 1 || t == 2 || t == 3 || t == 9 || t == 11) p.anchorX = static_cast<std::int16_t>(p.anchorX - 2);
        }
}
