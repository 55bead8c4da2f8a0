// The item panel "itemBoxManager": per player, the icons of the items just
// taken slide in near the bottom of the screen, line up centred, hold and
// shrink away. The work holds 20 icons; a 21st drops the oldest.
#include "src/hud/ef_itempanel.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"

#include <cstring>

namespace {
// The icons by kind, then the characters' extra-life icons.
qzTexName g_itemNames[kItemIcons] = {
    {"itemp_10ring", 0, nullptr},  {"itemp_20ring", 0, nullptr}, {"itemp_5ring", 0, nullptr},
    {"itemp_barrier", 0, nullptr}, {"itemp_bomb", 0, nullptr},   {"itemp_life", 0, nullptr},
    {"itemp_magnet", 0, nullptr},  {"itemp_randomring", 0, nullptr}, {"itemp_speed", 0, nullptr},
    {"itemp_super", 0, nullptr},   {"itemp_1up", 0, nullptr},    {"itemp_1up4", 0, nullptr},
    {"itemp_1up3", 0, nullptr},    {"itemp_1up6", 0, nullptr},   {"itemp_1up2", 0, nullptr},
    {"itemp_1up5", 0, nullptr},    {"itemp_1up3", 0, nullptr},   {"itemp_1up6", 0, nullptr},
    {"itemp_1up", 0, nullptr}};
} // namespace
qzTexList ItemPanelTexList = {g_itemNames, kItemIcons};
qzTexList* ItemTexList = &ItemPanelTexList;
// Null while a player has no panel; ItemPanelShow fills the slot and ItemPanelRelease empties it.
Task* ItemPanelTasks[2];

namespace {

constexpr const char* kSource = "ef_itempanel";
constexpr float kStartX = -60.0f;
constexpr float kSlide = 30.0f;
constexpr float kSpacing = 80.0f;
constexpr float kSize = 64.0f;
constexpr float kGrow = 0.2f;
constexpr int kHold = 60;
// Must equal kHold: the shrink starts with the timer at kHold, and only equal values make its
// first size the full 64.
constexpr int kShrink = 60;
constexpr float kScreenY = 370.0f;
constexpr float kDepth = 0.952381f;

ItemPanelWork* WorkOf(Task* t) { return static_cast<ItemPanelWork*>(t->work2); }

// Icons enter at full size, so this matters when a new item interrupts the shrinking: the older
// icons then grow back by 0.2 a step.
void Grow(ItemPanelIcon& icon) {
    icon.size += kGrow;
    if (icon.size > kSize) icon.size = kSize;
}

} // namespace

// A negative player number (an object without a player) is refused too: it
// would index outside the two panel slots.
void ItemPanelShow(int player, int kind) {
    if (kind == kItemEmpty || player > 1 || player < 0 || !HudVisible) return;
    Task*& slot = ItemPanelTasks[player];
    if (!slot) {
        Task* t = TaskCreateWithWork(kTaskEntity, 3, ItemPanelExec, "itemBoxManager");
        if (!t) return;
        auto* w = static_cast<ItemPanelWork*>(MemCallocTagged(1, sizeof(ItemPanelWork), kSource, __LINE__));
        if (!w) {
            TaskDelete(t);
            return;
        }
        t->work2 = w;
        t->displayOverFade = ItemPanelDisplay;
        t->destructor = ItemPanelRelease;
        // The slot is set only after the work and callbacks are in place, so a failed allocation
        // leaves it null and the next item tries again.
        slot = t;
    }
    Task* t = slot;
    ItemPanelWork* w = WorkOf(t);
    t->entity->index = static_cast<std::uint8_t>(player);
    if (w->count >= kItemPanelIcons) {
        // Full: the oldest icon makes room.
        std::memmove(&w->icons[0], &w->icons[1], sizeof(ItemPanelIcon) * (kItemPanelIcons - 1));
        w->count = kItemPanelIcons - 1;
    }
    // The newest icon goes last and starts left of the screen; the check above keeps the index
    // below kItemPanelIcons.
    w->icons[w->count++] = {kind, kStartX, kSize};
    // Restarts the slide from whichever state the panel is in, because one more icon moves every
    // target.
    t->entity->action = 1;
}

