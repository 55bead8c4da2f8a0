// The column menu screen (menu row 1, "mainMenu"): 16 item pictures in four
// groups, each group flying in along the ring path to its slots and out
// again. No mode of the front end drives it; its task runs every frame and
// draws nothing until a flow shows a group.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/menu_sprite_queue.h"

#include <cstring>

// Keeps a slide step and a set of screen positions for four groups of item pictures. Exec moves
// each group's step according to its shown flag and, when the step changed, has Positions refill
// that group's coordinates. Display reads those coordinates and passes the items through ItemDraw
// and Queue to the sprite queue. The texture list comes from the load call and the part layout
// from the task creation; without the layout Queue drops every part.
MainMenuWork MainMenuColumn;
MainMenuGroupMotion MainMenuColumnMotion[4];

namespace {

// Parts 0 to 31 are picture set 0, 32 to 63 are set 1 and 64 to 67 are the frames.
constexpr int kPartCount = 68;
constexpr int kStepFull = kMenuSlideFull;
constexpr float kCentre[3] = {320.0f, 100.0f, -200.0f};

using Keyframe = MenuKeyframe;
constexpr Keyframe kGroup0[5] = {{320, 120, 60}, {320, 170, 120}, {320, 220, -30}, {320, 270, 210}, {320, 320, -90}};
constexpr Keyframe kGroup1[4] = {{160, 200, 60}, {240, 300, 120}, {400, 300, -60}, {480, 200, -120}};
constexpr Keyframe kGroup2[3] = {{160, 200, 60}, {320, 300, 120}, {480, 200, -90}};
// Groups 1 and 3 share one layout. Positions indexes these arrays without a check, so their
// lengths must match kItems.
constexpr const Keyframe* kKeyframes[4] = {kGroup0, kGroup1, kGroup2, kGroup1};
constexpr int kItems[4] = {5, 4, 3, 4};
// Running sums of kItems (0, 5, 5+4, 9+3), which number the items 0 to 15 across the groups.
constexpr int kFirst[4] = {0, 5, 9, 12};

qzTexList* g_list;
qzSpritePart* g_parts;

// {face, label, disabled} of item i in picture set s.
struct ItemPictures {
    int face, label, disabled;
};
// Items 0 to 9 use consecutive pairs, so item 9 has 18 and 19. Item 10 shares item 7's pair, 14
// and 15. Later items need the table because items 12 and 15 take a third number, which breaks the
// even spacing.
ItemPictures Pictures(int item, int set) {
    ItemPictures p{};
    if (item <= 9) p = {2 * item, 2 * item + 1, 0};
    else if (item == 10) p = {14, 15, 0};
    else {
        static const int kFaces[5][2] = {{20, 21}, {22, 23}, {25, 26}, {27, 28}, {29, 30}};
        p = {kFaces[item - 11][0], kFaces[item - 11][1], 0};
        if (item == 12) p.disabled = 24;
        if (item == 15) p.disabled = 31;
    }
    // Item 12 goes from 22, 23, 24 to 54, 55, 56. A disabled value of 0 means there is none, so it
    // must not be shifted.
    if (set == 1) {
        p.face += 32;
        p.label += 32;
        if (p.disabled) p.disabled += 32;
    }
    return p;
}

void Queue(int part, float x, float y, float depth, float scale) {
    if (!g_parts || part < 0 || part >= kPartCount) return;
    // Converts degrees to units of 65536 per turn: an attr of 90 gives 16384.
    const std::int32_t angle = g_parts[part].attr * 65536 / 360;
    MenuPartQueue(g_list, g_parts, part, x, y, depth, scale, scale, angle, 0x22);
}

void ItemDraw(int item, const float* at, float scale, int highlight, int disabled) {
    // Set to the scale only around this item's queue calls and zeroed again at the end.
    for (float& c : ConstantColor) c = scale;
    float depth = item <= 4 ? -9.0f : -5.0f;
    const ItemPictures p = Pictures(item, MainMenuColumn.spriteSet ? 1 : 0);
    if (!disabled) {
        Queue(p.face, at[0], at[1], depth, scale);
        Queue(p.label, at[0], at[1], depth - 1.0f, scale);
    } else {
        Queue(p.disabled, at[0], at[1], depth, scale);
    }
    depth -= 2.0f;
    // Odd frame numbers are the highlighted ones: item 3 uses 64 or 65, item 8 uses 66 or 67.
    const int frame = (item <= 4 ? 64 : 66) + (highlight ? 1 : 0);
    Queue(frame, at[0], at[1], depth, scale);
    for (float& c : ConstantColor) c = 0.0f;
}

void Positions(int k) {
    MainMenuGroupMotion& m = MainMenuColumnMotion[k];
    const MainMenuGroup& g = MainMenuColumn.groups[k];
    for (int j = 0; j < kItems[k]; ++j) {
        const Keyframe& key = kKeyframes[k][j];
        float* p = m.position[j];
        // chosen counts from 1, with 0 for no choice. The chosen item moves on a straight line
        // between kCentre and its full slot instead of along the fly-in path.
        if (k == 0 && g.chosen == j + 1) {
            float full[2];
            MenuFlyInPoint(key, kStepFull, full);
            // At step 90, t is 0.5 and the item is halfway, with a depth of -100.
            const float t = static_cast<float>(m.step) / 180.0f;
            p[0] = kCentre[0] + (full[0] - kCentre[0]) * t;
            p[1] = kCentre[1] + (full[1] - kCentre[1]) * t;
            p[2] = kCentre[2] + (0.0f - kCentre[2]) * t;
        } else {
            float out[2];
            MenuFlyInPoint(key, m.step, out);
            p[0] = out[0];
            p[1] = out[1];
            p[2] = 0.0f;
        }
    }
}

void Exec(Task*) {
    for (int k = 0; k < 4; ++k) {
        MainMenuGroup& g = MainMenuColumn.groups[k];
        MainMenuGroupMotion& m = MainMenuColumnMotion[k];
        // Cleared first, so moving is 1 only on frames in which the step really changed.
        g.moving = 0;
        const int step = MenuSlideStep(m.step, g.shown);
        if (step == m.step) continue;
        m.step = step;
        g.moving = 1;
        Positions(k);
    }
}

void Display(Task*) {
    if (!MainMenuColumn.header.active) return;
    for (int k = 0; k < 4; ++k) {
        const MainMenuGroupMotion& m = MainMenuColumnMotion[k];
        const MainMenuGroup& g = MainMenuColumn.groups[k];
        if (m.step == 0) continue;
        const float scale = static_cast<float>(m.step) / kStepFull;
        for (int i = 0; i < kItems[k]; ++i) {
            // Left out here because it is drawn after the loop, at full scale and highlighted,
            // whatever the group's step.
            if (k == 0 && g.chosen == i + 1) continue;
            ItemDraw(kFirst[k] + i, m.position[i], scale, (g.cursor == i) * g.highlight, g.disabled[i]);
        }
    }
    const MainMenuGroup& g0 = MainMenuColumn.groups[0];
    // The range check keeps chosen - 1 inside the group's position array.
    if (g0.chosen > 0 && g0.chosen <= kItems[0])
        ItemDraw(g0.chosen - 1, MainMenuColumnMotion[0].position[g0.chosen - 1], 1.0f, 1, 0);
}

void RowFreeTask(Task*) { MainMenuColumnFree(); }

} // namespace

void MainMenuColumnLoad() {
    if (MainMenuColumn.header.loaded) return;
    g_list = TexlistCreate("mainMenu");
    MainMenuColumn.header.loaded = 1;
}

void MainMenuColumnFree() {
    if (!MainMenuColumn.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    MainMenuColumn.header.loaded = 0;
}

void MainMenuColumnTaskCreate() {
    MenuScreenTaskCreate(kRowMainMenu, &MainMenuColumn.header, sizeof MainMenuColumn, Exec, Display, RowFreeTask,
                         "mainMenuExec");
    // A step of 0 makes Display skip a group, so all four start hidden.
    std::memset(MainMenuColumnMotion, 0, sizeof MainMenuColumnMotion);
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("mainMenuPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
