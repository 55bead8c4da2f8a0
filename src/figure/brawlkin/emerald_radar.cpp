// The emerald hunt on screen: the radar icons at the bottom of the screen
// with their pulsing halo, the marker over a hunter's head when the piece is
// within reach, and the icon of a piece just found ("ExecDisplayGottenEmeraldIcon").
#include "src/figure/brawlkin/emerald_hunt.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/player.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kIconSize = 32.0f;
constexpr float kRadarTop = 408.0f;
// The found-piece icon and its widening ring as sprite priorities (the HUD's
// picture draw takes a depth d for the priority -1 / d): the ring lies over
// the icon.
constexpr float kGottenIconDepth = 1.0f / 2.0f;
constexpr float kGottenGlowDepth = 1.0f / 1.99f;

// Source blend preset 8 and destination code 5 (the radar's texture-state
// word loses 0x08000000 and gains 0x14000000; the found icon's presets 8 and
// 6 give the same): blended by the pictures' alpha.
void RadarBlend() {
    qzSetBlendPreset(8, 0);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0x08000000u) | 0x14000000u;
}

float WindowAspect() {
    if (ScreenWidth <= 0 || ScreenHeight <= 0) return 1.0f;
    return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
}

bool RadarHidden() { return HudVisible != 1 || StageOver || StageEnded || EventHoldMask != 0 || MiniEventStarted; }

int ViewPlayer() { return TwoPlayerMode && CameraViewIndex == 1 ? 1 : 0; }

float PieceDistance(const EmeraldHuntWork* w, int slot, int player) {
    const EntityData* e = PlayerEntities[player];
    if (!e) return 1.0e30f;
    return qzVecDistance(&e->pos, &w->pieces[slot].position);
}

// The sought piece's icon by distance; the ancient-tribe girl (kind 15) sees
// only the far icon until within 300 units.
int SoughtIcon(int slot, float d, int physicsKind) {
    if (d > 500.0f || (physicsKind == 15 && d > 300.0f)) return slot + 4;
    if (d > 300.0f) return slot + 16;
    if (d > 100.0f) return slot + 13;
    return slot + 10;
}

} // namespace

float EmeraldRadarIconX(int position, int player) {
    if (!TwoPlayerMode) return 264.0f + 40.0f * static_cast<float>(position);
    const float aspect = WindowAspect();
    float x = (player == 0 ? 112.0f : 432.0f) + 32.0f * static_cast<float>(position);
    x += (aspect - 1.0f) * (player == 0 ? -160.0f : 160.0f);
    // 30 more unless the window is wider than 16:10 (its own width-to-height
    // ratio, not the widening against 4:3 above).
    if (ScreenHeight > 0 && ScreenWidth / ScreenHeight <= 1.6f) x += 30.0f;
    return x;
}

void EmeraldRadarIconDraw(int icon, int position, std::uint32_t frameCounter) {
    const EmeraldHuntWork* w = EmeraldHunt;
    if (!w) return;
    const float x = EmeraldRadarIconX(position, ViewPlayer());
    HudPictureDraw(w->texList, icon, x, kRadarTop, kIconSize, kIconSize, 0.1f, kWhite);
    if (icon < 10 || icon > 18) return;
    const int p = static_cast<int>((frameCounter / 2) % 16);
    const float grow = static_cast<float>(p);
    const std::uint32_t alpha = static_cast<std::uint32_t>((15 - p) * 16);
    HudPictureDraw(w->texList, 19 + position, x - grow, kRadarTop - grow, kIconSize + 2.0f * grow,
                   kIconSize + 2.0f * grow, 0.099f, alpha << 24 | 0x00FFFFFFu);
}

void EmeraldNearMarkerDraw(int player) {
    const EmeraldHuntWork* w = EmeraldHunt;
    const EntityData* e = PlayerEntities[player];
    const PlayerWork* work = PlayerWorks[player];
    if (!w || !e || !work || (e->action >= 61 && e->action <= 68)) return;
    const qzVector& head = work->nodePoints[4];
    const qzVector& axis = work->nodeAxes[6];
    const qzVector point = {head.x + 10.0f * axis.x, head.y + 10.0f * axis.y, head.z + 10.0f * axis.z};
    float screen[2];
    qzPointToScreen(screen, &point);
    if (TwoPlayerMode) {
        screen[0] *= 0.5f;
        if (player == 1) screen[0] += 320.0f;
        screen[1] -= 8.0f;
    }
    HudPictureDraw(w->texList, 0, screen[0] - 32.0f, screen[1] - 32.0f, 64.0f, 64.0f, 0.9f, kWhite);
    HudPictureDraw(w->texList, 22, screen[0] - 16.0f, screen[1] - 16.0f, 32.0f, 32.0f, 0.90001f, kWhite);
}

