// The walkers' health gauge: a frame and a bar coloured by the health, drawn
// for a human player over the HUD in the pass after the depth-sorted one.
#include "src/figure/zwalker/zwalker.h"

#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"

#include <cmath>

namespace {

constexpr float kBarLength = 152.0f;
constexpr float kGaugeY = 40.0f;
constexpr float kGaugeHeight = 16.0f;
// WALKTEX entries of the gauge: the frame, the bar, the bar's second element.
constexpr int kFramePicture = 5;
constexpr int kBarPicture = 6;
constexpr int kElementPicture = 7;

std::uint32_t GaugeColour(float health) {
    if (health <= 0.0f) return 0xFF000000u;
    if (health <= 2.0f) return 0xFFFF0000u;
    if (health <= 6.0f) return 0xFFFFFF00u;
    if (health <= 10.0f) return 0xFF00FFFFu;
    return 0xFF2244FFu;
}

} // namespace

WalkerGaugeLayout WalkerGaugeLayoutFor(int player, bool twoPlayer, bool wide, float health, float fullHealth) {
    float x = 244.0f;
    if (twoPlayer) {
        // On a 4:3 screen both bars move 30 units toward the middle: player
        // 1's runs from 130, player 2's from 358 to 510.
        const float inward = wide ? 0.0f : 30.0f;
        x = player == 0 ? 100.0f + inward : 388.0f - inward;
    }
    WalkerGaugeLayout out;
    out.x = x;
    out.length = health > 0.0f && fullHealth > 0.0f ? health / fullHealth * kBarLength : 0.0f;
    out.colour = GaugeColour(health);
    out.elementX = x + (health - std::floor(health)) * kBarLength;
    return out;
}

void WalkerHealthGauge(Task* task) {
    const auto* w = static_cast<const WalkerWork*>(task->work4);
    const EntityData* e = task->entity;
    if (!w || !e || !w->walkTexList || !HudVisible || EventHoldMask != 0 || e->mode != 1) return;
    const int player = w->head.playerIndex;
    if (SplitScreen && CameraViewIndex != player) return;
    const bool wide = ScreenHeight > 0.0f && ScreenWidth / ScreenHeight >= 1.6f;
    const WalkerGaugeLayout g =
        WalkerGaugeLayoutFor(player, TwoPlayerMode != 0, wide, w->head.walkerHealth, WalkerFullHealth(w));
    HudPictureDraw(w->walkTexList, kFramePicture, g.x - 4.0f, kGaugeY - 4.0f, kBarLength + 8.0f, kGaugeHeight + 8.0f,
                   2.0f, 0xFFFFFFFFu);
    if (g.length > 0.0f) HudPictureDraw(w->walkTexList, kBarPicture, g.x, kGaugeY, g.length, kGaugeHeight, 1.5f, g.colour);
    HudPictureDraw(w->walkTexList, kElementPicture, g.elementX, kGaugeY, 4.0f, kGaugeHeight, 1.2f, g.colour);
}