// Runs the panel by the entity's action: 1 slides the icons in, 2 holds, 3 shrinks and 0 hands the
// task to TaskDelete on its next run.
void ItemPanelExec(Task* task) {
    ItemPanelWork* w = WorkOf(task);
    EntityData* e = task->entity;
    switch (e->action) {
    case 0: task->exec = TaskDelete; break;
    case 1: {
        int arrived = 0;
        for (int i = 0; i < w->count; ++i) {
            ItemPanelIcon& icon = w->icons[i];
            icon.x += kSlide;
            // Centres the row on 320 with the oldest icon at the right: three icons go to 400, 320
            // and 240. A new icon only moves the older targets further right, so sliding in one
            // direction is enough.
            const float target = static_cast<float>(w->count - 1) * kSpacing * 0.5f + 320.0f - kSpacing * i;
            // An icon already in place steps past its target and is set back here, so it counts as
            // arrived on each pass.
            if (target <= icon.x) {
                icon.x = target;
                ++arrived;
            }
            Grow(icon);
        }
        if (arrived == w->count) {
            e->action = 2;
            w->timer = 0;
        }
        break;
    }
    case 2:
        for (int i = 0; i < w->count; ++i) Grow(w->icons[i]);
        if (++w->timer > kHold) {
            // The timer has reached 61 here; putting it back to 60 makes it the shrink's
            // countdown.
            w->timer = kHold;
            e->action = 3;
        }
        break;
    case 3:
        // Size follows the timer: 60 gives 64, 30 gives 32.
        for (int i = 0; i < w->count; ++i) w->icons[i].size = static_cast<float>(w->timer) * kSize / kShrink;
        if (--w->timer <= 0) {
            w->count = 0;
            e->action = 0;
        }
        break;
    default: break;
    }
}

void ItemPanelDisplay(Task* task) {
    const int views = CameraCount;
    if (views <= 0 || !ItemTexList) return;
    const EntityData* e = task->entity;
    const int owner = e->index;
    const int viewer = CameraViewIndex;
    // A view draws its own player's panel only, except when two players share a single view, which
    // draws both.
    if (viewer != owner && (views > 1 || !TwoPlayerMode)) return;
    const bool shared = TwoPlayerMode && views == 1;
    const ItemPanelWork* w = WorkOf(task);
    // In two-player play the icons are placed on the whole screen, not on the
    // half being drawn; the half is put back after.
    if (TwoPlayerMode) {
        ViewportSave();
        ViewportReset();
    }
    qzTexListSetCurrent(ItemTexList);
    static const std::int16_t kUv[4][2] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}};
    for (int i = 0; i < w->count; ++i) {
        const ItemPanelIcon& icon = w->icons[i];
        // An icon at 320 of player 1 lands on 160 + 320 = 480, the middle of the right half, both
        // in a shared view and in split views.
        const float x = shared ? icon.x * 0.5f + owner * 320.0f : icon.x / views + viewer * 320.0f;
        const float size = shared ? icon.size * 0.5f : icon.size / views;
        const float h = size / 2.0f;
        // Spreads positions out from the centre on wide windows without changing the icon size: at
        // 1280 x 720 the factor is 1/3, so x = 400 moves by about 26.7.
        const float wide = ((ScreenWidth / 640.0f) / (ScreenHeight / 480.0f) - 1.0f) * (x - 320.0f);
        qzTextureSetCurrent(icon.kind);
        SpriteQuad q{};
        const float x0 = x - h + wide, x1 = x + h + wide, y0 = kScreenY - h, y1 = kScreenY + h;
        q.xy[0][0] = x0, q.xy[0][1] = y0;
        q.xy[1][0] = x1, q.xy[1][1] = y0;
        q.xy[2][0] = x0, q.xy[2][1] = y1;
        q.xy[3][0] = x1, q.xy[3][1] = y1;
        for (std::uint32_t& c : q.colour) c = 0xFFFFFFFFu;
        q.uv = kUv;
        SpriteQuadDraw2D(&q, kDepth, kSpriteQuadTextured | kSpriteQuadBlend);
    }
    // Pairs with ViewportSave above; a return added in between would leave the whole-screen
    // viewport set.
    if (TwoPlayerMode) ViewportRestore();
}

void ItemPanelRelease(Task* task) {
    // Without this the slot would keep pointing at a deleted task and ItemPanelShow would write to
    // it.
    for (Task*& slot : ItemPanelTasks)
        if (slot == task) slot = nullptr;
}