void EmeraldRadarDisplay(Task*) {
    const EmeraldHuntWork* w = EmeraldHunt;
    if (!w || RadarHidden()) return;
    if (SplitScreen) {
        ViewportSave();
        ViewportReset();
    }
    RadarBlend();
    const int sought = EmeraldHuntSoughtSlot(w);
    if (!TwoPlayerMode) {
        for (int slot = 0; slot < kEmeraldSlots; ++slot) {
            if (w->pieces[slot].kind < 0) continue;
            const int icon = slot == sought ? SoughtIcon(slot, PieceDistance(w, slot, 0), -1) : slot + 7;
            EmeraldRadarIconDraw(icon, slot, FrameCounter);
        }
        if (sought >= 0 && PieceDistance(w, sought, 0) < 30.0f) EmeraldNearMarkerDraw(0);
    } else {
        const int player = ViewPlayer();
        const int taken = EmeraldHuntTakenBy(w, player);
        if (taken < 2 && sought >= 0 && PlayerWorks[player]) {
            const float d = PieceDistance(w, sought, player);
            EmeraldRadarIconDraw(SoughtIcon(sought, d, PlayerWorks[player]->physicsKind), taken, FrameCounter);
            if (d < 30.0f) EmeraldNearMarkerDraw(player);
        }
    }
    if (SplitScreen) ViewportRestore();
}

// --- The icon of a piece just found ---
// Its entity: action the piece slot, mode the icon place, scale (size,
// alpha, glow).

void EmeraldGottenIconCreate(int slot, int taker) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, ExecDisplayGottenEmeraldIcon, "ExecDisplayGottenEmeraldIcon");
    if (!task) return;
    EntityData* e = task->entity;
    int place = slot;
    if (TwoPlayerMode) {
        const EmeraldHuntWork* w = EmeraldHunt;
        const int mine = w ? EmeraldHuntTakenBy(w, taker) : 1;
        place = (taker == 0 ? 3 : 5) + (mine >= 2 ? 1 : 0);
    }
    static const float kPlaceX[7] = {288.0f, 320.0f, 352.0f, 128.0f, 160.0f, 448.0f, 480.0f};
    static const float kStage8X[3] = {282.0f, 320.0f, 358.0f};
    e->action = static_cast<std::uint8_t>(slot);
    e->mode = static_cast<std::uint8_t>(place);
    e->pos = {StageNumber == 8 && place < 3 ? kStage8X[place] : kPlaceX[place], 48.0f, 0.0f};
    e->scale = {8.0f, -0.9f, 1.0f};
    task->displayOverFade = EmeraldGottenIconDisplay;
}

void ExecDisplayGottenEmeraldIcon(Task* task) {
    EntityData* e = task->entity;
    const EmeraldHuntWork* w = EmeraldHunt;
    if (StageState == kStageNextOut || !w || e->action >= kEmeraldSlots ||
        w->pieces[e->action].kind != kEmeraldSlotTaken) {
        TaskSetDeleted(task);
        return;
    }
    if (e->scale.x > 1.0f) {
        e->scale.x -= 0.5f;
        if (e->scale.x < 1.0f) e->scale.x = 1.0f;
    } else if (e->scale.z > 0.0f) {
        e->scale.z -= 0.02f;
        if (e->scale.z < 0.0f) e->scale.z = 0.0f;
    }
    e->scale.y += 0.1f;
    if (e->scale.y > 1.0f) e->scale.y = 1.0f;
}

void EmeraldGottenIconDisplay(Task* task) {
    const EmeraldHuntWork* w = EmeraldHunt;
    const EntityData* e = task->entity;
    if (!w || RadarHidden()) return;
    float x = e->pos.x;
    if (TwoPlayerMode) {
        const int owner = e->mode >= 5 ? 1 : 0;
        if (owner != ViewPlayer()) return;
        x = x + (WindowAspect() - 1.0f) * (x - 320.0f) + 50.0f;
    }
    qzSetBlendPreset(8, 0);
    qzSetBlendPreset(6, 1);
    const float alpha = e->scale.y < 0.0f ? 0.0f : e->scale.y;
    const auto argb = [](float a) { return static_cast<std::uint32_t>(a * 255.0f) << 24 | 0x00FFFFFFu; };
    const float size = kIconSize * e->scale.x;
    HudPictureDraw(w->texList, 4 + e->action, x - size / 2, e->pos.y - size / 2, size, size, kGottenIconDepth,
                   argb(alpha));
    if (e->scale.x == 1.0f && e->scale.z > 0.0f) {
        const float ring = kIconSize * 2.0f * (1.0f - e->scale.z);
        HudPictureDraw(w->texList, 19 + e->action, x - ring / 2, e->pos.y - ring / 2, ring, ring,
                       kGottenGlowDepth, argb(e->scale.z));
    }
}
