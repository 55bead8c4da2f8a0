// Drawing of the entrance pages' sprites: one sprite of the panel or label
// table, scaled, turned and tinted; the race plates with their pointer, glow
// and the exit plate's swinging sign.
#include "src/petworld/stg_entrance/al_entrance_plates.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include <algorithm>

// Puts table sprites on screen and builds a whole race plate out of them. One routine looks up a
// row, swaps its tint into the global colour for the draw and restores it. The plate's display
// callback reads its task's record and the menu's cursor row, changes neither, and issues the body
// pieces first and the label halves last.
const float kEntranceCategoryTint[6][3] = {{0.94f, 0.49f, 0.44f}, {0.75f, 0.38f, 1.0f},  {0.39f, 0.79f, 0.44f},
                                           {0.09f, 0.67f, 0.92f}, {0.56f, 0.21f, 0.23f}, {1.0f, 0.37f, 0.61f}};

void AL_EntranceDrawSprite(const EntranceSpriteDraw& d) {
    const EntranceSpriteTable t = AL_EntranceSpriteTable(d.table);
    // A width of 0 marks a row number without a sprite, so gaps in a table draw nothing.
    if (!t.rows || d.row < 0 || d.row >= t.count || t.rows[d.row].width == 0) return;
    qzSprite sprite{};
    sprite.x = d.x;
    sprite.y = d.y;
    sprite.scaleX = d.scaleX;
    sprite.scaleY = d.scaleY;
    sprite.angle = d.angle;
    sprite.texList = t.list;
    sprite.parts = t.rows;
    // ConstantColor is global state: without the restore below, later draws would inherit this
    // sprite's tint.
    float saved[4];
    std::copy(ConstantColor, ConstantColor + 4, saved);
    std::copy(d.argb, d.argb + 4, ConstantColor);
    qzSpriteDraw(d.row, &sprite, d.depth, t.rows[d.row].attr | (d.angle ? kSpriteRotate : 0));
    std::copy(saved, saved + 4, ConstantColor);
}

void AL_EntranceRacePlateDisp(Task* task) {
    const auto* p = static_cast<const EntranceRacePlate*>(task->work2);
    if (!p || !AL_EntranceMenu) return;
    // State 5 is the active state and the leaving states follow it, so the plate under the cursor
    // stays lit while it slides out.
    const bool lit = AL_EntranceMenu->row == p->index && p->state >= 5;
    // Width and height move against each other: a scale of 0.85 draws 0.85 wide and 1.15 high.
    const float sx = p->scale, sy = 2.0f - p->scale;
    float tint[4] = {1.0f, 0.94f, 0.49f, 0.44f};
    if (lit) tint[1] = 0.09f, tint[2] = 0.67f, tint[3] = 0.92f;
    else if (p->type == kRacePlateExit) tint[1] = 0.97f, tint[2] = 0.79f, tint[3] = 0.23f;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const EntranceRacePointer& q = p->pointer;
    // The pieces share one drawing point; their anchors of 250, 238 and 10 join them edge to edge,
    // almost wholly left of x.
    for (int row = 17; row <= 19; ++row) AL_EntranceDrawSprite({0, row, p->x, p->y, sx, sy, 0, tint});
    if (lit) {
        // The sine swings the glow's alpha between 0.4 and 1.0 and its size between 0.8 and 1.2.
        const float s = qzSinAng(q.az);
        const float glow[4] = {0.7f + 0.3f * s, 1.0f, 1.0f, 1.0f};
        AL_EntranceDrawSprite({0, 150, q.x, q.y, 1.0f + 0.2f * s, 1.0f + 0.2f * s, 0, glow});
        AL_EntranceDrawSprite({0, 16, q.x, q.y, 1.0f, 1.0f, 0, white});
        AL_EntranceDrawSprite({0, 20, q.x, q.y, 1.0f, 1.0f, 0, white});
    }
    if (p->type == kRacePlateExit) {
        // 5 x (1 - cos) degrees of the pointer's x angle, 0x10000 a turn.
        const float degrees = 5.0f * (1.0f - qzCosAng(q.ax));
        const float scale = 0.88f + 0.1f * qzCosAng(q.ay);
        AL_EntranceDrawSprite({0, 135, p->x, p->y, scale, scale, static_cast<std::int32_t>(degrees * 65536.0f / 360.0f), white});
    }
    AL_EntranceDrawSprite({1, p->label, p->x, p->y, sx, sy, 0, white});
    AL_EntranceDrawSprite({1, p->label + 1, p->x, p->y, sx, sy, 0, white});
}
